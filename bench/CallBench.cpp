// The guide's stream received by one call: frames reaching the texture against the frames
// the sender produced, main-thread time for the hand-over and upload of a frame against a
// plain memcpy of the same bytes, and the CPU the received stream costs. Then what the guide
// costs for each guest it streams to, against its cost for one.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/call/CallFactory.h"
#include "platform/call/FrameProcessor.h"
#include "platform/call/GstMediaEngine.h"
#include "platform/call/NewestFrame.h"
#include "platform/call/WebsocketNetwork.h"
#include "platform/engine/scene/GameObject.h"
#include "testing/FrameDriver.h"
#include "tools/signalserver/Server.h"

extern char** environ;

namespace {

constexpr int Width = 1920;
constexpr int Height = 960;
constexpr int FrameRate = 30;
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

// What the main thread does with a decoded frame: take the newest from the peer's slot,
// hand it to the frame processor with the call's event, and write it into the peer's
// texture (the one copy a frame costs).
void BM_FrameHandOverAndUpload(benchmark::State& state) {
    Testing::FrameDriver driver;
    auto* processor = Engine::GameObject::Create("conference")->AddComponent<Call::FrameProcessor>();
    std::shared_ptr<const Call::VideoFrame> frame =
        Call::VideoFrame::FromI420(Width, Height, std::vector<std::uint8_t>(FrameBytes, 7));
    Call::NewestFrame slot(nullptr);
    Call::CallEventArgs args;
    args.Type = Call::CallEventType::FrameUpdate;
    args.ConnectionId = Call::ConnectionId(1);
    for (auto _ : state) {
        slot.Put(frame); // the decoder's side, a few nanoseconds
        args.Frame = slot.Take();
        processor->ProcessFrame(args);
        processor->LateUpdate();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FrameBytes));
}
BENCHMARK(BM_FrameHandOverAndUpload)->Unit(benchmark::kMicrosecond);

double SecondsOf(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double OwnCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return SecondsOf(usage.ru_utime) + SecondsOf(usage.ru_stime);
}

// User and system time of another process so far.
double CpuSecondsOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) // state ... cmajflt
        fields >> skip;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The guide program (1920x960 at 30 fps and a tone) in a process of its own and one
