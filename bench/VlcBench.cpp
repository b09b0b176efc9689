// Video through the VLC player into the engine texture, against libVLC's own
// player (cvlc with its do-nothing video output) on the same file, run as a
// child process in the same run: a generated 3840x1920 clip of 2 s, raw (Y4M,
// the cost of moving pictures) and VP8 (a decoder's cost as well). Then the
// PCM pull in place against the form that copies the whole buffer first.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "media/VlcAudioBuffer.h"
#include "media/VlcPlayer.h"
#include "media/core/Dispatcher.h"
#include "media/core/NuvokConfig.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/vlc/VideoSink.h"
#include "platform/vlc/Vlc.h"
#include "testing/MediaFiles.h"

using namespace Nuvok::VirtualTour;

namespace {

constexpr int kWidth = 3840, kHeight = 1920, kFps = 15, kSeconds = 2;
enum ClipKind { Raw = 0, Vp8 = 1 };

const std::vector<std::string> kArgs = {"--aout=adummy", "--avcodec-hw=none", "--no-video-title-show",
                                        "--quiet"};

struct Clips {
    Testing::TemporaryMediaFolder folder;
    std::map<int, std::string> locations;
    const std::string& Location(int kind) {
        auto& location = locations[kind];
        if (location.empty())
            location = Testing::TemporaryMediaFolder::Location(
                kind == Raw
                    ? folder.WriteY4m("clip.y4m", kWidth, kHeight, kFps * kSeconds, kFps, 81, 90, 240)
                    : folder.WriteVp8WebM("clip.webm", kWidth, kHeight, kFps * kSeconds, kFps, 0x3060c0));
        return location;
    }
};

Clips& SharedClips() {
    static Clips clips;
    return clips;
}

const char* KindName(int kind) {
    return kind == Raw ? "raw" : "vp8";
}

double SecondsOf(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double OwnCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return SecondsOf(usage.ru_utime) + SecondsOf(usage.ru_stime);
}

// The CPU of libVLC's own player on each clip, measured first in the run.
std::map<int, double>& BaselineCpu() {
    static std::map<int, double> cpu;
    return cpu;
}

// cvlc plays the clip to its end into the dummy video output, as its own
// process; its CPU comes from the kernel's accounting of the child.
void BM_CvlcDummyOutput(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const auto& location = SharedClips().Location(kind);
    state.SetLabel(KindName(kind));
    for (auto _ : state) {
        std::vector<std::string> args{"/usr/bin/cvlc", "--vout=dummy", "--play-and-exit", "--intf=dummy"};
        args.insert(args.end(), kArgs.begin(), kArgs.end());
        args.push_back(location);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // VLC refuses to run as root: the child drops to nobody first.
        const pid_t child = fork();
        if (child == 0) {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(126);
            setenv("HOME", "/tmp", 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (child < 0) {
            state.SkipWithError("cannot start cvlc");
            return;
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("cvlc failed (is vlc-bin installed?)");
            return;
        }
        const double cpu = SecondsOf(usage.ru_utime) + SecondsOf(usage.ru_stime);
        BaselineCpu()[kind] = cpu;
        state.counters["cpu_s"] = cpu;
    }
}
BENCHMARK(BM_CvlcDummyOutput)
    ->Arg(Raw)
    ->Arg(Vp8)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// libVLC alone in this process: the memory output, nobody reading it.
void BM_DecodeOnly(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const auto& location = SharedClips().Location(kind);
    state.SetLabel(KindName(kind));
    for (auto _ : state) {
        const double cpuStart = OwnCpuSeconds();
        auto instance = Vlc::Instance::Create(kArgs);
        auto media = Vlc::Media::FromLocation(*instance, location);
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
        media.reset();
        instance.reset();
        const double cpu = OwnCpuSeconds() - cpuStart;
        state.counters["cpu_s"] = cpu;
        if (BaselineCpu().count(kind))
            state.counters["cpu_vs_cvlc"] = cpu / BaselineCpu()[kind];
        state.counters["frames_decoded"] = static_cast<double>(sink.FramesDelivered());
        state.counters["frames_in_clip"] = kFps * kSeconds;
    }
}
BENCHMARK(BM_DecodeOnly)->Arg(Raw)->Arg(Vp8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Through VlcPlayer in the engine's real-clock frame loop at 72 Hz, as the
// application runs it: each frame takes the newest picture into the texture,
// by move. The CPU counts everything this process does from the player's
// creation to its teardown.
void BM_PlayerToTexture(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const auto& location = SharedClips().Location(kind);
    state.SetLabel(KindName(kind));
    Engine::Debug::SetEnabled(false);
    NuvokConfig::get().vlcArgs = kArgs;
    for (auto _ : state) {
        Engine::RuntimeOptions options;
        options.manualClock = false;
        Engine::Runtime runtime(options);
        Dispatcher::Initialize();
        const double cpuStart = OwnCpuSeconds();
        auto* object = Engine::GameObject::Create("player");
        auto* player = object->AddComponent<VlcPlayer>();
        std::shared_ptr<Engine::Texture2D> texture;
        std::uint64_t loaded = 0, delivered = 0;
        bool ended = false;
        auto c1 = player->onFrame.Subscribe([&](auto t) { texture = t; });
        auto c2 = player->onEndReached.Subscribe([&] {
            loaded = texture ? texture->updateCount() : 0; // one a picture
            delivered = player->FramesDelivered();
            ended = true;
        });
        player->Play(location);
        // The loop runs in slices of a tenth of a second, so that it ends
        // soon after the clip without quitting the application.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!ended && std::chrono::steady_clock::now() < until)
            runtime.Run(-1, 0.1);
        Engine::GameObject::DestroyImmediate(object);
        const double cpu = OwnCpuSeconds() - cpuStart;
        state.counters["cpu_s"] = cpu;
        if (BaselineCpu().count(kind))
            state.counters["cpu_vs_cvlc"] = cpu / BaselineCpu()[kind];
        state.counters["frames_to_texture"] = static_cast<double>(loaded);
        state.counters["frames_decoded"] = static_cast<double>(delivered);
        state.counters["planar"] = texture && texture->format() != Engine::TextureFormat::RGBA32;
    }
}
BENCHMARK(BM_PlayerToTexture)
    ->Arg(Raw)
    ->Arg(Vp8)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
