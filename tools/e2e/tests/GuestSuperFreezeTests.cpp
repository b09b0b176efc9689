// A guest asks the guide for a super freeze through the real room: the request
// (event 16) reaches a scripted guide in the room, the guide's answers (event
// 17 and the freeze states) reach the screenshot service's handlers, a cancel
// counts only while the request is pending, and the finished still is
// presented by the guest who asked for it.
#include <gtest/gtest.h>

#include <string>

#include "ApplicationParts.h"
#include "GuestFixture.h"
#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "capture/interfaces/IScreenshotService.h"
#include "capture/interfaces/IScreenshotServiceHandler.h"
#include "live/interfaces/IWebRTCConference.h"
#include "live/photon/PhotonManager.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "platform/call/CallFactory.h"
#include "platform/framework/ServiceRegistry.h"
#include "testing/LogCapture.h"
#include "testing/RoomPeer.h"

using Corvane::Core::SuperFreeze::SuperFreezeApprovalResult;
using Corvane::Core::SuperFreeze::SuperFreezeStatus;

namespace {

// Records the freeze callbacks and ignores the rest. Approvals and states go into separate lists,
// so the order between the two kinds is not kept.
class FreezeWatcher final : public Corvane::Screenshots::IScreenshotServiceHandler {
public:
    std::vector<SuperFreezeApprovalResult> approvals;
    std::vector<SuperFreezeStatus> states;
    int requests = 0;

    void SuperFreezeRequested() override { ++requests; }
    void SuperFreezeStateChanged(SuperFreezeStatus state) override { states.push_back(state); }
    void SuperFreezeApprovalResultChanged(SuperFreezeApprovalResult result) override {
        approvals.push_back(result);
    }
    bool ScreenshotPreviewRequested(std::shared_ptr<Corvane::Files::LocalFile>, bool) override {
        return false;
    }
    void ScreenshotCaptureStarted() override {}
    void ScreenshotCaptureCompleted(std::shared_ptr<Corvane::Files::LocalFile>) override {}
    void ScreenshotCaptureCanceled() override {}
    void ScreenshotAspectRatioChanged(const std::string&) override {}
    void ScreenshotPreviewStarted(std::shared_ptr<Corvane::Files::LocalFile>) override {}
    void ScreenshotPreviewStopped() override {}
};

// The watcher is filled by the guest's service and the guide's lists by the peer, so each step of
// the test can be checked from both ends of the room.
class GuestSuperFreeze : public E2e::GuestFixture {
protected:
    GuestSuperFreeze() : GuestFixture("e2e0device0000000000000000000052") {}

    void SetUp() override {
        E2e::RegisterLiveParts();
        MakeFolder("corvane-e2e-freeze-");
        StartRoomServer();
        StartSignalServer();
        Corvane::WebRTC::CorvaneWebRTCConference::SetCallFactory(Call::CallFactory::Loopback());
        StartDatabase({"48291"});
        // Stops SetUp when the redirection fails, since a failed ASSERT would otherwise end only
        // the helper.
        ASSERT_NO_FATAL_FAILURE(PointToursAtLocalServers());
        WriteSettings();
    }

    void BetweenFrames() override {
        // The guide exists only after the guest has joined, so earlier frames find it null. The
        // pump is what lets events and room changes reach the lists read below.
        if (guide)
            guide->Pump();
    }
    void BeforeApplicationEnds() override {
        // Null when the test ended before the service was found. The watcher is a fixture member,
        // so it is still alive for this call.
        if (service)
            service->Unregister(&watcher);
        guide.reset();
    }
    void AfterApplicationEnded() override {
        // Static state that would otherwise carry over into the next test of the process.
        Corvane::Sessions::InstanceLocator<Corvane::WebRTC::IWebRTCConference>::Reset();
        Corvane::WebRTC::CorvaneWebRTCConference::SetCallFactory(nullptr);
    }

    // The guide's events of one code, in arrival order.
    std::vector<Room::RoomValue> EventsOf(std::uint8_t code) const {
        // Copies the payloads, so the result stays valid while more events arrive. With codes 16,
        // 17, 16 received, asking for 16 gives two entries. The guide must exist.
        std::vector<Room::RoomValue> out;
        for (const auto& e : guide->events)
            if (e.code == code)
                out.push_back(e.payload);
        return out;
    }
    bool GuideSawProperty(const std::string& key, const Room::RoomValue& value) const {
        // Searches every change the guide has received, not the room's present state, so a value
        // that was overwritten later still counts as seen.
        for (const auto& change : guide->roomChanges)
            if (const auto* v = Room::Find(change, key); v && *v == value)
                return true;
        return false;
    }

    std::unique_ptr<Testing::RoomPeer> guide;
    Corvane::Screenshots::IScreenshotService* service = nullptr;
    FreezeWatcher watcher;
};

} // namespace

