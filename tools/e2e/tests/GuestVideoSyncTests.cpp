// Synchronised playback through the real room: the guest presents a real
// video file and its playhead reaches another member of the room about once a
// second, in seconds; another member presenting moves the guest's player with
// its time and commands. Frames run on the manual clock; only the decoder
// keeps its own time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ApplicationParts.h"
#include "GuestFixture.h"
#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "capture/interfaces/IPresentingService.h"
#include "capture/interfaces/IPresentingServiceHandler.h"
#include "live/interfaces/IPhotonRoomProperties.h"
#include "live/interfaces/IPhotonService.h"
#include "live/interfaces/IWebRTCConference.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "media/interfaces/IVideoPlayerService.h"
#include "platform/call/CallFactory.h"
#include "platform/framework/ServiceRegistry.h"
#include "testing/LogCapture.h"
#include "testing/MediaFiles.h"
#include "testing/RoomPeer.h"
#include "tools/objectstore/Crypto.h"

namespace {

// Stands in for the video window: takes a presented video and opens the
// test's clip in the video player service, as the window opens the asset.
class VideoWindow final : public Corvane::Presenting::IPresentingServiceHandler {
public:
    // The service is kept by reference and must outlive the window; the clip's path is the
    // window's own copy.
    VideoWindow(Corvane::VideoPlayer::IVideoPlayerService& video, std::string clip)
        : video(video), clip(std::move(clip)) {}
    // Returning false declines the presentation and leaves the player alone. The asset serves only
    // for the check that it is a video: what opens is always the test's clip, with the caller's
    // autoPlay, and the start time is ignored.
    bool PresentationRequested(std::shared_ptr<Corvane::Core::Models::Asset> asset, bool autoPlay,
                               float) override {
        if (!asset || !asset->IsVideo())
            return false;
        video.Open(clip, autoPlay);
        // Counts accepted videos only, so a test can tell that one presentation opened the clip
        // once and not several times.
        ++opened;
        return true;
    }
    bool PresentationRequested(std::shared_ptr<Corvane::WebRTC::WebRTCClient>) override { return false; }
    void PresentationStarted(std::shared_ptr<Corvane::Core::Models::Asset>) override {}
    void PresentationStarted(std::shared_ptr<Corvane::WebRTC::WebRTCClient>) override {}
    void PresentationStopped() override {}

    int opened = 0;

private:
    Corvane::VideoPlayer::IVideoPlayerService& video;
    std::string clip;
};

// Runs the guest against a local room server, signal server and database, with a second room
// member, the guide, driven from the same loop. The call factory, the conference locator and the
// key in the environment belong to the whole process, so the fixture clears them after each test.
class GuestVideoSync : public E2e::GuestFixture {
protected:
    GuestVideoSync() : GuestFixture("e2e0device0000000000000000000005") {}

    void SetUp() override {
        E2e::RegisterLiveParts();
        MakeFolder("corvane-e2e-videosync-");
        StartRoomServer();
        StartSignalServer();
        Corvane::WebRTC::CorvaneWebRTCConference::SetCallFactory(Call::CallFactory::Loopback());
        StartDatabase({"48291"});
        ASSERT_NO_FATAL_FAILURE(PointToursAtLocalServers());
        WriteSettings();
        // Works on the settings file that WriteSettings has just made, so it has to follow it, and
        // it has to be done before JoinWithGuide starts the application.
        SignDownloadLinks();
        // Ten seconds: long enough that no clip ends while a test runs.
        clip = media.WriteY4m("clip.y4m", 64, 48, 250, 25, 81, 90, 240).string();
    }

    // The guide has no loop of its own: without this call it would take in no room changes while
    // RunUntil waits. It is null until JoinWithGuide has made it, and frames already run before
    // that.
    void BetweenFrames() override {
        if (guide)
            guide->Pump();
    }
    // The window is registered by raw pointer and the presenting service belongs to the
    // application, so it is unregistered while both still exist. Both pointers may be null when a
    // test stops early in JoinWithGuide.
    void BeforeApplicationEnds() override {
        if (window && presenting)
            presenting->Unregister(window.get());
        guide.reset();
    }
    void AfterApplicationEnded() override {
        ::unsetenv("CORVANE_CLOUDFRONT_PRIVATE_KEY");
        Corvane::Sessions::InstanceLocator<Corvane::WebRTC::IWebRTCConference>::Reset();
        Corvane::WebRTC::CorvaneWebRTCConference::SetCallFactory(nullptr);
    }

