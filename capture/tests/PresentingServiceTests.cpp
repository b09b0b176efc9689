// The presenting service on fakes of the room, the asset library, the
// participant list and the video player: what it reads from the room, whom it
// asks, and what it writes back when a presentation ends.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PresentingFakes.h"
#include "app/core/InstanceLocator.h"
#include "app/tests/SessionFakes.h"
#include "capture/presenting/PresentingService.h"
#include "platform/engine/runtime/Application.h"
#include "platform/framework/ServiceRegistry.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using Corvane::Core::Models::Asset;
using Corvane::Presenting::PresentingService;
using Corvane::Sessions::InstanceLocator;
using PresentingTesting::RecordingHandler;

namespace {

// The id is copied because both Id and Name need it; "a1" gives the name "Asset a1".
std::shared_ptr<Asset> MakeAsset(std::string id, std::string mime, std::string layout) {
    auto asset = std::make_shared<Asset>();
    asset->Id = id;
    asset->Name = "Asset " + id;
    asset->MimeType = std::move(mime);
    asset->Layout = std::move(layout);
    return asset;
}

// Runs the real service inside a registry, with the room and the participants reached through
// InstanceLocator. Member order matters: each journal is declared before what refers to it, and
// the registry is destroyed before the journal that its video player writes to.
class PresentingServiceTest : public ::testing::Test {
protected:
    Testing::LogCapture logs;
    Testing::FrameDriver driver;
    // Kept apart from `journal`, so that what the room client records does not mix with the
    // handler and player entries that tests compare as a whole.
    SessionTesting::Journal roomJournal;
    SessionTesting::FakeRoomClient room{roomJournal};
    PresentingTesting::Journal journal;
    PresentingTesting::FakeParticipants participants;
    std::unique_ptr<Framework::ServiceRegistry> registry;
    // These three are borrowed from the registry. Start replaces them, so a pointer copied before
    // a second Start is stale, and `video` is null when the registry was built without a player.
    SessionTesting::FakeAssetLibrary* library = nullptr;
    PresentingTesting::FakeVideoPlayerService* video = nullptr;
    PresentingService* service = nullptr;

    // The finders capture `this` and return members of the fixture. They outlive a single test
    // unless they are reset, which is why TearDown has to undo them.
    void SetUp() override {
        Engine::Application::SetPlaying(true);
        Start(true);
        InstanceLocator<Corvane::Photon::IPhotonService>::SetFinder(
            [this]() -> Corvane::Photon::IPhotonService* { return &room; });
        InstanceLocator<Corvane::WebRTC::IWebRTCGuestVisitorList>::SetFinder(
            [this]() -> Corvane::WebRTC::IWebRTCGuestVisitorList* { return &participants; });
    }
    void TearDown() override {
        // The services go down while the room and the participant list can still be found; the
        // finders are removed after that.
        registry->Teardown();
        InstanceLocator<Corvane::Photon::IPhotonService>::Reset();
        InstanceLocator<Corvane::WebRTC::IWebRTCGuestVisitorList>::Reset();
        Engine::Application::SetPlaying(false);
    }

    // May be called again within a test to rebuild the services, for instance without a player.
    // Handlers registered before that belong to the old service, so register them after this call.
    void Start(bool withVideoPlayer) {
        if (registry) {
            registry->Teardown();
            registry.reset();
        }
        registry = std::make_unique<Framework::ServiceRegistry>();
        library = registry->RegisterService<SessionTesting::FakeAssetLibrary>();
        video = withVideoPlayer
                    ? registry->RegisterService<PresentingTesting::FakeVideoPlayerService>(journal)
                    : nullptr;
        service = registry->RegisterService<PresentingService>();
        registry->Start();
        // The room needs the new service because a change to its properties is applied back to the
        // presenting service locally.
        room.properties.presenting = service;
    }

