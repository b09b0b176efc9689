// The guide's stream received by one call: frames reaching the texture against the frames
// the sender produced, main-thread time for the hand-over and upload of a frame against a
// plain memcpy of the same bytes, and the CPU the stream costs.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "platform/call/CallFactory.h"
#include "platform/call/FrameProcessor.h"
#include "platform/call/WebsocketNetwork.h"
#include "platform/engine/GameObject.h"
#include "testing/FrameDriver.h"
#include "tools/guide/Guide.h"
#include "tools/signalserver/Server.h"

namespace {

constexpr int Width = 1920;
constexpr int Height = 960;
const std::size_t FrameBytes =
    Engine::TextureLayout::Of(Engine::TextureFormat::I420, Width, Height).totalSize;

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<std::uint8_t> from(FrameBytes, 7), to(FrameBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), FrameBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FrameBytes));
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

// What the main thread does with a decoded frame: take it from the call's event and write
// it into the peer's texture.
void BM_FrameHandOverAndUpload(benchmark::State& state) {
    Testing::FrameDriver driver;
    auto* processor = Engine::GameObject::Create("conference")->AddComponent<Call::FrameProcessor>();
    auto frame = Call::VideoFrame::FromI420(Width, Height, std::vector<std::uint8_t>(FrameBytes, 7));
    Call::CallEventArgs args;
    args.Type = Call::CallEventType::FrameUpdate;
    args.ConnectionId = Call::ConnectionId(1);
    args.Frame = frame;
    for (auto _ : state) {
        processor->ProcessFrame(args);
        processor->LateUpdate();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FrameBytes));
}
BENCHMARK(BM_FrameHandOverAndUpload)->Unit(benchmark::kMicrosecond);

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The guide (1920x960 at 30 fps and a tone) and one spectator guest in one process, over
// ICE on 127.0.0.1, for five seconds from a second after the first frame.
void BM_GuideStreamReceived(benchmark::State& state) {
    for (auto _ : state) {
        SignalServer::Server server;
        server.Start();
        Guide::GuideOptions options;
        options.signalingUrl = server.Url();
        options.room = "bench";
        options.iceAddresses = {"127.0.0.1"};
        Guide::GuideHost guide(options);
        guide.Start();

        Testing::FrameDriver driver;
        auto* processor = Engine::GameObject::Create("conference")->AddComponent<Call::FrameProcessor>();
        Call::GstMediaSettings settings;
        settings.AudioSource = Call::GstMediaSettings::SilentMicrophone;
        settings.AudioSink = Call::GstMediaSettings::LevelOnlyOutput;
        settings.IceAddresses = {"127.0.0.1"};
        auto engine = Call::GstMediaEngine::Create(settings);
        Call::CallFactory factory([engine] { return engine; });
        factory.Initialize({}, {});
        auto guest = factory.CreateCall({server.Url(), true, {}, true, 2},
                                        std::make_shared<Call::WebsocketNetwork>(server.Url()));
        Call::MediaConfig spectator;
        spectator.Audio = false;
        spectator.Video = false;
        guest->Configure(spectator);
        auto subscription =
            guest->CallEvent.Subscribe([&](const Call::CallEventArgs& e) { processor->ProcessFrame(e); });
        auto pump = [&] {
            guide.Update();
            guest->Update();
            processor->LateUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
        while (!guide.IsListening())
            pump();
        guest->Listen("bench");
        while (processor->Uploads() == 0)
            pump();
        // The first second releases what the jitter buffer held while the call came up.
        const auto settle = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - settle < std::chrono::seconds(1))
            pump();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        const std::size_t uploadsStart = processor->Uploads();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
            pump();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double received = static_cast<double>(processor->Uploads() - uploadsStart);
        state.counters["received_fps"] = received / wall;
        state.counters["received_per_sent"] = received / (wall * options.frameRate);
        state.counters["cpu_cores_sender_and_receiver"] = (CpuSeconds() - cpuStart) / wall;
        guest->Dispose();
    }
}
BENCHMARK(BM_GuideStreamReceived)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