    // The asset library hands out only signed links: it gets a key of its own
    // (the links point nowhere, the test opens its own clip).
    void SignDownloadLinks() {
        const auto path = folder / "settings.json";
        // Each stream is a temporary that closes at the end of its statement, so the file is no
        // longer open for reading when it is written again.
        nlohmann::json settings;
        std::ifstream(path) >> settings;
        // Replaces the whole profile, not single keys in it; the other profiles in the file stay
        // as they were.
        settings["AssetLibraryServiceProfile"] = {{"cloudFrontDomain", "127.0.0.1:9"},
                                                  {"cloudFrontKeyPairId", "local-key-pair"}};
        std::ofstream(path) << settings.dump();
        ::setenv("CORVANE_CLOUDFRONT_PRIVATE_KEY", ObjectStore::GenerateRsaKeyPair().privateKeyPem.c_str(),
                 1);
    }

    // Joins the demo session's room with the guide beside the guest, and adds
    // a video to the session's assets.
    void JoinWithGuide(const Testing::LogCapture& logs) {
        // The steps build on each other: the services exist once the application has started, the
        // session id once the guest has joined, and the guide needs that id as the name of its
        // room. A failed ASSERT only leaves this function, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        StartApplication();
        video = app->Registry()->TryGetService<Corvane::VideoPlayer::IVideoPlayerService>();
        presenting = app->Registry()->TryGetService<Corvane::Presenting::IPresentingService>();
        auto* sessions = app->Registry()->TryGetService<Corvane::Sessions::ISessionService>();
        ASSERT_TRUE(video && presenting && sessions);
        // The window is registered before the guest joins, so it is in place for any presentation
        // that the room brings.
        window = std::make_unique<VideoWindow>(*video, clip);
        presenting->Register(window.get());

        ASSERT_NO_FATAL_FAILURE(JoinFirstSession(logs));
        // Joining the session and joining its room are separate steps; this log line marks the
        // second, which the guide's arrival and the room properties depend on.
        ASSERT_TRUE(RunUntil([&] { return logs.Contains("[photon] Joined room "); }, 60)) << logs.Joined();
        const auto session = sessions->CurrentSession();
        ASSERT_TRUE(session && session->Id);
        sessionId = *session->Id;

        // The asset's record comes first, because the id that Create returns goes into the second
        // record, which ties the asset to the session.
        const auto asset = database->Create("object_33", {{"field_279", "Harbour clip"},
                                                          {"field_292", "demo/harbour-clip.mp4"},
                                                          {"field_284", "video/mp4"},
                                                          {"field_293", "2D"}});
        assetId = asset["id"].get<std::string>();
        database->Create("object_34",
                         {{"field_297", {{{"id", sessionId}}}}, {"field_298", {{{"id", assetId}}}}});

        Room::AppSettings settings;
        settings.appIdRealtime = "local-room-app";
        settings.server = "127.0.0.1";
        settings.port = roomServer->WssPort();
        settings.caFile = (folder / "ca.pem").string();
        guide = std::make_unique<Testing::RoomPeer>("guide", settings);
        ASSERT_TRUE(guide->Join(sessionId));
    }

    // Frames for a while, whatever happens.
    void RunFor(double engineSeconds) {
        // The condition never holds, so RunUntil goes on to its time limit. Its false result is
        // the expected end here and is dropped.
        RunUntil([] { return false; }, engineSeconds);
    }

    // Looked up afresh at each call and null while no photon service is registered, so a test
    // asserts it before use.
    Corvane::Photon::IPhotonRoomProperties* RoomProperties() const {
        auto* client = Corvane::Sessions::InstanceLocator<Corvane::Photon::IPhotonService>::Find();
        return client ? client->RoomProperties() : nullptr;
    }

    // The guest's playhead times the guide has received so far, in arrival order.
    std::vector<float> TimesSeenByGuide() const {
        // Changes without a playbackTimestamp, or with one that is not a float, are skipped. The
        // list starts at the guide's joining, so a test that measures a stretch of time notes the
        // size first and looks only at what came after.
        std::vector<float> times;
        for (const auto& change : guide->roomChanges)
            if (const auto* value = Room::Find(change, "playbackTimestamp"))
                if (const auto* seconds = value->Get<float>())
                    times.push_back(*seconds);
        return times;
    }

    Testing::TemporaryMediaFolder media;
    std::string clip;
    std::string sessionId;
    std::string assetId;
    // Both services belong to the application's registry; the fixture only borrows them, from
    // JoinWithGuide until the application ends.
    Corvane::VideoPlayer::IVideoPlayerService* video = nullptr;
    Corvane::Presenting::IPresentingService* presenting = nullptr;
    std::unique_ptr<VideoWindow> window;
    std::unique_ptr<Testing::RoomPeer> guide;
};

} // namespace