    // The room presents the asset, which the library's cache holds.
    void RoomPresents(const std::shared_ptr<Asset>& asset, std::string master) {
        // Sets state only: no handler is asked and nothing is started. Assets of earlier calls
        // stay in the cache, so a test that calls this repeatedly needs distinct ids.
        library->cache.push_back(asset);
        room.properties.presentedAssetId = asset->Id;
        room.properties.presentingUserId = std::move(master);
    }

    // Takes over the task and steps frames until it is done, at most 100. Result then rethrows
    // what the task failed with. A failed ASSERT_TRUE returns from this helper only, which skips
    // Result for an unfinished task while the test body goes on.
    void Run(Engine::Task<void> task) {
        ASSERT_TRUE(driver.StepUntil([&] { return task.IsCompleted(); }, 100));
        task.Result();
    }
};

// Compares the local stop with the stop for everyone. Both tell the handlers in order of
// registration and then stop the player with its local flag set; only the second touches the room.
TEST_F(PresentingServiceTest, StoppingForEveryoneClearsTheRoomInOrderAndTellsHandlersTwice) {
    RecordingHandler first("first", journal), second("second", journal);
    service->Register(&first);
    service->Register(&second);

    service->StopPresenting(true);
    EXPECT_EQ(journal, (PresentingTesting::Journal{"first: stopped", "second: stopped", "Stop true"}));
    EXPECT_TRUE(room.properties.writes.empty()) << "a local stop writes nothing to the room";

    journal.clear();
    service->StopPresenting(false);
    // The show-asset write applies the empty id locally, which stops a second time.
    EXPECT_EQ(journal, (PresentingTesting::Journal{"first: stopped", "second: stopped", "Stop true",
                                                   "first: stopped", "second: stopped", "Stop true"}));
    // The whole vector is compared, so the order counts: the asset is emptied first, user 1, who
    // is the local user here, is written as master, sharing goes to -1, and only then is the
    // master emptied and the time set to 0.
    EXPECT_EQ(room.properties.writes,
              (std::vector<std::string>{"asset:", "master:1", "share:-1", "master:", "time:0"}));
}

// Unregisters another handler when told the presentation stopped, as a window
// destroyed by the stop would.
struct Unregistering final : Corvane::Presenting::IPresentingServiceHandler {
    // Both pointers are borrowed and must be set before the first stop, as PresentationStopped
    // uses them unchecked.
    PresentingService* service = nullptr;
    Corvane::Presenting::IPresentingServiceHandler* other = nullptr;
    bool PresentationRequested(std::shared_ptr<Asset>, bool, float) override { return false; }
    bool PresentationRequested(std::shared_ptr<Corvane::WebRTC::WebRTCClient>) override { return false; }
    void PresentationStarted(std::shared_ptr<Asset>) override {}
    void PresentationStarted(std::shared_ptr<Corvane::WebRTC::WebRTCClient>) override {}
    // Runs while the service is still walking through its handlers, so the list shrinks in the
    // middle of that walk.
    void PresentationStopped() override { service->Unregister(other); }
};

TEST_F(PresentingServiceTest, AHandlerRemovedDuringADispatchIsNotCalledAfterwards) {
    RecordingHandler later("later", journal);
    Unregistering first;
    first.service = service;
    first.other = &later;
    // The order is what makes the case: `first` has to be told before `later`, so that the removal
    // happens while `later` is still waiting for its turn.
    service->Register(&first);
    service->Register(&later);
    service->StopPresenting(true);
    EXPECT_EQ(journal, (PresentingTesting::Journal{"Stop true"}));
    // The handler that did the removing stays registered; only the other one is gone.
    EXPECT_EQ(service->Handlers().size(), 1u);
}

TEST_F(PresentingServiceTest, WithoutAVideoPlayerOrARoomClientTheStopSkipsThem) {
    // Has to come before Register, since it replaces the service.
    Start(false);
    RecordingHandler handler("h", journal);
    service->Register(&handler);
    // The room object itself still exists, which is how the test can check below that nothing was
    // written to it.
    InstanceLocator<Corvane::Photon::IPhotonService>::Reset();
    service->StopPresenting(false);
    // One "stopped" and not two: with no room client there is no property write that could come
    // back and stop a second time.
    EXPECT_EQ(journal, (PresentingTesting::Journal{"h: stopped"}));
    EXPECT_TRUE(room.properties.writes.empty());
}

// Asking and announcing go by different rules. The request ends at the first handler that says
// yes, so `later` is not asked although it would accept, whereas the start is announced to all
// three, including the one that refused.
TEST_F(PresentingServiceTest, TheFirstAcceptingHandlerTakesTheAssetAndEveryoneHearsItStarted) {
    library->cache.push_back(MakeAsset("a1", "image/jpeg", "2D"));
    RecordingHandler refuses("refuses", journal), takes("takes", journal, true),
        later("later", journal, true);
    service->Register(&refuses);
    service->Register(&takes);
    service->Register(&later);
    // Registering again does not move the entry either: "takes" still comes before "later" in the
    // journal below.
    service->Register(&takes);
    EXPECT_EQ(service->Handlers().size(), 3u) << "registering twice keeps one entry";

    Run(service->PresentAssetAsync("a1", false, 12.5f));
    EXPECT_EQ(journal, (PresentingTesting::Journal{"refuses: requested a1 false 12.5",
                                                   "takes: requested a1 false 12.5", "refuses: started a1",
                                                   "takes: started a1", "later: started a1"}));

    service->Unregister(&refuses);
    RecordingHandler stranger("stranger", journal);
    // Removing a handler that was never registered changes nothing, so the count goes from 3 to 2
    // through `refuses` alone.
    service->Unregister(&stranger);
    EXPECT_EQ(service->Handlers().size(), 2u);
}

TEST_F(PresentingServiceTest, AssetRequestsThatFindNothingOrNobodyAreLoggedAndStartNothing) {
    RecordingHandler refuses("refuses", journal);
    service->Register(&refuses);

    // White space counts as blank, just like the empty string.
    for (const char* blank : {"", "  "}) {
        auto task = service->PresentAssetAsync(blank, true, 0);
        // No frame is stepped before this check. The call itself does not throw; the exception
        // waits in the task until Result is called.
        ASSERT_TRUE(task.IsCompleted()) << "the check runs inside the task, and fails it";
        try {
            task.Result();
            ADD_FAILURE() << "a blank id must fail the task";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Argument assetId cannot be null or empty.");
        }
    }

    // This id is neither in the cache nor among the remote assets. The task still completes
    // normally, and the empty journal shows that no handler was bothered with it.
    Run(service->PresentAssetAsync("missing", true, 0));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "Could not find session asset missing for presentation."));
    EXPECT_TRUE(journal.empty());

    // Fetched on a miss, then cached.
    library->remote.push_back(MakeAsset("fetched", "video/mp4", "360"));
    Run(service->PresentAssetAsync("fetched", true, 0));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "There was no IPresentingServiceHandler available to "
                                                  "answer presentation request for asset fetched."));
    // The handler was asked once and refused, so the entry stands alone: nothing is announced as
    // started when nobody took the asset.
    EXPECT_EQ(journal, (PresentingTesting::Journal{"refuses: requested fetched true 0"}));
}

