// The guide's stream received by one call: frames reaching the texture against the frames
// the sender produced, main-thread time for the hand-over and upload of a frame against a
// plain memcpy of the same bytes, and the CPU the received stream costs against a plain
// GStreamer pipeline receiving the same picture and tone over RTP, measured first in the
// same run. Then what the guide costs for each guest it streams to, against its cost for one.
#include <algorithm>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gst/gst.h>
#include <memory>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/call/CallFactory.h"
#include "platform/call/FrameProcessor.h"
#include "platform/call/GstMediaEngine.h"
#include "platform/call/NewestFrame.h"
#include "platform/call/WebsocketNetwork.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "testing/FrameDriver.h"
#include "tools/guide/TestPicture.h"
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

// The plain receiver's CPU, cores; the guest's is compared with it.
double& PlainReceiverCores() {
    static double cores = 0;
    return cores;
}

// A UDP port on 127.0.0.1 free a moment ago.
int FreeUdpPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// The guide's picture, painted into each buffer of the plain sender's source.
GstPadProbeReturn PaintTestPicture(GstPad*, GstPadProbeInfo* info, gpointer) {
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE))
        return GST_PAD_PROBE_OK;
    Call::VideoCanvas canvas;
    const std::size_t luma = static_cast<std::size_t>(Width) * Height;
    canvas.Planes[0] = map.data;
    canvas.Planes[1] = map.data + luma;
    canvas.Planes[2] = map.data + luma + luma / 4;
    canvas.Strides[0] = Width;
    canvas.Strides[1] = canvas.Strides[2] = Width / 2;
    canvas.Width = Width;
    canvas.Height = Height;
    if (GST_BUFFER_PTS_IS_VALID(buffer))
        canvas.Seconds = static_cast<double>(GST_BUFFER_PTS(buffer)) / GST_SECOND;
    Guide::TestPicture::Paint(canvas);
    gst_buffer_unmap(buffer, &map);
    return GST_PAD_PROBE_OK;
}

// The plain receiver, run as this program with --plain-rtp-receiver VIDEO AUDIO: the
// picture depacketised, decoded and converted to I420 as the engine does, the tone
// decoded and resampled, both to sinks that drop them.
int RunPlainReceiver(int videoPort, int audioPort) {
    gst_init(nullptr, nullptr);
    const std::string description = fmt::format(
        "udpsrc address=127.0.0.1 port={0} "
        "caps=\"application/x-rtp,media=video,encoding-name=VP8,clock-rate=90000,payload=96\" ! "
        "rtpjitterbuffer latency=200 ! rtpvp8depay ! vp8dec ! videoconvert ! video/x-raw,format=I420 ! "
        "fakesink sync=false "
        "udpsrc address=127.0.0.1 port={1} "
        "caps=\"application/x-rtp,media=audio,encoding-name=OPUS,clock-rate=48000,payload=111\" ! "
        "rtpjitterbuffer latency=200 ! rtpopusdepay ! opusdec ! audioconvert ! audioresample ! "
        "audio/x-raw,rate=48000,channels=2 ! fakesink sync=false",
        videoPort, audioPort);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    if (!pipeline)
        return 1;
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GMainLoop* loop = g_main_loop_new(nullptr, false);
    g_main_loop_run(loop); // until the benchmark ends the process
    return 0;
}

