#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "media/VlcPlayer.h"
#include "media/core/Dispatcher.h"
#include "media/core/NuvokConfig.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/scene/GameObject.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/MediaFiles.h"

using namespace Nuvok::VirtualTour;

namespace {

TEST(VlcPlayerSetup, WithoutConfiguredArgumentsTheBuiltInListIsUsed) {
    auto saved = NuvokConfig::get().vlcArgs;
    NuvokConfig::get().vlcArgs.reset();
    EXPECT_EQ(VlcPlayer::InstanceArguments(),
              (std::vector<std::string>{"--no-audio-time-stretch", "-vv", "--audio-resampler", "soxr",
                                        "--avcodec-skip-frame", "2", "--avcodec-skip-idct", "2",
                                        "--avcodec-skiploopfilter", "4", "aout=opensles_android"}));
    NuvokConfig::get().vlcArgs = std::vector<std::string>{"--quiet"};
    EXPECT_EQ(VlcPlayer::InstanceArguments(), (std::vector<std::string>{"--quiet"}));
    NuvokConfig::get().vlcArgs = saved;
}

TEST(VlcPlayerSetup, MediaOptionsAddTheCodecListUnlessOneIsGiven) {
    const std::string codec = ":codec=mediacodec_ndk,mediacodec_jni,all";
    using Options = std::vector<std::string>;
    EXPECT_EQ(VlcPlayer::MediaOptions(std::nullopt),
              (Options{":file-caching=1500", ":network-caching=500", codec}));
    EXPECT_EQ(VlcPlayer::MediaOptions(Options{":network-caching=1000"}),
              (Options{":network-caching=1000", codec}));
    EXPECT_EQ(VlcPlayer::MediaOptions(Options{":CODEC=avcodec", ":x=1"}),
              (Options{":CODEC=avcodec", ":x=1"}));
    EXPECT_EQ(VlcPlayer::MediaOptions(Options{}), (Options{codec}));
}

TEST(VlcPlayerSetup, LocationsAndLoggedUrls) {
    EXPECT_EQ(VlcPlayer::MediaLocation("file:///tmp/my clip .mp4"), "file:///tmp/my%20clip%20.mp4");
    EXPECT_EQ(VlcPlayer::LoggedUrl("https://cdn.example/a.m3u8?Signature=abc&Key-Pair-Id=k"),
              "https://cdn.example/a.m3u8");
    EXPECT_EQ(VlcPlayer::LoggedUrl("rtmp://host/live#frag"), "rtmp://host/live");
    EXPECT_EQ(VlcPlayer::LoggedUrl("file:///tmp/a.mp4"), "file:///tmp/a.mp4");
}

// Real libVLC on files the test writes; its threads deliver, so waits poll
// frames with a generous wall-clock bound.
class VlcPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedArgs = NuvokConfig::get().vlcArgs;
        NuvokConfig::get().vlcArgs = std::vector<std::string>{"--aout=adummy", "--avcodec-hw=none",
                                                              "--no-video-title-show", "--quiet"};
        Dispatcher::Initialize();
        driver.Step();
        object = Engine::GameObject::Create("player");
        player = object->AddComponent<VlcPlayer>();
        driver.Step();
    }
    void TearDown() override {
        if (object)
            Engine::GameObject::DestroyImmediate(object);
        driver.Step();
        NuvokConfig::get().vlcArgs = savedArgs;
    }
    bool Until(const std::function<bool()>& pred) { return driver.PumpUntil(pred, 20.0); }

    std::optional<std::vector<std::string>> savedArgs;
    Testing::LogCapture logs;
    Testing::FrameDriver driver{1.0 / 60.0};
    Testing::TemporaryMediaFolder folder;
    Engine::GameObject* object = nullptr;
    VlcPlayer* player = nullptr;
};