// spectator guest here, over ICE on 127.0.0.1, for five seconds from a second after the
// first frame. The guest's loop waits on its main-thread runner, which each arriving frame
// wakes, as the application's frame loop does.
void BM_GuideStreamReceived(benchmark::State& state) {
    const bool sending = state.range(0) != 0;
    state.SetLabel(sending ? "guest with a silent microphone" : "spectator");
    for (auto _ : state) {
        SignalServer::Server server;
        server.Start();
        const std::string url = server.Url();
        std::vector<std::string> args{CORVANE_GUIDE_PROGRAM,
                                      "--signal",
                                      url,
                                      "--room",
                                      "bench",
                                      "--ice-address",
                                      "127.0.0.1",
                                      "--width",
                                      std::to_string(Width),
                                      "--height",
                                      std::to_string(Height),
                                      "--fps",
                                      std::to_string(FrameRate)};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t guide = 0;
        if (posix_spawn(&guide, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("corvane-guide did not start");
            return;
        }

        Testing::FrameDriver driver;
        auto runner = driver.runtime().Runner();
        auto* processor = Engine::GameObject::Create("conference")->AddComponent<Call::FrameProcessor>();
        Call::GstMediaSettings settings;
        settings.AudioSource = Call::GstMediaSettings::SilentMicrophone;
        settings.AudioSink = Call::GstMediaSettings::LevelOnlyOutput;
        settings.IceAddresses = {"127.0.0.1"};
        auto engine = Call::GstMediaEngine::Create(settings);
        Call::CallFactory factory([engine] { return engine; });
        factory.Initialize({}, {});
        auto guest =
            factory.CreateCall({url, true, {}, true, 2}, std::make_shared<Call::WebsocketNetwork>(url));
        // A spectator sends nothing; a guest sends its microphone (silent here: no capture
        // device), with echo cancellation and noise suppression, and no picture (no camera).
        Call::MediaConfig media;
        media.Audio = sending;
        media.Video = false;
        media.EchoCancellation = sending;
        media.NoiseSuppression = sending;
        guest->Configure(media);
        auto subscription =
            guest->CallEvent.Subscribe([&](const Call::CallEventArgs& e) { processor->ProcessFrame(e); });
        // One engine frame: wait for a wake-up (a frame) or the next tick at 72 Hz.
        auto frame = [&] {
            runner->WaitForWork(std::chrono::steady_clock::now() + std::chrono::microseconds(13889));
            guest->Update();
            processor->LateUpdate();
        };
        // The guide joins the room first, so the guest's call is the one that offers.
        const auto started = std::chrono::steady_clock::now();
        while (server.Listeners("bench").empty() &&
               std::chrono::steady_clock::now() - started < std::chrono::seconds(20))
            frame();
        guest->Listen("bench");
        while (processor->Uploads() == 0 &&
               std::chrono::steady_clock::now() - started < std::chrono::seconds(30))
            frame();
        // The first second releases what the jitter buffer held while the call came up.
        const auto settle = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - settle < std::chrono::seconds(1))
            frame();
        const auto start = std::chrono::steady_clock::now();
        const double ownStart = OwnCpuSeconds(), guideStart = CpuSecondsOf(guide);
        const std::size_t uploadsStart = processor->Uploads();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
            frame();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double received = static_cast<double>(processor->Uploads() - uploadsStart);
        state.counters["received_fps"] = received / wall;
        state.counters["received_per_sent"] = received / (wall * FrameRate);
        state.counters["cpu_cores_receiver"] = (OwnCpuSeconds() - ownStart) / wall;
        state.counters["cpu_cores_sender"] = (CpuSecondsOf(guide) - guideStart) / wall;
        guest->Dispose();
        kill(guide, SIGTERM);
        int status = 0;
        waitpid(guide, &status, 0);
        server.Stop();
    }
}
BENCHMARK(BM_GuideStreamReceived)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The guide's resident memory, MiB.
double ResidentMiBOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// What the guide program costs with 1, 2, 5 and 10 spectator guests here, each over ICE on
// 127.0.0.1 with an engine of its own, measured for five seconds once every guest has a
// picture. The run with one guest is the baseline: each further run also reports what every
// guest beyond the first added to the guide's CPU and memory.
void BM_GuideCostPerGuest(benchmark::State& state) {
    static double baselineCores = 0, baselineMiB = 0;
    const int guests = static_cast<int>(state.range(0));
    for (auto _ : state) {
        SignalServer::Server server;
        server.Start();
        const std::string url = server.Url();
        std::vector<std::string> args{CORVANE_GUIDE_PROGRAM,
                                      "--signal",
                                      url,
                                      "--room",
                                      "cost",
                                      "--ice-address",
                                      "127.0.0.1",
                                      "--width",
                                      std::to_string(Width),
                                      "--height",
                                      std::to_string(Height),
                                      "--fps",
                                      std::to_string(FrameRate)};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t guide = 0;
        if (posix_spawn(&guide, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("corvane-guide did not start");
            return;
        }
        struct Guest {
            std::unique_ptr<Call::ICall> call;
            Engine::Connection subscription;
            std::size_t frames = 0;
        };
        std::vector<std::unique_ptr<Guest>> members;
        Call::GstMediaSettings settings;
        settings.AudioSource = Call::GstMediaSettings::SilentMicrophone;
        settings.AudioSink = Call::GstMediaSettings::LevelOnlyOutput;
        settings.IceAddresses = {"127.0.0.1"};
        Call::MediaConfig spectator;
        spectator.Audio = false;
        spectator.Video = false;
        // One engine frame for every guest: a wake-up (a frame) or the next tick at 72 Hz.
        Testing::FrameDriver driver;
        auto runner = driver.runtime().Runner();
        const auto started = std::chrono::steady_clock::now();
        auto pump = [&] {
            runner->WaitForWork(std::chrono::steady_clock::now() + std::chrono::microseconds(13889));
            for (auto& g : members)
                g->call->Update();
        };
        while (server.Listeners("cost").empty() &&
               std::chrono::steady_clock::now() - started < std::chrono::seconds(20))
            pump();
        for (int i = 0; i < guests; ++i) {
            auto engine = Call::GstMediaEngine::Create(settings);
            Call::CallFactory factory([engine] { return engine; });
            factory.Initialize({}, {});
            auto& g = *members.emplace_back(std::make_unique<Guest>());
            g.call =
                factory.CreateCall({url, true, {}, true, 2}, std::make_shared<Call::WebsocketNetwork>(url));
            g.call->Configure(spectator);
            g.subscription = g.call->CallEvent.Subscribe([&g](const Call::CallEventArgs& e) {
                g.frames += e.Type == Call::CallEventType::FrameUpdate && !e.IsLocalFrame;
            });
            g.call->Listen("cost");
        }
        auto everyoneSees = [&] {
            for (auto& g : members)
                if (g->frames == 0)
                    return false;
            return true;
        };
        while (!everyoneSees() && std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
            pump();
        if (!everyoneSees()) {
            state.SkipWithError("not every guest received the guide's picture");
        } else {
            const auto settle = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - settle < std::chrono::seconds(1))
                pump();
            const auto start = std::chrono::steady_clock::now();
            const double guideStart = CpuSecondsOf(guide);
            while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
                pump();
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double cores = (CpuSecondsOf(guide) - guideStart) / wall;
            const double mib = ResidentMiBOf(guide);
            state.counters["guide_cpu_cores"] = cores;
            state.counters["guide_rss_mib"] = mib;
            if (guests == 1) {
                baselineCores = cores;
                baselineMiB = mib;
            } else if (baselineCores > 0) {
                state.counters["added_cpu_cores_per_guest"] = (cores - baselineCores) / (guests - 1);
                state.counters["added_mib_per_guest"] = (mib - baselineMiB) / (guests - 1);
            }
        }
        for (auto& g : members)
            g->call->Dispose();
        members.clear();
        kill(guide, SIGTERM);
        int status = 0;
        waitpid(guide, &status, 0);
        server.Stop();
    }
}
BENCHMARK(BM_GuideCostPerGuest)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