// Three ways to overtake a pending look-up: a stop, another asset, and a participant's stream. In
// each case the old task must still finish without an error but may no longer reach a handler.
TEST_F(PresentingServiceTest, AStaleLookUpOvertakenByAStopOrANewerRequestShowsNothing) {
    library->remote = {MakeAsset("slow", "image/jpeg", "2D"), MakeAsset("quick", "image/jpeg", "360")};
    // Holds back the look-up of "slow", so that something else can happen while its task is
    // pending. "quick" has no such entry.
    library->lookupFrames = {{"slow", 5}};
    RecordingHandler takes("takes", journal, true);
    service->Register(&takes);

    // The task is kept rather than run, which leaves the look-up open while the next line stops
    // the presentation.
    auto stopped = service->PresentAssetAsync("slow", true, 0);
    service->StopPresenting(true);
    Run(std::move(stopped));
    EXPECT_EQ(journal, (PresentingTesting::Journal{"takes: stopped", "Stop true"}));

    journal.clear();
    auto overtaken = service->PresentAssetAsync("slow", true, 0);
    // The newer request is run to its end first and the older one after it. If the older one were
    // not dropped, "slow" would show up in the journal behind "quick".
    Run(service->PresentAssetAsync("quick", true, 0));
    Run(std::move(overtaken));
    EXPECT_EQ(journal, (PresentingTesting::Journal{"takes: requested quick true 0", "takes: started quick"}));

    journal.clear();
    room.properties.sharingUserId = "7";
    participants.Add("7", 3);
    auto byStream = service->PresentAssetAsync("slow", true, 0);
    // Takes effect within the call, with no task to wait for, and still outdates the asset look-up
    // started before it.
    service->PresentWebRTCStream("7");
    Run(std::move(byStream));
    EXPECT_EQ(journal, (PresentingTesting::Journal{"takes: requested client 7", "takes: started client 7"}));
}