TEST_F(VlcPlayerTest, AClipPlaysIntoOneTextureWithEventsOnTheMainThread) {
    // Limited-range BT.601 blue.
    auto file = folder.WriteY4m("blue.y4m", 64, 32, 25, 25, 41, 240, 110);
    const auto mainThread = std::this_thread::get_id();
    std::vector<bool> paused;
    std::vector<std::shared_ptr<Engine::Texture2D>> frames;
    bool ended = false;
    bool onMain = true;
    auto c1 = player->onPaused.Subscribe([&](bool v) {
        paused.push_back(v);
        onMain = onMain && std::this_thread::get_id() == mainThread;
    });
    auto c2 = player->onFrame.Subscribe([&](auto t) { frames.push_back(t); });
    auto c3 = player->onEndReached.Subscribe([&] { ended = true; });

    ASSERT_TRUE(player->Play(Testing::TemporaryMediaFolder::Location(file)));
    EXPECT_TRUE(
        logs.Has(Engine::LogLevel::Info, "VlcPlayer.Play " + Testing::TemporaryMediaFolder::Location(file)));
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(VlcPlayer::Instance(), player);

    // Playing again while playing changes nothing.
    EXPECT_FALSE(player->Play(std::string("file:///elsewhere.y4m")));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "VlcPlayer.Play SKIP! for debug"));

    ASSERT_TRUE(Until([&] { return !frames.empty() && !paused.empty(); }));
    EXPECT_EQ(paused.back(), false);
    EXPECT_TRUE(onMain);
    ASSERT_EQ(frames.size(), 1u);
    const auto& texture = frames[0];
    EXPECT_EQ(texture->width(), 64);
    EXPECT_EQ(texture->height(), 32);
    EXPECT_EQ(player->videoSize(), std::make_pair(64, 32));
    const auto px = texture->GetPixel(10, 10);
    EXPECT_NEAR(px.r, 0, 10);
    EXPECT_NEAR(px.g, 0, 10);
    EXPECT_NEAR(px.b, 255, 10);

    ASSERT_TRUE(Until([&] { return ended; }));
    // Later pictures went into the same texture: the texture object never changed.
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_GT(texture->updateCount(), 1u);
    EXPECT_EQ(player->nativeTexture(), texture);
}

// The decoder's planes reach the texture as they are, and every picture the
// output received reaches it, the last one before the end too.
TEST_F(VlcPlayerTest, EveryPictureOfAVp8ClipReachesThePlanarTexture) {
#if defined(__SANITIZE_THREAD__)
    // GStreamer encodes the clip in this process, and ThreadSanitizer cannot see
    // GLib's locking (the real-media programs stay out of its run for the same
    // reason); the sanitizer build without it runs this test.
    GTEST_SKIP() << "GStreamer makes the clip, and ThreadSanitizer cannot see GLib's locking";
#endif
    constexpr int kFrames = 60;
    auto file = folder.WriteVp8WebM("blue.webm", 64, 32, kFrames, 30, 0x0000ff);
    bool ended = false;
    std::uint64_t loadedAtEnd = 0, deliveredAtEnd = 0;
    auto c = player->onEndReached.Subscribe([&] {
        ended = true;
        const auto& texture = player->nativeTexture();
        loadedAtEnd = texture ? texture->updateCount() : 0; // one a picture
        deliveredAtEnd = player->FramesDelivered();
    });
    ASSERT_TRUE(player->Play(Testing::TemporaryMediaFolder::Location(file)));
    std::uint64_t lastUpdate = 0, updates = 0;
    // Frames at 72 Hz of wall time: the library's end may come between the
    // last picture and the frame that would take it.
    const auto period = std::chrono::microseconds(13889);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto next = std::chrono::steady_clock::now();
    while (!ended && next < until) {
        next += period;
        for (auto now = std::chrono::steady_clock::now(); now < next; now = std::chrono::steady_clock::now())
            driver.runtime().WaitForPosts(std::chrono::duration<double>(next - now).count());
        driver.Step();
        const auto& texture = player->nativeTexture();
        if (texture && texture->updateCount() != lastUpdate) {
            lastUpdate = texture->updateCount();
            ++updates;
        }
    }
    ASSERT_TRUE(ended);
    const auto& texture = player->nativeTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->format(), Engine::TextureFormat::I420);
    EXPECT_EQ(texture->width(), 64);
    EXPECT_EQ(texture->height(), 32);
    const auto px = texture->GetPixel(20, 10);
    EXPECT_NEAR(px.r, 0, 16);
    EXPECT_NEAR(px.g, 0, 16);
    EXPECT_NEAR(px.b, 255, 16);
    // The library itself may drop a late picture; none that it delivered is lost here.
    EXPECT_GE(player->FramesDelivered(), static_cast<std::uint64_t>(kFrames - 2));
    EXPECT_EQ(updates, player->FramesDelivered());
    // Already when the end is raised: a listener that stops there saw the last picture.
    EXPECT_EQ(loadedAtEnd, deliveredAtEnd);
}