TEST_F(GuestVideoSync, ThePresentingGuestsPlayheadReachesTheRoomAboutOnceASecondInSeconds) {
    Testing::LogCapture logs;
    ASSERT_NO_FATAL_FAILURE(JoinWithGuide(logs));
    auto* properties = RoomProperties();
    ASSERT_TRUE(properties);
    // Goes the whole way round: the shown asset becomes a presentation, VideoWindow accepts it and
    // opens the clip, and the player reports it loaded.
    properties->ShowSessionAsset(assetId);
    ASSERT_TRUE(RunUntil([&] { return video->IsVideoLoaded(); }, 60)) << logs.Joined();
    EXPECT_EQ(window->opened, 1);
    ASSERT_TRUE(RunUntil([&] { return presenting->IsLocalUserPresenting(); }, 10)) << logs.Joined();

    // Times written while the clip was loading are left out of the count.
    const auto before = TimesSeenByGuide().size();
    // At about one write a second, 5.5 seconds give five writes, or one more or less depending on
    // where the first one falls; hence the bounds of 4 and 6 below.
    RunFor(5.5);
    // The last writes may still be on their way to the guide on a busy machine.
    guide->PumpUntil([&] { return TimesSeenByGuide().size() - before >= 4; });
    const auto times = TimesSeenByGuide();
    const auto written = times.size() - before;
    EXPECT_GE(written, 4u) << logs.Joined();
    EXPECT_LE(written, 6u);
    for (std::size_t i = before; i < times.size(); ++i) {
        EXPECT_GE(times[i], 0.0f);
        // The clip has 250 frames at 25 a second, so a playhead in seconds stays below 10. In
        // milliseconds, 1.5 seconds into the clip would read 1500 and fail.
        EXPECT_LT(times[i], 10.0f) << "seconds, not milliseconds";
        // The first time in the stretch has no predecessor within it. Equal neighbours are
        // allowed, since the decoder keeps its own time and may not have moved on between two
        // writes.
        if (i > before) {
            EXPECT_GE(times[i], times[i - 1]) << "the playhead moves on";
        }
    }
    // Asks the server's own copy of the room, so the guest's claim to be the presenter is known to
    // have left the guest.
    const auto room = roomServer->GetRoom(sessionId);
    ASSERT_TRUE(room);
    const auto* master = Room::Find(room->properties, "playbackMasterId");
    ASSERT_TRUE(master);
    EXPECT_EQ(master->ToText(), properties->LocalActorText());
}

TEST_F(GuestVideoSync, AnotherPresentersTimeAndCommandsMoveTheGuestsPlayer) {
    Testing::LogCapture logs;
    ASSERT_NO_FATAL_FAILURE(JoinWithGuide(logs));
    // The guide names itself master before it shows the asset. In the other order the guest could
    // open the video while no presenter was known.
    ASSERT_TRUE(guide->Client().SetRoomProperties(
        {{"playbackMasterId", Room::RoomValue(std::to_string(guide->ActorNumber()))}}));
    ASSERT_TRUE(guide->Client().SetRoomProperties({{"playSessionAssetID", Room::RoomValue(assetId)}}, 9));
    ASSERT_TRUE(RunUntil([&] { return video->IsVideoLoaded(); }, 60)) << logs.Joined();
    ASSERT_TRUE(presenting->IsOtherUserPresenting());

    // The room carries seconds and the player counts milliseconds: 6.0 becomes 6000, and the limit
    // of 5500 leaves half a second for an inexact seek.
    ASSERT_TRUE(guide->Client().SetRoomProperties({{"playbackTimestamp", Room::RoomValue(6.0f)}}));
    ASSERT_TRUE(RunUntil([&] { return video->CurrentTime() >= 5500.0f; }, 30))
        << "the guest seeks to the presenter's time: " << video->CurrentTime();

    // The command and the paused flag go in one call, so the guest does not have to act on one
    // while the other still has its old value.
    ASSERT_TRUE(
        guide->Client().SetRoomProperties({{"sessionAssetVideoMasterSyncCommand", Room::RoomValue("Pause")},
                                           {"assetPaused", Room::RoomValue(true)}}));
    ASSERT_TRUE(RunUntil([&] { return video->IsPaused(); }, 10)) << logs.Joined();
    ASSERT_TRUE(
        guide->Client().SetRoomProperties({{"sessionAssetVideoMasterSyncCommand", Room::RoomValue("Play")},
                                           {"assetPaused", Room::RoomValue(false)}}));
    ASSERT_TRUE(RunUntil([&] { return video->IsPlaying(); }, 10)) << logs.Joined();

    RunFor(3);
    // The guide's own 6.0 may or may not come back to it among the room changes, so both lists are
    // accepted. Any further entry would be a time written by the guest.
    EXPECT_TRUE(TimesSeenByGuide().empty() || TimesSeenByGuide() == std::vector<float>{6.0f})
        << "a follower writes no time of its own";
}
