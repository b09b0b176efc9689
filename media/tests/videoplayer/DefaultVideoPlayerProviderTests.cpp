// The player provider over libVLC, playing clips the tests write: a local
// Y4M file and the same over loopback HTTP.
#include <gtest/gtest.h>

#include "media/tests/videoplayer/ProviderFixture.h"

using namespace VideoTesting;

namespace {

// Adds nothing to the fixture; the derived name gives these tests a suite of their own.
class DefaultVideoPlayerProviderTest : public ProviderFixture {};

TEST_F(DefaultVideoPlayerProviderTest, MakesItsPlayerActiveAndKeepsItAcrossSceneLoads) {
    EXPECT_EQ(service->ActiveVideoPlayerProvider(), provider);
    auto* object = provider->MediaPlayer()->gameObject();
    // The player's object lives in the scene that loading another scene leaves alone, so playback
    // outlasts a scene change.
    EXPECT_EQ(object->scene(), &Engine::CurrentWorld().DontDestroyOnLoadScene());
    EXPECT_FALSE(service->IsPlaying());
    EXPECT_FALSE(service->IsVideoLoaded());
    EXPECT_EQ(service->CurrentTime(), 0.0f);
    EXPECT_EQ(service->Duration(), 0.0f);
    EXPECT_EQ(provider->FrameTexture(), nullptr);
    EXPECT_EQ(provider->FrameSize(), Engine::Vector2(0, 0));
}

TEST_F(DefaultVideoPlayerProviderTest, PlaysALocalFileToItsEndWithOneVideoReady) {
    // 25 pictures at 25 per second make a clip of one second, long enough to be seen playing
    // before it ends.
    const auto clip = folder.WriteY4m("flat.y4m", 64, 48, 25, 25, 81, 90, 240);
    service->Open(clip.string(), true);
    ExpectPlaysToTheEnd();
}

TEST_F(DefaultVideoPlayerProviderTest, PlaysOverLoopbackHttp) {
    Testing::MediaHttpServer server;
    const auto clip = folder.WriteY4m("flat.y4m", 64, 48, 25, 25, 81, 90, 240);
    server.Answer("/videos/flat.y4m", 200, ReadFile(clip), "video/x-yuv4mpeg");
    service->Open(server.Url("/videos/flat.y4m?Signature=secret#t=0"), true);
    ExpectPlaysToTheEnd();
    // Contains would also match a line that still had the query attached, so the search for its
    // value below is what proves the query was left out.
    EXPECT_TRUE(logs.Contains("DefaultVideoPlayerProvider.Open " + server.Url("/videos/flat.y4m")));
    EXPECT_EQ(logs.Joined().find("secret"), std::string::npos);
}

TEST_F(DefaultVideoPlayerProviderTest, SeeksRatesAndRewinds) {
    const auto clip = folder.WriteY4m("long.y4m", 64, 48, 250, 25, 81, 90, 240);
    service->Open(clip.string(), true);
    ASSERT_TRUE(Until([&] { return service->IsVideoLoaded(); })) << logs.Joined();
    // 250 pictures at 25 per second last 10 s, which is 10000 in the milliseconds the service
    // reports.
    EXPECT_NEAR(service->Duration(), 10000.0f, 100.0f);
    service->Seek(6000, true);
    // A seek takes effect some frames later, so the time is polled. The upper bound of 9000 then
    // tells a landing near 6000 from a clip that simply ran on to its end at 10000.
    ASSERT_TRUE(Until([&] { return service->CurrentTime() >= 6000.0f; })) << service->CurrentTime();
    EXPECT_LT(service->CurrentTime(), 9000.0f);

    auto* control = provider->MediaPlayer()->Control();
    service->FastForward(true);
    EXPECT_EQ(control->GetPlaybackRate(), 2.0f);
    // Rewind does two things here: it puts the rate back from 2 to 1 and jumps towards the start.
    // The time was at least 6000 before, so a value below 3000 can only come from the jump.
    service->Rewind(true);
    EXPECT_EQ(control->GetPlaybackRate(), 1.0f);
    ASSERT_TRUE(Until([&] { return service->CurrentTime() < 3000.0f; })) << service->CurrentTime();
    EXPECT_TRUE(service->IsPlaying());

    service->Pause(true);
    EXPECT_TRUE(service->IsPaused());
    service->Play(true);
    EXPECT_TRUE(service->IsPlaying());
    service->Stop(true);
    EXPECT_FALSE(service->IsVideoLoaded());
    EXPECT_FALSE(service->IsPlaying());
    EXPECT_EQ(service->CurrentTime(), 0.0f);
    // Seeking, changing the rate, pausing and stopping raised no further notification; the single
    // entry dates from the load.
    EXPECT_EQ(journal, (Journal{"windows.Ready(64x48)"}));
}

TEST_F(DefaultVideoPlayerProviderTest, ASecondOpenBeforeTheVideoIsReadyRaisesOneNotification) {
    const auto first = folder.WriteY4m("first.y4m", 32, 32, 25, 25, 81, 90, 240);
    const auto second = folder.WriteY4m("second.y4m", 64, 48, 25, 25, 81, 90, 240);
    service->Open(first.string(), true);
    // No frame runs between the two calls. The clips differ in size so that the journal tells them
    // apart: a notification for the first would read 32x32, and the helper accepts exactly one
    // entry, of 64x48.
    service->Open(second.string(), true);
    ExpectPlaysToTheEnd();
}

TEST_F(DefaultVideoPlayerProviderTest, AMediaTheLibraryRefusesLogsOneErrorAndRaisesNoVideoReady) {
    service->Open((folder.path() / "missing.mp4").string(), true);
    ASSERT_TRUE(Until([&] { return Seen(MediaPlayerEventType::Error); })) << logs.Joined();
    // Thirty more frames give a repeated error or a late ready notification time to show up before
    // the counts are checked.
    driver.Step(30);
    EXPECT_EQ(logs.Lines(Engine::LogLevel::Error).size(), 1u) << logs.Joined();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(service->IsVideoLoaded());
    service->Seek(1000, false); // not loaded: nothing, not even a room write
}

TEST_F(DefaultVideoPlayerProviderTest, OpenedPausedItShowsTheFirstPictureAndWaits) {
    const auto clip = folder.WriteY4m("long.y4m", 64, 48, 250, 25, 81, 90, 240);
    service->Open(clip.string(), false);
    ASSERT_TRUE(Until([&] { return service->IsVideoLoaded(); })) << logs.Joined();
    // The notification does not depend on playing: it has come although the clip was opened
    // paused.
    EXPECT_EQ(journal, (Journal{"windows.Ready(64x48)"}));
    // What the video windows show, reached through the service's active provider.
    auto* source =
        dynamic_cast<Corvane::VideoPlayer::IVideoFrameSource*>(service->ActiveVideoPlayerProvider());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->FrameSize(), Engine::Vector2(64, 48));
    ASSERT_TRUE(source->FrameTexture());
    EXPECT_EQ(source->FrameTexture()->width(), 64);
    EXPECT_TRUE(service->IsPaused());
    EXPECT_FALSE(service->IsPlaying());
    service->Play(true);
    ASSERT_TRUE(Until([&] { return service->CurrentTime() > 500.0f; }));
}

} // namespace

namespace {

TEST_F(DefaultVideoPlayerProviderTest, ALoopingPlayerStartsAgainInsteadOfFinishing) {
    // Set before Open, so that the first round already ends under the looping rule.
    provider->MediaPlayer()->loop = true;
    const auto clip = folder.WriteY4m("short.y4m", 64, 48, 10, 25, 81, 90, 240);
    service->Open(clip.string(), true);
    ASSERT_TRUE(Until([&] {
        auto* textures = provider->MediaPlayer()->TextureProducer();
        // One round holds 10 pictures, so a count above 25 takes a third round. The producer may
        // still be null while the clip opens, in which case polling goes on.
        return textures && textures->GetTextureFrameCount() > 25;
    })) << logs.Joined();
    EXPECT_FALSE(Seen(MediaPlayerEventType::FinishedPlaying));
    EXPECT_TRUE(service->IsPlaying());
    EXPECT_EQ(journal, (Journal{"windows.Ready(64x48)"})) << "a new round is no new video";
}

} // namespace
