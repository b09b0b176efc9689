// Video through the VLC player into the engine texture, against libVLC
// decoding alone into a do-nothing memory output, on a generated 3840x1920
// clip of 2 s; and the PCM pull in place against the form that copies the
// whole buffer first.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "media/VlcAudioBuffer.h"
#include "media/VlcPlayer.h"
#include "media/core/Dispatcher.h"
#include "media/core/NuvokConfig.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/vlc/VideoSink.h"
#include "platform/vlc/Vlc.h"
#include "testing/FrameDriver.h"
#include "testing/MediaFiles.h"

using namespace Nuvok::VirtualTour;

namespace {

constexpr int kWidth = 3840, kHeight = 1920, kFps = 15, kSeconds = 2;

const std::vector<std::string> kArgs = {"--aout=adummy", "--avcodec-hw=none", "--no-video-title-show",
                                        "--quiet"};

struct Clip {
    Testing::TemporaryMediaFolder folder;
    std::string location;
    Clip() {
        location = Testing::TemporaryMediaFolder::Location(
            folder.WriteY4m("clip.y4m", kWidth, kHeight, kFps * kSeconds, kFps, 81, 90, 240));
    }
};

Clip& SharedClip() {
    static Clip clip;
    return clip;
}

// libVLC alone: the same memory output, nobody reading it.
void BM_DecodeOnly(benchmark::State& state) {
    auto& clip = SharedClip();
    for (auto _ : state) {
        auto instance = Vlc::Instance::Create(kArgs);
        auto media = Vlc::Media::FromLocation(*instance, clip.location);
        Vlc::VideoSink sink;
        std::atomic<bool> ended{false};
        {
            auto player = Vlc::MediaPlayer::Create(*instance);
            sink.Attach(*player);
            player->AttachEvent(
                Vlc::MediaPlayerEndReached,
                [](const Vlc::Event&, void* data) { static_cast<std::atomic<bool>*>(data)->store(true); },
                &ended);
            player->SetMedia(*media);
            player->Play();
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!ended.load() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        state.counters["frames_decoded"] = static_cast<double>(sink.FramesDelivered());
        state.counters["frames_in_clip"] = kFps * kSeconds;
    }
}
BENCHMARK(BM_DecodeOnly)->Iterations(1)->Unit(benchmark::kMillisecond);

// Through VlcPlayer: the main thread steps frames as a real-clock loop would;
// each engine frame takes the newest picture into the texture, by move.
void BM_PlayerToTexture(benchmark::State& state) {
    auto& clip = SharedClip();
    Engine::Debug::SetEnabled(false);
    NuvokConfig::get().vlcArgs = kArgs;
    for (auto _ : state) {
        Testing::FrameDriver driver(1.0 / 72.0);
        Dispatcher::Initialize();
        auto* object = Engine::GameObject::Create("player");
        auto* player = object->AddComponent<VlcPlayer>();
        driver.Step();
        bool ended = false;
        auto c = player->onEndReached.Subscribe([&] { ended = true; });
        player->Play(clip.location);
        std::uint64_t lastUpdate = 0, updates = 0;
        double updateSeconds = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!ended && std::chrono::steady_clock::now() < until) {
            driver.runtime().WaitForPosts(0.002);
            const auto t0 = std::chrono::steady_clock::now();
            driver.runtime().Step(0);
            const auto t1 = std::chrono::steady_clock::now();
            const auto& texture = player->nativeTexture();
            if (texture && texture->updateCount() != lastUpdate) {
                lastUpdate = texture->updateCount();
                ++updates;
                updateSeconds += std::chrono::duration<double>(t1 - t0).count();
            }
        }
        state.counters["frames_to_texture"] = static_cast<double>(updates);
        state.counters["frames_decoded"] = static_cast<double>(player->FramesDelivered());
        state.counters["main_ms_per_frame"] =
            updates ? updateSeconds * 1000.0 / static_cast<double>(updates) : 0;
        Engine::GameObject::DestroyImmediate(object);
        driver.Step();
    }
}
BENCHMARK(BM_PlayerToTexture)->Iterations(1)->Unit(benchmark::kMillisecond);

// A full 10 MiB buffer read in blocks of 1024 floats.
struct FullBuffer {
    std::atomic<std::int64_t> now{1'000'000};
    VlcAudioBuffer buffer{[this] { return now.load(); }};
    FullBuffer() {
        buffer.SetOutputRate(48000);
        char format[4];
        unsigned rate = 48000, channels = 2;
        buffer.Setup(format, &rate, &channels);
        std::vector<std::int16_t> second(48000 * 2, 1000);
        for (int i = 0; i < 54; ++i)
            buffer.Play(second.data(), 48000, 1'000'000 + std::int64_t{i} * 1'000'000);
    }
};

void BM_PcmPullInPlace(benchmark::State& state) {
    FullBuffer full;
    std::vector<float> block(1024);
    std::int64_t index = 0;
    for (auto _ : state) {
        index = full.buffer.GetPCMData(block, index % 4'000'000, TAudioChannels::Both);
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["buffer_bytes"] = static_cast<double>(full.buffer.Length());
}
BENCHMARK(BM_PcmPullInPlace);

// The copying form: the whole buffer copied before each read.
void BM_PcmPullCopying(benchmark::State& state) {
    FullBuffer full;
    std::vector<float> block(1024);
    std::vector<std::uint8_t> stream(full.buffer.Length(), 1);
    std::vector<std::uint8_t> copy;
    std::int64_t index = 0;
    for (auto _ : state) {
        copy = stream;
        index = full.buffer.GetPCMData(block, index % 4'000'000, TAudioChannels::Both);
        benchmark::DoNotOptimize(copy.data());
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["buffer_bytes"] = static_cast<double>(stream.size());
}
BENCHMARK(BM_PcmPullCopying);

} // namespace

BENCHMARK_MAIN();
