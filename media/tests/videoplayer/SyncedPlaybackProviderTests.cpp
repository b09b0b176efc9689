/*
 * Checks how playback is kept in step through a room: the presenter writes its time about once a
 * second, a follower seeks when it has drifted too far, and commands from the room reach the local
 * player. The service and the synced provider are real; the room client, the presenting service
 * and the video provider are fakes. Calls to the video provider land in journal, writes to the
 * room in RoomWrites(), and most tests compare one or both. Start must run before a test uses
 * service, synced or presenting, which are null until then.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VideoPlayerFakes.h"
#include "app/core/InstanceLocator.h"
#include "app/tests/SessionFakes.h"
#include "media/videoplayer/SyncedPlaybackProvider.h"
#include "media/videoplayer/VideoPlayerService.h"
#include "platform/framework/ServiceRegistry.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using Corvane::Sessions::InstanceLocator;
using Corvane::VideoPlayer::SyncedPlaybackProvider;
using Corvane::VideoPlayer::SyncedPlaybackProviderProfile;
using Corvane::VideoPlayer::VideoPlayerService;
using VideoTesting::FakeVideoPlayerProvider;
using VideoTesting::Journal;

namespace {

class SyncedPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before a test calls Start, so a lookup made while the registry comes up
        // already finds the fake room.
        InstanceLocator<Corvane::Photon::IPhotonService>::SetFinder(
            [this]() -> Corvane::Photon::IPhotonService* { return &room; });
    }
    void TearDown() override {
        // The registry goes first, while the finder and the fakes still exist. The finder captures
        // this, so it is then removed to keep it from outliving the test.
        registry.reset();
        InstanceLocator<Corvane::Photon::IPhotonService>::Reset();
    }

    // The registry as the program builds it, with or without a presenting service.
    void Start(bool withPresenting = true) {
        registry = std::make_unique<Framework::ServiceRegistry>();
        // Without it presenting stays null, so PresentLocally and PresentedByOther must not be
        // called after Start(false).
        if (withPresenting)
            presenting = registry->RegisterService<SessionTesting::FakePresentingService>();
        service = registry->RegisterService<VideoPlayerService>();
        synced = registry->RegisterDataProvider<SyncedPlaybackProvider>(service, *service,
                                                                        SyncedPlaybackProviderProfile{});
        registry->Start();
        service->SetVideoPlayerProvider(&provider);
        // Drops whatever starting up and setting the provider wrote, so each test begins with an
        // empty journal.
        journal.clear();
    }
    // The two flags work together: presenting says that something is presented, otherPresenting
    // that somebody else is doing it.
    void PresentLocally() {
        presenting->presenting = true;
        presenting->otherPresenting = false;
    }
    void PresentedByOther() {
        presenting->presenting = true;
        presenting->otherPresenting = true;
    }
    std::vector<std::string>& RoomWrites() { return room.properties.writes; }

    Testing::FrameDriver driver{1.0 / 60.0};
    Journal journal;
    Journal roomJournal;
    SessionTesting::FakeRoomClient room{roomJournal};
    FakeVideoPlayerProvider provider{journal};
    std::unique_ptr<Framework::ServiceRegistry> registry;
    SessionTesting::FakePresentingService* presenting = nullptr;
    VideoPlayerService* service = nullptr;
    SyncedPlaybackProvider* synced = nullptr;
};

TEST_F(SyncedPlaybackTest, BecomesTheServicesSyncedPlaybackWithTheProfilesTolerance) {
    Start();
    EXPECT_EQ(service->SyncedPlayback(), synced);
    EXPECT_EQ(synced->SyncedPlaybackTimeTolerance(), 1000.0f);
    // A second registry, with settings of its own, shows that the tolerance comes from the
    // profile: 250 here against 1000 for a default profile. It is never started, so the value must
    // be there from registration on.
    Framework::ServiceRegistry other(Framework::ServiceSettings::FromText(
        R"({"SyncedPlaybackProviderProfile":{"syncedPlaybackTimeTolerance":250}})"));
    auto* otherService = other.RegisterService<VideoPlayerService>();
    auto* otherSynced = other.RegisterDataProvider<SyncedPlaybackProvider>(
        otherService, *otherService, other.LoadProfile<SyncedPlaybackProviderProfile>());
    EXPECT_EQ(otherSynced->SyncedPlaybackTimeTolerance(), 250.0f);
}

TEST_F(SyncedPlaybackTest, ThePresenterWritesItsTimeAboutOnceASecond) {
    Start();
    PresentLocally();
    provider.loaded = true;
    provider.currentTime = 4200;
    // 59 frames of 1/60 s are about 0.98 s, just short of the interval. The next three bring it to
    // 62 frames, about 1.03 s, and the first write is due.
    driver.Step(59);
    EXPECT_TRUE(RoomWrites().empty());
    driver.Step(3); // a little more than 1 s
    EXPECT_EQ(RoomWrites(), (std::vector<std::string>{"time:4200"}));
    // 537 more frames make 599 in all, just under 10 s. The range of 8 to 10 writes leaves room
    // for an interval that runs slightly over a second.
    driver.Step(60 * 9 - 3);
    EXPECT_GE(RoomWrites().size(), 8u);
    EXPECT_LE(RoomWrites().size(), 10u);
}

TEST_F(SyncedPlaybackTest, OnlyThePresenterOfALoadedVideoWrites) {
    Start();
    provider.loaded = true;
    // Each half breaks one condition and keeps the other: first a loaded video that somebody else
    // presents, then a local presenter with no video. 180 frames are 3 s, time enough for several
    // writes if either condition were ignored.
    PresentedByOther();
    driver.Step(180);
    provider.loaded = false;
    PresentLocally();
    driver.Step(180);
    EXPECT_TRUE(RoomWrites().empty());
}

// One row of the drift table, with times in milliseconds; an empty expected journal means that no
// seek may happen.
struct FollowCase {
    const char* name;
    float roomTime;
    float localTime;
    bool presented;
    bool loaded;
    Journal expected;
};

TEST_F(SyncedPlaybackTest, TheFollowerSeeksLocallyOnceTheDriftReachesTheTolerance) {
    // The tolerance is 1000 and counts in both directions. 10000 against 9001 is a drift of 999
    // and does nothing, 9000 makes it exactly 1000 and seeks, and 11500 is 1500 ahead and seeks
    // back. The last two rows drift by 8000, so only the missing presentation or video holds the
    // seek back.
    const std::vector<FollowCase> cases = {
        {"just inside", 10000, 9001, true, true, {}},
        {"at the tolerance", 10000, 9000, true, true, {"provider.Seek(10000)"}},
        {"ahead of the room", 10000, 11500, true, true, {"provider.Seek(10000)"}},
        {"nothing presented", 10000, 2000, false, true, {}},
        {"no video loaded", 10000, 2000, true, false, {}},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        presenting->presenting = c.presented;
        presenting->otherPresenting = true;
        provider.loaded = c.loaded;
        provider.currentTime = c.localTime;
        synced->SyncedPlaybackTime_Updated(c.roomTime);
        EXPECT_EQ(journal, c.expected);
    }
    // Following must stay local: a seek written to the room would move everyone else too.
    EXPECT_TRUE(RoomWrites().empty());
}

TEST_F(SyncedPlaybackTest, ThePresenterFollowsItsOwnEchoAndSaysSo) {
    Start();
    PresentLocally();
    provider.loaded = true;
    provider.currentTime = 12000;
    Testing::LogCapture logs;
    // The drift is 2000, twice the tolerance, and presenting does not exempt the player from the
    // seek; the log line is what sets this case apart from a follower's.
    synced->SyncedPlaybackTime_Updated(10000);
    EXPECT_EQ(journal, (Journal{"provider.Seek(10000)"}));
    EXPECT_TRUE(
        logs.Contains("SyncedPlaybackProvider | the presenter follows the room's time 10000 ms from its "
                      "own 12000 ms."));
}

TEST_F(SyncedPlaybackTest, RoomCommandsAreCarriedOutLocallyAndExactly) {
    // Names are matched to the letter, case included, so "pause", "PLAY" and the empty command
    // reach no player and must be dropped quietly.
    const std::vector<std::pair<std::string, Journal>> cases = {
        {"Play", {"provider.Play"}},
        {"Pause", {"provider.Pause"}},
        {"FastForward", {"provider.FastForward"}},
        {"Rewind", {"provider.Rewind"}},
        {"pause", {}},
        {"PLAY", {}},
        {"", {}},
    };
    Start();
    PresentedByOther();
    for (const auto& [command, expected] : cases) {
        SCOPED_TRACE(command);
        journal.clear();
        synced->SyncPlayback(command);
        EXPECT_EQ(journal, expected);
    }
    EXPECT_TRUE(RoomWrites().empty());
}

TEST_F(SyncedPlaybackTest, CommandsWhileNothingIsPresentedAreDropped) {
    Start();
    // Neither presenting helper has been called, so the fake service is still in its initial
    // state; the same commands do reach the player once something is presented.
    synced->SyncPlayback("FastForward");
    synced->SyncPlayback("Play");
    EXPECT_TRUE(journal.empty());
}

TEST_F(SyncedPlaybackTest, WithoutThePresentingServiceItSaysSoAndStaysInactive) {
    // Captures from before Start, because the message is logged while the registry comes up.
    Testing::LogCapture logs;
    Start(false);
    EXPECT_TRUE(logs.Contains("SyncedPlaybackProvider requires the IPresentingService to be active."));
    // Everything an active provider would react to is supplied: a loaded video, a command, a large
    // drift and 2 s of frames. Empty journals at the end therefore show real inactivity, not a
    // lack of cause.
    provider.loaded = true;
    synced->SyncPlayback("Play");
    synced->SyncedPlaybackTime_Updated(50000);
    driver.Step(120);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(RoomWrites().empty());
}

} // namespace