TEST_F(PresentingServiceTest, TheQueriesReadTheRoomAndTheCacheEveryTime) {
    EXPECT_FALSE(service->IsPresenting());
    // An id the cache does not hold (yet) presents nothing.
    room.properties.presentedAssetId = "later";
    // "1" is the local user in this room. Naming that user as master is not enough while the asset
    // id leads nowhere.
    room.properties.presentingUserId = "1";
    EXPECT_FALSE(service->IsPresenting());
    EXPECT_FALSE(service->IsLocalUserPresenting());
    EXPECT_FALSE(service->IsOtherUserPresenting()) << "nothing presented, whoever is master";
    room.properties.presentingUserId = "9";
    EXPECT_FALSE(service->IsOtherUserPresenting());

    // One row for each mix of media type, layout and master. The flags are the expected answers
    // for an asset built from the first two columns and presented by the third.
    struct Case {
        const char* mime;
        const char* layout;
        const char* master;
        bool is360, image360, video360, local;
    } cases[] = {
        {"image/jpeg", "2D", "1", false, false, false, true},
        {"image/png", "360", "9", true, true, false, false},
        {"video/mp4", "360", "", true, false, true, false},
        {"application/x-mpegURL", "360", "1", true, false, true, true},
        {"video/mp4", "2D", "9", false, false, false, false},
    };
    int n = 0;
    // "application/x-mpegURL" is the type of an HLS playlist and counts as video. The counter
    // gives ids "a0" to "a4", so an asset cached in an earlier round cannot answer for a later
    // one.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mime) + " " + c.layout + " master " + c.master);
        auto asset = MakeAsset("a" + std::to_string(n++), c.mime, c.layout);
        RoomPresents(asset, c.master);
        // An empty string in the table stands for no master at all. RoomPresents has stored it as
        // an empty id, so the property is cleared here.
        if (std::string(c.master).empty())
            room.properties.presentingUserId.reset();
        EXPECT_EQ(service->PresentedAsset(), asset);
        EXPECT_TRUE(service->IsPresenting());
        EXPECT_EQ(service->IsPresenting360Asset(), c.is360);
        EXPECT_EQ(service->IsPresenting360Image(), c.image360);
        EXPECT_EQ(service->IsPresenting360Video(), c.video360);
        EXPECT_EQ(service->IsLocalUserPresenting(), c.local);
        // Once something is presented the two answers are opposites, so the row without a master
        // counts as presented by someone else.
        EXPECT_EQ(service->IsOtherUserPresenting(), !c.local);
    }
}

