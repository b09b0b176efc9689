/*
 * Drives a real VideoPlayerService against fakes and compares what reached the provider and the
 * handlers, in order, with what was written to the room. The fixture lets the service find a fake
 * room client through InstanceLocator and registers two handlers, but sets no provider, so a test
 * that wants one calls SetVideoPlayerProvider itself. Provider and handlers share one journal,
 * which is what makes their relative order checkable; room writes are read from a list of their
 * own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VideoPlayerFakes.h"
#include "app/core/InstanceLocator.h"
#include "app/tests/SessionFakes.h"
#include "media/videoplayer/VideoPlayerService.h"
#include "testing/LogCapture.h"

using Corvane::Sessions::InstanceLocator;
using Corvane::VideoPlayer::VideoPlayerService;
using VideoTesting::FakeVideoPlayerProvider;
using VideoTesting::Journal;
using VideoTesting::ReadyHandler;
using VideoTesting::RecordingPlayHandler;

namespace {

class VideoPlayerServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The finder captures this fixture, so it has to be taken out again in TearDown, or a
        // later lookup would reach a destroyed object.
        InstanceLocator<Corvane::Photon::IPhotonService>::SetFinder(
            [this]() -> Corvane::Photon::IPhotonService* { return &room; });
        service.Register(&first);
        service.Register(&second);
    }
    void TearDown() override { InstanceLocator<Corvane::Photon::IPhotonService>::Reset(); }

    const std::vector<std::string>& RoomWrites() const { return room.properties.writes; }

    Journal journal;
    // Given to the room client in place of the other journal, so that its lines cannot mix with
    // the provider and handler lines the tests compare.
    Journal roomJournal;
    SessionTesting::FakeRoomClient room{roomJournal};
    VideoPlayerService service;
    RecordingPlayHandler first{journal, "first"};
    RecordingPlayHandler second{journal, "second"};
    FakeVideoPlayerProvider provider{journal};
};

TEST_F(VideoPlayerServiceTest, WithoutAProviderReadsDefaultsAndOnlyTellsTheHandlers) {
    EXPECT_FALSE(service.IsPlaying());
    EXPECT_FALSE(service.IsPaused());
    EXPECT_FALSE(service.IsVideoLoaded());
    EXPECT_FALSE(service.Loop());
    // The service's own fallback: the fake provider would say 0.5.
    EXPECT_EQ(service.Volume(), 1.0f);
    EXPECT_EQ(service.CurrentTime(), 0.0f);
    EXPECT_EQ(service.Duration(), 0.0f);
    // With no provider the loop flag, the volume and the URL are dropped, not kept for later: the
    // reads below still give the defaults.
    service.SetLoop(true);
    service.SetVolume(0.2f);
    service.Open("/videos/a.mp4", true);
    EXPECT_FALSE(service.Loop());
    EXPECT_EQ(service.Volume(), 1.0f);

    service.Play(false);
    service.Pause(true);
    service.Stop(false);
    service.Seek(5000, false);
    service.FastForward(false);
    service.Rewind(false);
    // Playing, Paused and Stopped each reach both handlers in order of registration, with a null
    // provider. Seek, FastForward and Rewind have no handler call and leave no line.
    EXPECT_EQ(journal, (Journal{"first.Playing(none)", "second.Playing(none)", "first.Paused(none)",
                                "second.Paused(none)", "first.Stopped(none)", "second.Stopped(none)"}));
    // Only Play qualifies here: Pause was called as local, Stop does not write, and Seek writes
    // only once a video is loaded.
    EXPECT_EQ(RoomWrites(), (std::vector<std::string>{"command:Play"}));
}

TEST_F(VideoPlayerServiceTest, WithAProviderPassesReadsAndWritesThrough) {
    service.SetVideoPlayerProvider(&provider);
    // Set on the fake directly, so these leave no journal line and the expected journal holds just
    // the three calls made through the service.
    provider.playing = true;
    provider.loaded = true;
    provider.currentTime = 1500;
    provider.duration = 9000;
    EXPECT_TRUE(service.IsPlaying());
    EXPECT_FALSE(service.IsPaused());
    EXPECT_TRUE(service.IsVideoLoaded());
    EXPECT_EQ(service.Volume(), 0.5f);
    EXPECT_EQ(service.CurrentTime(), 1500.0f);
    EXPECT_EQ(service.Duration(), 9000.0f);
    service.SetLoop(true);
    service.SetVolume(0.25f);
    service.Open("https://cdn.example/v.m3u8", false);
    EXPECT_TRUE(service.Loop());
    EXPECT_EQ(journal, (Journal{"provider.SetLoop(true)", "provider.SetVolume(0.25)",
                                "provider.Open(https://cdn.example/v.m3u8,false)"}));
}

// One row of the command table: the call to make, whether the provider reports a loaded video
// beforehand, and the exact journal and room writes expected afterwards. An empty list means that
// nothing may be recorded.
struct CommandCase {
    const char* name;
    std::function<void(VideoPlayerService&)> call;
    bool loaded;
    Journal journal;
    std::vector<std::string> roomWrites;
};

// The bool passed to a command marks it as local: Play(false) writes command:Play to the room,
// Play(true) gives the same journal but no write. Seek also needs a loaded video, without which
// even the provider is not called.
TEST_F(VideoPlayerServiceTest, CommandsReachTheProviderThenTheHandlersThenTheRoom) {
    const std::vector<CommandCase> cases = {
        {"Play",
         [](VideoPlayerService& s) { s.Play(false); },
         true,
         {"provider.Play", "first.Playing(provider)", "second.Playing(provider)"},
         {"command:Play"}},
        {"Play local",
         [](VideoPlayerService& s) { s.Play(true); },
         true,
         {"provider.Play", "first.Playing(provider)", "second.Playing(provider)"},
         {}},
        {"Pause",
         [](VideoPlayerService& s) { s.Pause(false); },
         true,
         {"provider.Pause", "first.Paused(provider)", "second.Paused(provider)"},
         {"command:Pause"}},
        {"Pause local",
         [](VideoPlayerService& s) { s.Pause(true); },
         true,
         {"provider.Pause", "first.Paused(provider)", "second.Paused(provider)"},
         {}},
        {"Stop never writes",
         [](VideoPlayerService& s) { s.Stop(false); },
         true,
         {"provider.Stop", "first.Stopped(provider)", "second.Stopped(provider)"},
         {}},
        {"Seek",
         [](VideoPlayerService& s) { s.Seek(5000, false); },
         true,
         {"provider.Seek(5000)"},
         {"time:5000"}},
        {"Seek local", [](VideoPlayerService& s) { s.Seek(5000, true); }, true, {"provider.Seek(5000)"}, {}},
        {"Seek before load", [](VideoPlayerService& s) { s.Seek(5000, false); }, false, {}, {}},
        {"FastForward",
         [](VideoPlayerService& s) { s.FastForward(false); },
         true,
         {"provider.FastForward"},
         {}},
        {"Rewind", [](VideoPlayerService& s) { s.Rewind(false); }, true, {"provider.Rewind"}, {}},
    };
    service.SetVideoPlayerProvider(&provider);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one service and provider, so both records are emptied first; otherwise a
        // row would also see the lines of the rows before it.
        journal.clear();
        room.properties.writes.clear();
        provider.loaded = c.loaded;
        c.call(service);
        EXPECT_EQ(journal, c.journal);
        EXPECT_EQ(RoomWrites(), c.roomWrites);
    }
}

// Replacing the active provider calls Stop on the old one, and the handlers are not told of that
// stop. Setting the first provider stops nothing, as there is none before it.
TEST_F(VideoPlayerServiceTest, ANewProviderStopsThePreviousOne) {
    FakeVideoPlayerProvider next(journal, "next");
    service.SetVideoPlayerProvider(&provider);
    service.SetVideoPlayerProvider(&next);
    service.Play(true);
    // The handlers' lines say "provider" although next is playing, because they print that word
    // for any provider that is not null.
    EXPECT_EQ(journal,
              (Journal{"provider.Stop", "next.Play", "first.Playing(provider)", "second.Playing(provider)"}));
    service.ForgetVideoPlayerProvider(&provider); // not the active one: nothing changes
    EXPECT_EQ(service.ActiveVideoPlayerProvider(), &next);
    // next is a local and is destroyed before the fixture's service, so forgetting it also keeps
    // the service from holding a pointer to it.
    service.ForgetVideoPlayerProvider(&next);
    EXPECT_EQ(service.ActiveVideoPlayerProvider(), nullptr);
}

// Handlers are asked in order of registration until one returns true: A declines, B accepts, and C
// is not asked.
TEST_F(VideoPlayerServiceTest, VideoReadyGoesToTheFirstHandlerThatTakesIt) {
    ReadyHandler a(journal, "A", false), b(journal, "B", true), c(journal, "C", true);
    service.Register(&a);
    service.Register(&b);
    service.Register(&b);
    service.Register(&c);
    service.RaiseVideoReady(Engine::Vector2(1920, 1080));
    EXPECT_EQ(journal, (Journal{"A.Ready(1920x1080)", "B.Ready(1920x1080)"}));

    journal.clear();
    // The second call finds nothing to remove and must be harmless. With B gone, the next
    // notification passes from A on to C.
    service.Unregister(&b);
    service.Unregister(&b);
    service.RaiseVideoReady(Engine::Vector2(640, 360));
    EXPECT_EQ(journal, (Journal{"A.Ready(640x360)", "C.Ready(640x360)"}));
}

// SetUp has already registered first, so this is its second registration, yet one Pause gives one
// line. Removing second twice leaves first in place.
TEST_F(VideoPlayerServiceTest, HandlersRegisteredTwiceAreToldOnce) {
    service.Register(&first);
    service.Unregister(&second);
    service.Unregister(&second);
    service.Pause(true);
    EXPECT_EQ(journal, (Journal{"first.Paused(none)"}));
}

TEST_F(VideoPlayerServiceTest, OutsideASessionACommandStaysOnTheDevice) {
    // Removes the finder set in SetUp, so the service finds no room client. The provider and
    // handlers must still be called; only the room write is left out, with a log line for Play.
    InstanceLocator<Corvane::Photon::IPhotonService>::Reset();
    Testing::LogCapture logs;
    service.SetVideoPlayerProvider(&provider);
    provider.loaded = true;
    service.Play(false);
    service.Seek(1000, false);
    EXPECT_EQ(journal, (Journal{"provider.Play", "first.Playing(provider)", "second.Playing(provider)",
                                "provider.Seek(1000)"}));
    EXPECT_TRUE(
        logs.Contains("VideoPlayerService | Play is not written to the room: there is no room client."));
    EXPECT_TRUE(RoomWrites().empty());
}

} // namespace