TEST_F(VlcPlayerTest, StopDuringPlayStopTwiceAndPlayAgain) {
    auto file = folder.WriteY4m("grey.y4m", 32, 32, 250, 25, 128, 128, 128);
    std::vector<bool> stopped;
    auto c = player->onStopped.Subscribe([&](bool v) { stopped.push_back(v); });
    ASSERT_TRUE(player->Play(Testing::TemporaryMediaFolder::Location(file)));
    ASSERT_TRUE(Until([&] { return player->nativeTexture() != nullptr; }));
    ASSERT_TRUE(Until([&] { return player->Statistics().decodedVideo > 0; }));
    player->Stop(true);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->Statistics().decodedVideo, 0); // not playing: all zero
    ASSERT_TRUE(Until([&] { return player->stopped(); }));
    player->Stop(true);
    EXPECT_EQ(player->nativeTexture(), nullptr);

    // A second play reuses the instance; stopped is cleared without an event and a new stop still stops.
    ASSERT_TRUE(player->Play(Testing::TemporaryMediaFolder::Location(file)));
    EXPECT_FALSE(player->stopped());
    ASSERT_TRUE(Until([&] { return player->nativeTexture() != nullptr; }));
    player->Stop(false);
    ASSERT_TRUE(Until([&] { return player->stopped(); }));
    driver.Step();
    EXPECT_EQ(stopped, (std::vector<bool>{true, true}));
}

TEST_F(VlcPlayerTest, DestroyingAPlayingPlayerTearsDownInBoundedTime) {
    auto file = folder.WriteY4m("long.y4m", 32, 32, 500, 25, 128, 128, 128);
    bool destroyed = false;
    auto c = player->onDestroy.Subscribe([&] { destroyed = true; });
    ASSERT_TRUE(player->Play(Testing::TemporaryMediaFolder::Location(file)));
    ASSERT_TRUE(Until([&] { return player->nativeTexture() != nullptr; }));
    EXPECT_EQ(VlcPlayer::RegisteredCount(), 1u);
    const auto start = std::chrono::steady_clock::now();
    Engine::GameObject::DestroyImmediate(object);
    object = nullptr;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(VlcPlayer::RegisteredCount(), 0u);
    driver.Step(3); // late hand-overs of the library find no player
}

TEST_F(VlcPlayerTest, AMissingFileGivesTheErrorEvent) {
    bool failed = false;
    auto c = player->onMediaPlayerError.Subscribe([&] { failed = true; });
    ASSERT_TRUE(player->Play(Testing::TemporaryMediaFolder::Location(folder.path() / "missing.y4m")));
    ASSERT_TRUE(Until([&] { return failed; }));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "Media player error!"));
}

TEST_F(VlcPlayerTest, VolumeMuteAndTheLibraryLogReachTheMainThread) {
    auto file = folder.WriteY4m("grey.y4m", 32, 32, 50, 25, 128, 128, 128);
    player->vlcLogLevel = TLogLevel::Debug;
    std::vector<float> volumes;
    std::vector<bool> mutes;
    auto c1 = player->onVolume.Subscribe([&](float v) { volumes.push_back(v); });
    auto c2 = player->onMuted.Subscribe([&](bool v) { mutes.push_back(v); });
    EXPECT_EQ(player->volume(), -1.0f);
    ASSERT_TRUE(player->Play(Testing::TemporaryMediaFolder::Location(file)));
    player->SetVolume(0.5f);
    player->SetVolume(0.5f); // unchanged: ignored
    player->Mute();
    player->Mute();
    player->Unmute();
    EXPECT_EQ(volumes, (std::vector<float>{0.5f}));
    EXPECT_EQ(mutes, (std::vector<bool>{true, false}));
    // Debug-level library lines come through as information lines.
    ASSERT_TRUE(Until([&] {
        for (const auto& line : logs.Lines(Engine::LogLevel::Info))
            if (line.rfind("[VLC] ", 0) == 0)
                return true;
        return false;
    }));
}