// "0" and "-1" are added as real participants on purpose. A null result for them therefore comes
// from the service treating those ids as nobody, not from the list lacking them; "8" covers an id
// that is simply unknown.
TEST_F(PresentingServiceTest, TheSharedParticipantIsFoundByUserIdAndBlankMinusOneAndZeroNameNobody) {
    auto seven = participants.Add("7", 3);
    participants.Add("0", 4);
    participants.Add("-1", 5);
    for (const char* none : {"", " ", "-1", "0", "8"}) {
        room.properties.sharingUserId = none;
        EXPECT_EQ(service->PresentingClient(), nullptr) << '"' << none << '"';
        EXPECT_FALSE(service->IsPresenting()) << '"' << none << '"';
    }
    room.properties.sharingUserId = "7";
    EXPECT_EQ(service->PresentingClient(), seven);
    EXPECT_TRUE(service->IsPresenting());
    EXPECT_FALSE(service->IsPresenting360Asset()) << "a participant is no asset";
}

TEST_F(PresentingServiceTest, WithoutARoomClientOrParticipantListEveryQueryIsFalseOrNull) {
    auto asset = MakeAsset("a1", "image/jpeg", "360");
    RoomPresents(asset, "1");
    room.properties.sharingUserId = "7";
    participants.Add("7", 3);
    // Proves that the setup presents something. Without it, the false answers below could come
    // from a setup that never worked.
    ASSERT_TRUE(service->IsLocalUserPresenting());

    // Takes the sources away one at a time: first the participant list, which costs only the
    // participant, then the room client, without which neither id can be read although the library
    // still holds the asset.
    InstanceLocator<Corvane::WebRTC::IWebRTCGuestVisitorList>::Reset();
    EXPECT_EQ(service->PresentingClient(), nullptr);
    EXPECT_TRUE(service->IsPresenting()) << "the asset still counts";

    InstanceLocator<Corvane::Photon::IPhotonService>::Reset();
    EXPECT_EQ(service->PresentedAsset(), nullptr);
    EXPECT_EQ(service->PresentingClient(), nullptr);
    EXPECT_FALSE(service->IsPresenting());
    EXPECT_FALSE(service->IsPresenting360Asset());
    EXPECT_FALSE(service->IsPresenting360Image());
    EXPECT_FALSE(service->IsPresenting360Video());
    EXPECT_FALSE(service->IsLocalUserPresenting());
    EXPECT_FALSE(service->IsOtherUserPresenting());
}

// Unlike the asset request, this one has no task, so a blank id throws straight out of the call.
TEST_F(PresentingServiceTest, ParticipantRequestsThrowForABlankIdAndLogWhatTheyCannotFind) {
    RecordingHandler refuses("refuses", journal), takes("takes", journal, true);
    service->Register(&refuses);
    for (const char* blank : {"", "\t"}) {
        try {
            service->PresentWebRTCStream(blank);
            ADD_FAILURE() << "a blank id must throw";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Argument userId cannot be null or empty.");
        }
    }
    // Nobody has been added yet, so the look-up fails before any handler is asked.
    service->PresentWebRTCStream("7");
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "Could not find WebRTCClient for 7 for presentation."));

    participants.Add("7", 3);
    // The room's sharing id is not set in this test; the participant is found by the argument
    // alone.
    service->PresentWebRTCStream("7");
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error,
                         "There was no IPresentingServiceHandler available to answer presentation request "
                         "for client Corvane.WebRTC.WebRTCClient."));
    // A single entry also shows that the blank ids and the first, unknown "7" did not get as far
    // as the handler.
    EXPECT_EQ(journal, (PresentingTesting::Journal{"refuses: requested client 7"}));

    journal.clear();
    service->Register(&takes);
    // `takes` would accept any request, so an empty journal can only mean that the look-up failed
    // before the handlers were reached.
    InstanceLocator<Corvane::WebRTC::IWebRTCGuestVisitorList>::Reset();
    service->PresentWebRTCStream("7");
    EXPECT_TRUE(journal.empty()) << "without the participant list nobody is found";
}

} // namespace
