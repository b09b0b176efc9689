/*
 * Gives each test a registry of its own with the real service and provider, and records what they
 * do in two places: journal takes the ready notifications, kinds takes the player's event types.
 * Tests open media through the service and then poll with Until, which pumps frames, because
 * loading and playing advance only over time. MakeHls stands apart from this: it drives a libVLC
 * instance of its own and blocks the calling thread until the cut is finished.
 */
#pragma once
// The player provider under a started registry, with the helpers its tests
// over real media share: a file read whole, an HLS playlist cut by libVLC's
// stream output, and a clip played to its end.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "media/tests/videoplayer/VideoPlayerFakes.h"
#include "media/videoplayer/DefaultVideoPlayerProvider.h"
#include "media/videoplayer/VideoPlayerService.h"
#include "platform/engine/scene/World.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/vlc/MediaPlayerComponent.h"
#include "platform/vlc/Vlc.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/MediaFiles.h"
#include "testing/MediaHttpServer.h"

namespace VideoTesting {

using Corvane::VideoPlayer::DefaultVideoPlayerProvider;
using Corvane::VideoPlayer::VideoPlayerProviderProfile;
using Corvane::VideoPlayer::VideoPlayerService;
using Vlc::MediaPlayerEventType;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Cuts source into one-second H.264 segments and a playlist naming them under
// baseUrl, with libVLC's stream output; returns the playlist's path.
inline std::filesystem::path MakeHls(const std::filesystem::path& source, const std::filesystem::path& folder,
                                     const std::string& baseUrl) {
    auto instance = Vlc::Instance::Create({"--quiet", "--no-lua"});
    if (!instance)
        return {};
    auto media = Vlc::Media::FromPath(*instance, source.string());
    const auto index = folder / "index.m3u8";
    // Doubled braces are literal ones for fmt; {0} is the playlist's path, {1} the address written
    // into it and {2} the folder the segments land in. With baseUrl ending in /hls, the playlist
    // names /hls/seg-1.ts while the file is folder/seg-1.ts. A segment can only start at a key
    // frame, so keyint=25 on a source of 25 pictures per second is what makes seglen=1 possible.
    // delsegs=false and numsegs=0 keep every segment on disk and in the playlist.
    media->AddOption(fmt::format(
        ":sout=#transcode{{vcodec=h264,width=64,height=48,venc=x264{{keyint=25,preset=ultrafast}}}}:"
        "std{{access=livehttp{{seglen=1,"
        "delsegs=false,numsegs=0,index={0},index-url={1}/"
        "seg-#.ts}},mux=ts{{use-key-frames}},dst={2}/seg-#.ts}}",
        index.string(), baseUrl, folder.string()));
    auto player = Vlc::MediaPlayer::Create(*instance);
    struct Done {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    } done;
    // Runs on a libVLC thread, hence the mutex. It captures nothing, so it can serve as a plain
    // callback, and reaches the state through the data pointer.
    auto onEnd = [](const Vlc::Event&, void* data) {
        auto* d = static_cast<Done*>(data);
        std::lock_guard lock(d->mutex);
        d->done = true;
        d->cv.notify_all();
    };
    player->AttachEvent(Vlc::MediaPlayerEndReached, onEnd, &done);
    // An error ends the wait as well, so a failed cut goes straight to the check for the playlist
    // instead of using up the whole minute.
    player->AttachEvent(Vlc::MediaPlayerEncounteredError, onEnd, &done);
    player->SetMedia(*media);
    player->Play();
    {
        std::unique_lock lock(done.mutex);
        // The predicate covers an end that comes before the wait begins, as well as spurious
        // wakeups. After 60 s the function goes on regardless.
        done.cv.wait_for(lock, std::chrono::seconds(60), [&] { return done.done; });
    }
    // The callbacks hold a pointer to done, which was declared after player and would therefore be
    // destroyed before it. Releasing the player here keeps a late event from reaching a dead
    // object.
    player.reset();
    return std::filesystem::exists(index) ? index : std::filesystem::path();
}

class ProviderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        service = registry.RegisterService<VideoPlayerService>();
        provider =
            registry.RegisterDataProvider<DefaultVideoPlayerProvider>(service, VideoPlayerProviderProfile{});
        registry.Start();
        // Registered before a test opens anything, so the journal holds every notification from
        // the first clip on.
        service->Register(&ready);
        ASSERT_NE(provider->MediaPlayer(), nullptr);
        events = provider->MediaPlayer()->Events.Subscribe(
            [this](Vlc::MediaPlayerComponent*, MediaPlayerEventType type, Vlc::MediaPlayerErrorCode) {
                kinds.push_back(static_cast<int>(type));
            });
    }
    void TearDown() override {
        // Disconnected before the teardown, so that events raised while the player goes down no
        // longer reach kinds.
        events.Disconnect();
        registry.Teardown();
        driver.Step();
    }

    bool Until(const std::function<bool()>& pred) { return driver.PumpUntil(pred, 30.0); }
    // Answers for the whole test so far, not for the latest event, since kinds is never cleared.
    bool Seen(MediaPlayerEventType type) const {
        return std::find(kinds.begin(), kinds.end(), static_cast<int>(type)) != kinds.end();
    }
    // Plays an opened clip to its end and checks what a viewer sees: one
    // notification of the picture's size (64 x 48 unless an encoder padded it).
    void ExpectPlaysToTheEnd(int height = 48) {
        const std::string size = fmt::format("windows.Ready(64x{})", height);
        ASSERT_TRUE(Until([&] { return service->IsVideoLoaded(); })) << logs.Joined();
        // Compares the whole journal, so a second notification fails as surely as a wrong size.
        // The same comparison after the end catches one that comes during playback.
        EXPECT_EQ(journal, (Journal{size}));
        EXPECT_TRUE(service->IsPlaying());
        auto* textures = provider->MediaPlayer()->TextureProducer();
        ASSERT_NE(textures->GetTexture(), nullptr);
        EXPECT_EQ(textures->GetTexture()->width(), 64);
        EXPECT_EQ(textures->GetTexture()->height(), height);
        ASSERT_TRUE(Until([&] { return Seen(MediaPlayerEventType::FinishedPlaying); })) << logs.Joined();
        EXPECT_TRUE(Seen(MediaPlayerEventType::ReadyToPlay));
        EXPECT_TRUE(Seen(MediaPlayerEventType::Started));
        EXPECT_TRUE(Seen(MediaPlayerEventType::FirstFrameReady));
        EXPECT_FALSE(service->IsPlaying());
        // Three ready events came; one notification went out.
        EXPECT_EQ(journal, (Journal{size}));
    }

    Testing::LogCapture logs;
    Testing::FrameDriver driver{1.0 / 60.0};
    Testing::TemporaryMediaFolder folder;
    Framework::ServiceRegistry registry;
    VideoPlayerService* service = nullptr;
    DefaultVideoPlayerProvider* provider = nullptr;
    // Has to stay above ready, which is constructed with it.
    Journal journal;
    ReadyHandler ready{journal, "windows", true};
    std::vector<int> kinds;
    Engine::Connection events;
};

} // namespace VideoTesting