TEST_F(VlcPlayerTest, ANullUrlPlaysNothing) {
    EXPECT_FALSE(player->Play(std::nullopt));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "VlcPlayer.Play ERROR - null url"));
    EXPECT_FALSE(player->HasInstance());
}

TEST_F(VlcPlayerTest, DecodedSoundReachesThePcmBufferInOrder) {
    const int rate = Engine::AudioSettings::outputSampleRate();
    constexpr int step = 7;
    player->processAudio = true;
    auto file = folder.WriteWavRamp("ramp.wav", rate, rate * 2, step);
    std::vector<std::chrono::milliseconds> lengths;
    auto c = player->onLength.Subscribe([&](auto l) { lengths.push_back(l); });

    std::vector<float> silence(256, 0.5f);
    EXPECT_EQ(player->GetPCMData(silence, 0, TAudioChannels::Both), 0); // nothing set up yet

    ASSERT_TRUE(player->Play(Testing::TemporaryMediaFolder::Location(file)));
    // A streaming source reads the player's buffer on the engine's audio
    // thread; here a thread of the test renders the engine's blocks by hand.
    std::vector<float> got;
    std::int64_t index = std::numeric_limits<std::int64_t>::min();
    auto* source = object->AddComponent<Engine::AudioSource>();
    source->SetReader([&, p = player](std::span<float> block, int) {
        std::fill(block.begin(), block.end(), 0.0f);
        const auto next = p->GetPCMData(block, index, TAudioChannels::Both);
        if (next > index && index != std::numeric_limits<std::int64_t>::min()) {
            const auto n = static_cast<std::size_t>((next - std::max<std::int64_t>(index, 0)) / 2);
            for (std::size_t i = 0; i < n && i < block.size(); ++i)
                got.push_back(block[i]);
        }
        if (next != 0)
            index = next;
    });
    source->Play();
    auto& engine = driver.runtime().Audio();
    std::thread audio([&] {
        std::vector<float> out(static_cast<std::size_t>(engine.blockFrames() * engine.channels()));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (got.size() < 4096 && std::chrono::steady_clock::now() < until) {
            engine.Render(out);
            std::this_thread::yield();
        }
    });
    ASSERT_TRUE(Until([&] { return !lengths.empty(); }));
    audio.join();
    ASSERT_GE(got.size(), 4096u);
    // Before the first decoded block the buffer holds silence; from there on,
    // stereo pairs are equal and each frame follows the last by the ramp's
    // step (a read that starts later than the last ended may skip ahead).
    // A reader that overtakes a decoder slowed by the machine's load reads
    // silence where nothing was written yet, as a real output would: frames
    // of such an underrun (and the steps into and out of it) say nothing about
    // order and are not counted.
    std::size_t first = 0;
    while (first < got.size() && got[first] == 0.0f)
        ++first;
    ASSERT_LT(first + 2048, got.size());
    int inOrder = 0, frames = 0;
    for (std::size_t i = first + 2; i + 1 < got.size(); i += 2) {
        EXPECT_FLOAT_EQ(got[i], got[i + 1]);
        if (got[i] == 0.0f && (got[i - 2] == 0.0f || (i + 2 < got.size() && got[i + 2] == 0.0f)))
            continue;
        if (got[i - 2] == 0.0f && i >= 4 && got[i - 4] == 0.0f)
            continue;
        ++frames;
        const int a = static_cast<int>(std::lround(got[i - 2] * 32767.0f));
        const int b = static_cast<int>(std::lround(got[i] * 32767.0f));
        if (b - a == step || (a > 32000 && b < -32000))
            ++inOrder;
    }
    EXPECT_GT(frames, 1024);
    EXPECT_GT(inOrder, frames * 9 / 10);

    EXPECT_NEAR(static_cast<double>(lengths.back().count()), 2000.0, 50.0);
    player->SetPlaybackPosition(0.5f);
    ASSERT_TRUE(player->playbackTime().has_value());
    EXPECT_NEAR(static_cast<double>(player->playbackTime()->count()),
                static_cast<double>(lengths.back().count()) / 2.0, 1.0);
}

} // namespace
