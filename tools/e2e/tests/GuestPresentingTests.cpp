// Presentations through the real room: a scripted guide in the session's room
// presents a demo asset and the guest's presenting service hands it to its
// handler; the guest presents one itself and the guide sees the room change;
// a stop for everyone clears the room.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ApplicationParts.h"
#include "GuestFixture.h"
#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "capture/interfaces/IPresentingService.h"
#include "capture/interfaces/IPresentingServiceHandler.h"
#include "capture/presenting/ui/UIImagePresentingWindow.h"
#include "capture/presenting/ui/UIVideoPresentingWindow.h"
#include "live/interfaces/IPhotonRoomProperties.h"
#include "live/interfaces/IPhotonService.h"
#include "live/interfaces/IWebRTCConference.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "platform/call/CallFactory.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/scene/World.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/ui/Image.h"
#include "testing/LogCapture.h"
#include "testing/MediaFiles.h"
#include "testing/RoomPeer.h"
#include "tools/objectstore/Crypto.h"

namespace {

// The demo set's flat picture and 360-degree picture of session 48291.
constexpr const char* FlatAssetId = "6650f0a0c0ffee0000003301";
constexpr const char* PanoramaAssetId = "6650f0a0c0ffee0000003302";

// Takes every asset, as a presentation window would, and remembers it.
struct ShowingHandler final : Corvane::Presenting::IPresentingServiceHandler {
    // Keeps arrival order and repeats, so comparing it with a one-element list also proves that
    // the asset was requested only once.
    std::vector<std::string> shown;
    int stops = 0;
    bool PresentationRequested(std::shared_ptr<Corvane::Core::Models::Asset> asset, bool, float) override {
        // A missing asset or id is recorded as "null" instead of being skipped, so it shows up as
        // a mismatch in the comparison.
        shown.push_back(asset && asset->Id ? *asset->Id : "null");
        // True takes the presentation. With this handler registered, every asset counts as
        // accepted, which is why the window test enters without it.
        return true;
    }
    bool PresentationRequested(std::shared_ptr<Corvane::WebRTC::WebRTCClient>) override { return false; }
    void PresentationStarted(std::shared_ptr<Corvane::Core::Models::Asset>) override {}
    void PresentationStarted(std::shared_ptr<Corvane::WebRTC::WebRTCClient>) override {}
    void PresentationStopped() override { ++stops; }
};

// EnterWithGuide fills presenting, guide and roomName, so the room helpers below may be used only
// after it has succeeded. The teardown hooks check for null because a test can stop before that.
class GuestPresenting : public E2e::GuestFixture {
protected:
    GuestPresenting() : GuestFixture("e2e0device0000000000000000000003") {}

    void SetUp() override {
        E2e::RegisterLiveParts();
        MakeFolder("corvane-e2e-present-");
        StartRoomServer();
        StartSignalServer();
        Corvane::WebRTC::CorvaneWebRTCConference::SetCallFactory(Call::CallFactory::Loopback());
        StartDatabase({"48291"});
        ASSERT_NO_FATAL_FAILURE(PointToursAtLocalServers());
        // The listing signs the assets' download links, as the local object store's CDN would check them.
        static const auto keys = ObjectStore::GenerateRsaKeyPair();
        ::setenv("CORVANE_CLOUDFRONT_PRIVATE_KEY", keys.privateKeyPem.c_str(), 1);
        // Must be set before WriteSettings. The two raw literals join into a single JSON member
        // without outer braces, to be placed among the other settings.
        extraSettings = R"("AssetLibraryServiceProfile":{"cloudFrontDomain":"cdn.e2e.test",)"
                        R"("cloudFrontKeyPairId":"e2e-key-pair"})";
        WriteSettings();
    }
    void BeforeApplicationEnds() override {
        // Null when the test stopped before the service was looked up. The call is also made for
        // the window test, which never registered the handler.
        if (presenting)
            presenting->Unregister(&handler);
        guide.reset();
    }
    void AfterApplicationEnded() override {
        ::unsetenv("CORVANE_CLOUDFRONT_PRIVATE_KEY");
        Corvane::Sessions::InstanceLocator<Corvane::WebRTC::IWebRTCConference>::Reset();
        Corvane::WebRTC::CorvaneWebRTCConference::SetCallFactory(nullptr);
    }
    void BetweenFrames() override {
        // Null until EnterWithGuide creates the peer. Pumping here lets the guide process its
        // traffic while a test waits on the guest.
        if (guide)
            guide->Pump();
    }