// The same picture (the guide's, 1920x960 at 30 fps, VP8 as the engine encodes it) and tone
// (Opus) over plain RTP on 127.0.0.1, from a sender here to the plain receiver in a process
// of its own, whose CPU is measured for five seconds from a second after its start.
void BM_PlainRtpReceiver(benchmark::State& state) {
    for (auto _ : state) {
        gst_init(nullptr, nullptr);
        const int videoPort = FreeUdpPort(), audioPort = FreeUdpPort();
        std::vector<std::string> args{"/proc/self/exe", "--plain-rtp-receiver", std::to_string(videoPort),
                                      std::to_string(audioPort)};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t receiver = 0;
        if (posix_spawn(&receiver, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("the plain receiver did not start");
            return;
        }
        const std::string description = fmt::format(
            "videotestsrc is-live=true pattern=black ! "
            "video/x-raw,format=I420,width={0},height={1},framerate={2}/1 ! identity name=canvas ! "
            "videoconvert ! queue ! vp8enc deadline=1 cpu-used=8 keyframe-max-dist=60 target-bitrate={5} ! "
            "rtpvp8pay pt=96 ! udpsink host=127.0.0.1 port={3} sync=false "
            "audiotestsrc is-live=true wave=sine freq=440 volume=0.3 ! audioconvert ! audioresample ! "
            "opusenc ! rtpopuspay pt=111 ! udpsink host=127.0.0.1 port={4} sync=false",
            Width, Height, FrameRate, videoPort, audioPort,
            Call::DefaultVideoBitrateKbps(Width, Height, FrameRate) * 1000); // the guide's bitrate
        GError* error = nullptr;
        GstElement* sender = gst_parse_launch(description.c_str(), &error);
        if (!sender) {
            g_clear_error(&error);
            kill(receiver, SIGTERM);
            waitpid(receiver, nullptr, 0);
            state.SkipWithError("the plain sender could not be built");
            return;
        }
        GstElement* canvas = gst_bin_get_by_name(GST_BIN(sender), "canvas");
        GstPad* pad = gst_element_get_static_pad(canvas, "src");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, PaintTestPicture, nullptr, nullptr);
        gst_object_unref(pad);
        gst_object_unref(canvas);
        gst_element_set_state(sender, GST_STATE_PLAYING);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSecondsOf(receiver);
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cores = (CpuSecondsOf(receiver) - cpuStart) / wall;
        PlainReceiverCores() = cores;
        state.counters["cpu_cores_receiver"] = cores;
        gst_element_set_state(sender, GST_STATE_NULL);
        gst_object_unref(sender);
        kill(receiver, SIGTERM);
        waitpid(receiver, nullptr, 0);
    }
}
BENCHMARK(BM_PlainRtpReceiver)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The guide program (1920x960 at 30 fps and a tone) in a process of its own and one guest
// here (a spectator, or a guest that sends its microphone), over ICE on 127.0.0.1, for five
// seconds from a second after the first frame. The guest's loop waits on its main-thread runner, which each
// arriving frame wakes, as the application's frame loop does.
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
        const double cores = (OwnCpuSeconds() - ownStart) / wall;
        state.counters["cpu_cores_receiver"] = cores;
        if (PlainReceiverCores() > 0)
            state.counters["receiver_vs_plain_rtp"] = cores / PlainReceiverCores();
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

// ---- Steady frames while the stream plays ----

// Frame-start intervals of a real-clock loop, in periods.
struct Intervals {
    std::vector<double> periods;
    double Longest() const { return periods.empty() ? 0 : *std::max_element(periods.begin(), periods.end()); }
    double ShareUnder(double limit) const {
        if (periods.empty())
            return 1;
        return static_cast<double>(
                   std::count_if(periods.begin(), periods.end(), [&](double p) { return p < limit; })) /
               static_cast<double>(periods.size());
    }
};

// Drives a guest's call from the engine's loop, as the conference's component does: the call's
// Update each frame, its frames into the processor.
class CallDriver final : public Engine::Component {
public:
    std::string_view TypeName() const override { return "CallDriver"; }
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate)
            onUpdate();
    }
};