TEST_F(GuestSuperFreeze, TheRequestReachesTheGuideWhoseAnswersAndStillComeBack) {
    Testing::LogCapture logs;
    StartApplication();
    service = app->Registry()->TryGetService<Corvane::Screenshots::IScreenshotService>();
    auto* sessions = app->Registry()->TryGetService<Corvane::Sessions::ISessionService>();
    ASSERT_TRUE(service);
    ASSERT_TRUE(sessions);
    // Registered before the session is entered, so the lists also hold anything reported during
    // the join. The exact comparisons below therefore rule out stray callbacks.
    service->Register(&watcher);

    ASSERT_NO_FATAL_FAILURE(JoinFirstSession(logs));
    ASSERT_TRUE(RunUntil([&] { return logs.Contains("[photon] Joined room "); }, 60)) << logs.Joined();
    auto session = sessions->CurrentSession();
    ASSERT_TRUE(session && session->Id);

    Room::AppSettings guideSettings;
    guideSettings.appIdRealtime = "local-room-app";
    guideSettings.server = "127.0.0.1";
    guideSettings.port = roomServer->WssPort();
    guideSettings.caFile = (folder / "ca.pem").string();
    guide = std::make_unique<Testing::RoomPeer>("guide", guideSettings);
    ASSERT_TRUE(guide->Join(*session->Id));
    // The guest's own actor number, which the guide writes back as the requester so the guest can
    // recognise the freeze as its own.
    const auto guest = Corvane::Photon::PhotonManager::Instance()->Client().LocalPlayer()->ActorNumber();

    ASSERT_TRUE(service->CanRequestSuperFreeze());
    // Nothing is pending: a cancel is not sent.
    service->CancelSuperFreeze();
    // The watcher is checked right after this call without a wait, so the handlers must be told
    // from within it and not after a round trip.
    service->RequestSuperFreeze();
    EXPECT_EQ(watcher.requests, 1);
    ASSERT_TRUE(RunUntil([&] { return !EventsOf(16).empty(); }, 10)) << logs.Joined();
    // A cancel sent earlier would have been raised ahead of the request, giving two events by now.
    // One event shows it was held back.
    ASSERT_EQ(EventsOf(16).size(), 1u) << "the cancel outside Requesting raised nothing";
    EXPECT_TRUE(EventsOf(16)[0].IsNull()) << "a request carries no content";

    // The guide takes the request and says so.
    ASSERT_TRUE(guide->Client().SetRoomProperties({{"superFreezeRequesterPhotonId", Room::RoomValue(guest)},
                                                   {"superFreezeState", Room::RoomValue("Requesting")}}));
    // Event 17 carries its answer as the text "True" or "False", while event 16 uses no content or
    // a boolean.
    ASSERT_TRUE(guide->Client().RaiseEvent(17, Room::RoomValue("True"), {Room::EventReceivers::All, true}));
    // The state travels as a room property and the answer as an event, so the wait needs both
    // before either list is compared.
    ASSERT_TRUE(RunUntil([&] { return !watcher.approvals.empty() && !watcher.states.empty(); }, 10))
        << logs.Joined();
    EXPECT_EQ(watcher.approvals,
              (std::vector<SuperFreezeApprovalResult>{SuperFreezeApprovalResult::Accepted}));
    EXPECT_EQ(watcher.states, (std::vector<SuperFreezeStatus>{SuperFreezeStatus::Requesting}));
    // The room's state is still Requesting, which closes the way for a second request but is what
    // lets the cancel below go out.
    EXPECT_FALSE(service->CanRequestSuperFreeze()) << "one request at a time";

    // While it is pending the guest may withdraw it: event 16 with true.
    service->CancelSuperFreeze();
    // The list still holds the first request, so the withdrawal is its second entry and is read at
    // index 1.
    ASSERT_TRUE(RunUntil([&] { return EventsOf(16).size() == 2; }, 10)) << logs.Joined();
    EXPECT_EQ(EventsOf(16)[1], Room::RoomValue(true));

    // A guide who declines is heard as well.
    ASSERT_TRUE(guide->Client().RaiseEvent(17, Room::RoomValue("False"), {Room::EventReceivers::All, true}));
    // Waiting for two entries makes index 1 valid. The accepted answer stays at index 0.
    ASSERT_TRUE(RunUntil([&] { return watcher.approvals.size() == 2; }, 10)) << logs.Joined();
    EXPECT_EQ(watcher.approvals[1], SuperFreezeApprovalResult::Declined);

    // The guide's still, uploaded as a session asset, comes back to the requester, who presents it.
    auto asset = database->Create("object_33", {{"field_292", "guide/abcdef-SuperFreeze.jpg"},
                                                {"field_293", "360"},
                                                {"field_287", "guide/abcdef-SuperFreeze.jpg"}});
    // The asset is created while the session is running, so the guest must manage with an id that
    // did not exist when it joined.
    const std::string assetId = asset["id"].get<std::string>();
    ASSERT_TRUE(guide->Client().SetRoomProperties({{"superFreezeState", Room::RoomValue("Uploading")}}));
    // The id and the Opening state go out in one call, so the guest does not meet that state
    // without the asset to open.
    ASSERT_TRUE(guide->Client().SetRoomProperties({{"superFreezeAssetId", Room::RoomValue(assetId)},
                                                   {"superFreezeState", Room::RoomValue("Opening")}}));
    // The guide's script never writes playSessionAssetID, so seeing it with this id means the
    // guest presented the still.
    ASSERT_TRUE(
        RunUntil([&] { return GuideSawProperty("playSessionAssetID", Room::RoomValue(assetId)); }, 10))
        << logs.Joined();
    // The requester then puts the room's freeze back to rest.
    ASSERT_TRUE(RunUntil([&] { return GuideSawProperty("superFreezeState", Room::RoomValue("Ready")); }, 10))
        << logs.Joined();
    // Checked without another wait, so the cleared requester must reach the guide no later than
    // the Ready state. The guide had written the guest's number here, so the 0 comes from the
    // guest.
    EXPECT_TRUE(GuideSawProperty("superFreezeRequesterPhotonId", Room::RoomValue(std::int32_t{0})));
}