    // The guest in the session's room with the handler registered (unless the
    // windows are to answer), and the guide beside it.
    void EnterWithGuide(Testing::LogCapture& logs, bool withHandler = true) {
        // An ASSERT in here leaves only this method, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test too.
        StartApplication();
        presenting = app->Registry()->TryGetService<Corvane::Presenting::IPresentingService>();
        ASSERT_TRUE(presenting);
        // Registered before the session is entered, so a request made while joining would be
        // recorded as well.
        if (withHandler)
            presenting->Register(&handler);
        ASSERT_NO_FATAL_FAILURE(JoinFirstSession(logs));
        ASSERT_TRUE(RunUntil([&] { return logs.Contains("[photon] Joined room "); }, 60)) << logs.Joined();
        auto* sessions = app->Registry()->TryGetService<Corvane::Sessions::ISessionService>();
        // Kept as a copy of the text, so the room helpers do not have to ask for the current
        // session again.
        roomName = *sessions->CurrentSession()->Id;

        Room::AppSettings settings;
        settings.appIdRealtime = "local-room-app";
        settings.server = "127.0.0.1";
        settings.port = roomServer->WssPort();
        settings.caFile = (folder / "ca.pem").string();
        // The guide comes in only after the guest's join was logged, so what it writes changes a
        // room the guest is already in.
        guide = std::make_unique<Testing::RoomPeer>("guide", settings);
        ASSERT_TRUE(guide->Join(roomName));
    }

    // Returns a fresh copy from the server on each call, so a predicate that polls it sees later
    // changes. The room must exist, as the result is dereferenced.
    Room::RoomValueMap RoomNow() { return roomServer->GetRoom(roomName)->properties; }
    std::string RoomText(const char* key) {
        // The copy needs a name here: Find returns a pointer into it, which would dangle if
        // RoomNow() were passed as a temporary.
        const auto properties = RoomNow();
        const auto* value = Room::Find(properties, key);
        // "(none)" keeps a missing key apart from one holding empty text. The checks for a cleared
        // room rely on this, as empty() is true only for a key that is present.
        return value ? value->ToText() : "(none)";
    }

    // "playbackTimestamp" is the float 0.
    bool TimestampIsZero() {
        const auto properties = RoomNow();
        const auto* value = Room::Find(properties, "playbackTimestamp");
        // The type is checked before the value is read, so an integer 0 or a missing key does not
        // count as a zero timestamp.
        return value && std::holds_alternative<float>(value->value) && std::get<float>(value->value) == 0.0f;
    }

    // A fixture member and not a local of the test, so it still exists when BeforeApplicationEnds
    // unregisters it.
    ShowingHandler handler;
    Corvane::Presenting::IPresentingService* presenting = nullptr;
    std::unique_ptr<Testing::RoomPeer> guide;
    std::string roomName;
};

} // namespace