// The engine's loop at 90 Hz, with what entering a session does to the media: the engine and
// the call made, configured and listening inside a frame, the guide's picture and tone
// received and written into a texture every frame. Reported: the longest frame while
// entering (until the first picture), then over the measured seconds the mean rate against
// the target and the share of intervals under 1.1 periods. The same loop with nothing to do
// runs first, for a few seconds, as the baseline.
void BM_FramesWhileTheStreamPlays(benchmark::State& state) {
    const double rate = 90;
    const double seconds = static_cast<double>(state.range(0));
    for (auto _ : state) {
        SignalServer::Server server;
        server.Start();
        const std::string url = server.Url();
        std::vector<std::string> args{CORVANE_GUIDE_PROGRAM,
                                      "--signal",
                                      url,
                                      "--room",
                                      "frames",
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

        Engine::RuntimeOptions options;
        options.manualClock = false;
        options.targetFrameRate = rate;
        Engine::Runtime runtime(options);
        using Clock = std::chrono::steady_clock;
        Clock::time_point lastStart{};
        Intervals* into = nullptr;
        Intervals idle, entering, playing;
        auto hook = runtime.ServicesUpdate.Subscribe([&] {
            const auto now = Clock::now();
            if (into && lastStart != Clock::time_point{})
                into->periods.push_back(std::chrono::duration<double>(now - lastStart).count() * rate);
            lastStart = now;
        });

        // The baseline: the same loop with nothing to do.
        into = &idle;
        runtime.Run(-1, 3.0);

        auto* processor = Engine::GameObject::Create("conference")->AddComponent<Call::FrameProcessor>();
        auto* driver = processor->gameObject()->AddComponent<CallDriver>();
        std::shared_ptr<Call::IMediaEngine> engine;
        std::unique_ptr<Call::CallFactory> factory;
        std::unique_ptr<Call::ICall> guest;
        Engine::Connection subscription;
        bool listening = false;
        std::size_t uploadsAtStart = 0;
        Clock::time_point playStart{};
        const auto started = Clock::now();
        driver->onUpdate = [&] {
            if (!guest) {
                // Entering: everything the join does to the media, in one frame's Update.
                into = &entering;
                Call::GstMediaSettings settings;
                settings.AudioSource = Call::GstMediaSettings::SilentMicrophone;
                settings.AudioSink = Call::GstMediaSettings::LevelOnlyOutput;
                settings.IceAddresses = {"127.0.0.1"};
                engine = Call::GstMediaEngine::Create(settings);
                factory = std::make_unique<Call::CallFactory>([engine] { return engine; });
                factory->Initialize({}, {});
                guest = factory->CreateCall({url, true, {}, true, 2},
                                            std::make_shared<Call::WebsocketNetwork>(url));
                Call::MediaConfig media;
                media.Audio = true;
                media.Video = false;
                media.EchoCancellation = true;
                media.NoiseSuppression = true;
                guest->Configure(media);
                subscription = guest->CallEvent.Subscribe(
                    [&](const Call::CallEventArgs& e) { processor->ProcessFrame(e); });
                return;
            }
            guest->Update();
            if (!listening && !server.Listeners("frames").empty()) {
                guest->Listen("frames");
                listening = true;
            }
            if (into == &entering && processor->Uploads() > 0) {
                into = &playing;
                uploadsAtStart = processor->Uploads();
                playStart = Clock::now();
            }
            const auto now = Clock::now();
            if ((into == &playing && now - playStart > std::chrono::duration<double>(seconds)) ||
                (into == &entering && now - started > std::chrono::seconds(30)))
                runtime.Quit();
        };
        runtime.Run();
        hook.Disconnect();
        if (into != &playing) {
            state.SkipWithError("the guide's picture never arrived");
        } else {
            const double wall = std::chrono::duration<double>(Clock::now() - playStart).count();
            state.counters["idle_rate_vs_target"] =
                static_cast<double>(idle.periods.size()) / (3.0 * rate - 1);
            state.counters["idle_share_under_1.1"] = idle.ShareUnder(1.1);
            state.counters["entering_longest_periods"] = entering.Longest();
            state.counters["rate_vs_target"] = static_cast<double>(playing.periods.size()) / (wall * rate);
            state.counters["share_under_1.1"] = playing.ShareUnder(1.1);
            state.counters["longest_periods"] = playing.Longest();
            state.counters["received_fps"] =
                static_cast<double>(processor->Uploads() - uploadsAtStart) / wall;
        }
        subscription.Disconnect();
        if (guest)
            guest->Dispose();
        guest.reset();
        kill(guide, SIGTERM);
        int status = 0;
        waitpid(guide, &status, 0);
        server.Stop();
    }
}
BENCHMARK(BM_FramesWhileTheStreamPlays)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--plain-rtp-receiver")
        return RunPlainReceiver(std::stoi(argv[2]), std::stoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