TEST_F(GuestPresenting, TheGuidesPresentedAssetReachesTheGuestsHandlerFromTheTourDatabase) {
    Testing::LogCapture logs;
    ASSERT_NO_FATAL_FAILURE(EnterWithGuide(logs));

    // As a presenting participant does: the asset, web-forwarded, then itself as the presenter.
    ASSERT_TRUE(
        guide->Client().SetRoomProperties({{"playSessionAssetID", Room::RoomValue(PanoramaAssetId)}}, 9));
    // The presenter is written as the actor number in text form: actor 2 would write "2", not the
    // number 2.
    ASSERT_TRUE(guide->Client().SetRoomProperties(
        {{"playbackMasterId", Room::RoomValue(std::to_string(guide->ActorNumber()))}}));
    // The asset and the presenter are two separate writes, so the wait needs both effects before
    // the state is checked.
    ASSERT_TRUE(RunUntil([&] { return !handler.shown.empty() && presenting->IsOtherUserPresenting(); }, 20))
        << logs.Joined();
    // Exactly one entry: naming the presenter afterwards must not request the same asset again.
    EXPECT_EQ(handler.shown, (std::vector<std::string>{PanoramaAssetId}));
    ASSERT_TRUE(presenting->PresentedAsset());
    // The guide sent nothing but an id, so the name and the 360-degree kind must come from the
    // asset the guest looked up.
    EXPECT_EQ(presenting->PresentedAsset()->Name, "Harbour panorama");
    EXPECT_TRUE(presenting->IsPresenting360Image());
    EXPECT_FALSE(presenting->IsLocalUserPresenting());

    // An empty asset id ends the presentation. The guide leaves its presenter entry in place, and
    // the guest must still report that nothing is presented.
    ASSERT_TRUE(guide->Client().SetRoomProperties({{"playSessionAssetID", Room::RoomValue("")}}, 9));
    ASSERT_TRUE(RunUntil([&] { return handler.stops > 0; }, 20)) << logs.Joined();
    EXPECT_FALSE(presenting->IsPresenting());
}

TEST_F(GuestPresenting, TheGuestsOwnPresentationWritesTheRoomAndItsStopForEveryoneClearsIt) {
    Testing::LogCapture logs;
    ASSERT_NO_FATAL_FAILURE(EnterWithGuide(logs));
    auto* photon = Corvane::Sessions::InstanceLocator<Corvane::Photon::IPhotonService>::Find();
    ASSERT_TRUE(photon && photon->RoomProperties());
    // Read as text because playbackMasterId holds text, so the two can be compared directly.
    const std::string guestActor = photon->RoomProperties()->LocalActorText();

    // As the asset carousel does.
    photon->RoomProperties()->ShowSessionAsset(FlatAssetId);
    // Looks at the server's copy of the room: the guest's single call must have written both the
    // asset and itself as the presenter.
    ASSERT_TRUE(guide->PumpUntil([&] {
        return RoomText("playSessionAssetID") == FlatAssetId && RoomText("playbackMasterId") == guestActor;
    }));
    // The server having the values does not yet mean the guest's service has applied them, hence a
    // second wait on the guest's side.
    ASSERT_TRUE(RunUntil([&] { return presenting->IsLocalUserPresenting(); }, 20)) << logs.Joined();
    EXPECT_EQ(handler.shown, (std::vector<std::string>{FlatAssetId}));
    EXPECT_FALSE(presenting->IsOtherUserPresenting());

    // Drops any stop counted while entering or presenting, so the next count belongs to
    // StopPresenting alone.
    handler.stops = 0;
    presenting->StopPresenting(false);
    // Checked without a wait, so both stops must happen inside the call: one from the stop itself,
    // one from the emptied asset id taking effect locally.
    EXPECT_EQ(handler.stops, 2) << "the cleared asset id applies locally and stops once more";
    // Clearing writes resting values and removes no key: empty asset and presenter, "-1" for the
    // share peer and a float 0. A removed key would read "(none)" and keep this wait from ending.
    ASSERT_TRUE(guide->PumpUntil([&] {
        return RoomText("playSessionAssetID").empty() && RoomText("sharePeerId") == "-1" &&
               RoomText("playbackMasterId").empty() && TimestampIsZero();
    })) << RoomText("playSessionAssetID")
        << " " << RoomText("sharePeerId") << " " << RoomText("playbackMasterId") << " "
        << RoomText("playbackTimestamp");
}

template <typename W> W* TheWindow() {
    // The world keeps ownership of the window. With several of one type the first found is used,
    // and with none the caller gets null and has to check.
    auto windows = Engine::CurrentWorld().FindObjectsOfType<W>(true);
    return windows.empty() ? nullptr : windows.front();
}

TEST_F(GuestPresenting, TheSessionScenesWindowsShowTheGuidesPictureAndAVideoPlayedByTheRealPlayer) {
    // Local copies, as the asset library finds them by name in the file store.
    std::filesystem::create_directories(folder / "data");
    // Width 64 and height 32 give the ratio 32 / 64 = 0.5 expected of the picture window below, so
    // the ratio is height over width.
    Engine::Texture2D texture(64, 32);
    const auto jpeg = Engine::ImageConversion::EncodeToJPG(texture, 90);
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the application starts.
    std::ofstream(folder / "data" / "Harbour at dusk", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    Testing::TemporaryMediaFolder media;
    std::filesystem::copy_file(media.WriteY4m("clip.y4m", 64, 48, 50, 25, 81, 90, 240),
                               folder / "data" / "Clip");
    // Its field_279 value equals the name of the file copied above. The record is made before the
    // guest enters, so it exists when the session's assets are read.
    const auto clip = database->Create("object_33", {{"field_279", "Clip"},
                                                     {"field_284", "video/x-yuv4mpeg"},
                                                     {"field_293", "2D"},
                                                     {"field_292", "demo/clip.y4m"}});
    // Ties the clip to the other record by id, which is why the clip had to be created first.
    database->Create("object_34",
                     {{"field_297", nlohmann::json::array({{{"id", "6650f0a0c0ffee0000000301"}}})},
                      {"field_298", nlohmann::json::array({{{"id", clip["id"]}}})}});

    Testing::LogCapture logs;
    // Without the test's handler, which accepts everything, the scene's own windows have to answer
    // the request.
    ASSERT_NO_FATAL_FAILURE(EnterWithGuide(logs, false));
    // Looked up only after the session was entered. Both pointers are borrowed from the world and
    // checked before use.
    auto* picture = TheWindow<Corvane::Presenting::UI::UIImagePresentingWindow>();
    auto* movie = TheWindow<Corvane::Presenting::UI::UIVideoPresentingWindow>();
    ASSERT_TRUE(picture && movie);

    ASSERT_TRUE(guide->Client().SetRoomProperties({{"playSessionAssetID", Room::RoomValue(FlatAssetId)}}, 9));
    ASSERT_TRUE(guide->Client().SetRoomProperties(
        {{"playbackMasterId", Room::RoomValue(std::to_string(guide->ActorNumber()))}}));
    ASSERT_TRUE(RunUntil([&] { return picture->IsOpen() && presenting->IsOtherUserPresenting(); }, 20))
        << logs.Joined();
    EXPECT_FLOAT_EQ(picture->AspectRatio, 0.5f);
    // The predicate is never true, so this simply lets the application run for the given time. The
    // result is ignored because running out of time is the intent.
    RunUntil([] { return false; }, 0.1);
    EXPECT_FALSE(picture->Window()->CanClose()) << "the guide presents: this guest may not close";
    EXPECT_TRUE(logs.Contains("Screen | picture window")) << logs.Joined();

    // Only the asset id changes. The presenter entry written earlier still names the guide.
    ASSERT_TRUE(guide->Client().SetRoomProperties(
        {{"playSessionAssetID", Room::RoomValue(clip["id"].get<std::string>())}}, 9));
    ASSERT_TRUE(RunUntil([&] { return movie->IsOpen(); }, 30)) << logs.Joined();
    EXPECT_FALSE(picture->IsOpen()) << "the picture window refused the video and closed";
    // The clip is 64 wide and 48 high, so the ratio is 48 / 64 = 0.75.
    EXPECT_FLOAT_EQ(movie->AspectRatio, 48.0f / 64.0f);
    // An open window need not have a frame yet, so the display and its texture are waited for
    // separately.
    EXPECT_TRUE(RunUntil([&] { return movie->videoDisplay && movie->videoDisplay->texture(); }, 10))
        << "the real player's picture";
}
