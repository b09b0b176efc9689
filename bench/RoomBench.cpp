// The room under a session's load: 30 members in one room on loopback, each
// pumped at 72 Hz and raising what a guest raises (head poses 101 and 107
// every 48th frame, hand, controller and laser flags 103, 104 and 106 every
// 12th, all unreliable and to everyone) plus one reliable property write a
// second, for 10 s, over each transport.
//
// Reported: the main-thread cost of one Service() of a member with 29 peers
// (mean and 99th percentile), the fan-out latency from RaiseEvent until a
// member that waits on its mailbox has the event (median and 99th
// percentile), and the server's threads' share of one core. Baselines in the
// same run: Service() with nothing received, and one event's latency between
// two members of an otherwise idle room.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/engine/base/Debug.h"
#include "platform/room/RoomClient.h"
#include "tools/common/SelfSignedCertificate.h"
#include "tools/roomserver/RoomServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using Room::RoomValue;

// Loads the room server, run inside this process on loopback, with clients that are pumped by
// hand, and measures service time, latency, loss and server CPU. A Setup starts the server and
// JoinedClient brings members in one after another, index 0 first because it creates the room the
// others join. Senders note a time in a shared log and put a sequence number in the payload; the
// receiver's handler looks that time up to get the latency. Threads must be joined before their
// samples are read or their clients destroyed, and clients go before the Setup they are connected
// to.
constexpr int Members = 30;
constexpr double FrameSeconds = 1.0 / 72.0;
constexpr std::uint8_t HeadCode = 101;

// A server with a fresh certificate, and the settings to reach it.
struct Setup {
    // Builds everything in dependency order: certificate, files, running server, then client
    // settings. Log output is switched off for the process first, since writing it would add to
    // the timings.
    explicit Setup(RoomServer::Protocol protocol) {
        Engine::Debug::SetDefaultSinkEnabled(false);
        auto cert = Tools::SelfSignedCertificate::Generate();
        // The process id keeps concurrent runs apart, but two Setups in one process would share
        // this folder, and the first to be destroyed would delete it for both. They must not
        // overlap in time.
        folder =
            std::filesystem::temp_directory_path() / ("corvane-room-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        cert.WriteTo(folder / "ca.pem", folder / "key.pem");
        RoomServer::ServerOptions options;
        options.certificatePem = cert.certificatePem;
        options.privateKeyPem = cert.privateKeyPem;
        server = std::make_unique<RoomServer::Server>(options);
        server->Start();
        settings.protocol = protocol == RoomServer::Protocol::Udp ? Room::ConnectionProtocol::Udp
                                                                  : Room::ConnectionProtocol::WebSocketSecure;
        settings.appIdRealtime = "local-room-app";
        settings.server = "127.0.0.1";
        // The port has to match the protocol chosen above, as the server has a separate one for
        // each transport.
        settings.port = protocol == RoomServer::Protocol::Udp ? server->UdpPort() : server->WssPort();
        // Clients get the certificate just written as their CA file. It is generated anew for each
        // Setup, so a file kept from an earlier one would not match this server.
        settings.caFile = (folder / "ca.pem").string();
    }
    // Locals declared after a Setup are destroyed before this runs, so clients are gone by the
    // time the server stops.
    ~Setup() {
        server->Stop();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::unique_ptr<RoomServer::Server> server;
    Room::AppSettings settings;
};

// Pumps one client until pred holds (bounded); false on time-out.
template <typename P> bool PumpUntil(Room::RoomClient& client, P&& pred) {
    auto deadline = Clock::now() + std::chrono::seconds(20);
    // One pump before the first test lets a condition that queued messages already satisfy succeed
    // without waiting.
    client.Service();
    while (!pred()) {
        if (Clock::now() > deadline)
            return false;
        // Waiting in slices of 50 ms brings the loop back to the deadline test even when nothing
        // arrives, so a time-out can overshoot 20 s by about one slice.
        client.WaitForIncoming(std::chrono::milliseconds(50));
        client.Service();
    }
    return true;
}

// Connects, waits for the master state, enters the room and waits again; null means one of the two
// waits timed out. The call pumps just the new client, so members that joined earlier are not
// serviced meanwhile.
std::unique_ptr<Room::RoomClient> JoinedClient(const Setup& setup, int index,
                                               const std::string& room = "bench", int maxPlayers = Members) {
    auto client = std::make_unique<Room::RoomClient>();
    // A copy, because the user id differs per member while the Setup's settings are shared by all
    // of them.
    auto settings = setup.settings;
    settings.authUserId = "member-" + std::to_string(index);
    client->ConnectUsingSettings(settings);
    if (!PumpUntil(*client, [&] { return client->State() == Room::ClientState::ConnectedToMaster; }))
        return nullptr;
    if (index == 0) {
        Room::RoomOptions o;
        // Must be at least the number of members that will join. The default is 30, so the busy
        // room passes its own count; with the default, a load of 100 would not fit.
        o.maxPlayers = maxPlayers;
        o.publishUserId = true;
        o.playerTtl = 5000;
        o.emptyRoomTtl = 5000;
        client->CreateRoom(room, o);
    } else {
        client->JoinRoom(room);
    }
    if (!PumpUntil(*client, [&] { return client->InRoom(); }))
        return nullptr;
    return client;
}

// Takes the samples by value so that sorting leaves the caller's order alone. The rank is rounded
// down without interpolation: for 720 samples, p = 0.99 gives 0.99 * 719 = 711.81 and so index
// 711, and p = 1.0 gives index 719, the largest.
double Percentile(std::vector<double> v, double p) {
    // Without this test, size() - 1 would wrap round for an empty vector.
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    return v[i];
}

// Send times of head events, by sender and sequence number.
struct SendLog {
    // Needed because the main thread notes sends for members 0 to 28 while the probe's thread
    // notes its own and looks up everyone's.
    std::mutex mutex;
    std::vector<std::vector<Clock::time_point>> times = std::vector<std::vector<Clock::time_point>>(Members);
    // A time's position in the sender's vector is its sequence number, so there must be exactly
    // one call per head event, in sending order.
    void Note(int sender, Clock::time_point t) {
        std::lock_guard lock(mutex);
        times[sender].push_back(t);
    }
    // Gives nothing for an unknown sender or a sequence number not noted yet, so the caller skips
    // the sample instead of reading out of range.
    std::optional<Clock::time_point> Get(int sender, std::size_t seq) {
        std::lock_guard lock(mutex);
        if (sender < 0 || sender >= Members || seq >= times[sender].size())
            return std::nullopt;
        return times[sender][seq];
    }
};

// One member's traffic for one frame.
void RaiseFrame(Room::RoomClient& client, int index, std::int64_t frame, SendLog& log, int& seq) {
    // All includes the sender, so a member also receives its own events; false asks for unreliable
    // delivery.
    Room::RaiseEventOptions toAll{Room::EventReceivers::All, false};
    // Member 5, for example, sends heads on frames 43, 91 and so on, where frame + 5 is a multiple
    // of 48. At 72 Hz the three branches below run 1.5 times, 6 times and once a second.
    auto phase = frame + index; // members do not all send on the same frame
    if (phase % 48 == 0) {
        std::vector<float> head{static_cast<float>(seq), 1.6f, 0.2f, 0, 0.1f, 0, 0.99f};
        // Noted before the event is raised, so the probe's thread finds the entry however fast the
        // event arrives, and the latency includes the cost of RaiseEvent. The sequence number
        // travels as the first float, exact for numbers this small.
        log.Note(index, Clock::now());
        ++seq;
        client.RaiseEvent(HeadCode, RoomValue(std::move(head)), toAll);
        client.RaiseEvent(107, RoomValue(std::vector<float>{0, 1.6f, 0, 0, 0, 1}), toAll);
    }
    if (phase % 12 == 0) {
        client.RaiseEvent(103, RoomValue(std::vector<bool>{true, false}), toAll);
        client.RaiseEvent(104, RoomValue(std::vector<bool>{false, true}), toAll);
        client.RaiseEvent(106, RoomValue(std::vector<bool>{false, false}), toAll);
    }
    // Each member writes under its own key, and the frame number makes the value different each
    // time.
    if (phase % 72 == 0)
        client.SetRoomProperties({{"member-" + std::to_string(index), RoomValue(static_cast<float>(frame))}});
}

// Two threads share the members: this one drives 0 to 28 frame by frame, and the probe's thread
// alone drives number 29. One iteration covers the joins, the 10 s of traffic and the evaluation.
void BM_RoomUnderSessionLoad(benchmark::State& state) {
    auto protocol = static_cast<RoomServer::Protocol>(state.range(0));
    const double seconds = 10.0;
    for (auto _ : state) {
        Setup setup(protocol);
        std::vector<std::unique_ptr<Room::RoomClient>> clients;
        for (int i = 0; i < Members; ++i) {
            auto c = JoinedClient(setup, i);
            if (!c) {
                state.SkipWithError("a member could not join");
                return;
            }
            clients.push_back(std::move(c));
        }
        // Member 0 is the measured one: pumped once a frame, like the application.
        std::vector<double> serviceMicros;
        std::size_t delivered = 0;
        // What the application does with a pose: read its floats.
        float poseSum = 0;
        // Counts events of any kind, while the sum takes in float payloads. With 30 members
        // raising 21 events a second, 630 a second reach member 0, or 8.75 per frame if none are
        // lost; property updates come on top.
        auto sink = clients[0]->EventReceived.Subscribe([&](const Room::EventData& e) {
            if (auto f = e.payload.Get<std::vector<float>>())
                for (float x : *f)
                    poseSum += x;
            ++delivered;
        });
        auto propSink =
            clients[0]->RoomPropertiesUpdate.Subscribe([&](const Room::RoomValueMap&) { ++delivered; });
        SendLog log;
        std::vector<int> seqs(Members, 0);
        // The last member waits on its mailbox on its own thread and notes arrival times.
        std::vector<double> latencyMs;
        std::atomic<bool> stop{false};
        auto& probe = *clients.back();
        // Latencies are collected without a lock, because the probe's thread fills the vector and
        // the main thread reads it after joining that thread. The probe's own heads count too, as
        // they come back to it.
        auto probeSink = probe.EventReceived.Subscribe([&](const Room::EventData& e) {
            if (e.code != HeadCode)
                return;
            auto f = e.payload.Get<std::vector<float>>();
            if (!f || f->empty())
                return;
            // Sender numbers start at 1 in joining order, and the members joined one at a time by
            // index, so sender 1 is index 0 in the log.
            auto sender = e.sender - 1;
            if (auto sent = log.Get(sender, static_cast<std::size_t>((*f)[0])))
                latencyMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - *sent).count());
        });
        std::thread probeThread([&] {
            auto start = Clock::now();
            std::int64_t frame = 0;
            while (!stop) {
                // Computed from the start rather than from the previous frame, so small delays do
                // not add up.
                auto next = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                        FrameSeconds * static_cast<double>(frame + 1)));
                RaiseFrame(probe, Members - 1, frame, log, seqs[Members - 1]);
                while (!stop && Clock::now() < next) {
                    // The cast drops fractions of a millisecond, so one is added: 13.4 ms left
                    // becomes a wait of 14 ms. Without it the last fraction would give waits of
                    // zero and a busy loop.
                    probe.WaitForIncoming(
                        std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()) +
                        std::chrono::milliseconds(1));
                    probe.Service();
                }
                ++frame;
            }
        });

        // Read after all members have joined, which keeps the cost of connecting out of the CPU
        // share.
        auto cpuBefore = setup.server->CpuTime();
        auto start = Clock::now();
        // 10 s at 72 Hz gives 720 frames, and so 15 head events for each member driven by this
        // loop.
        auto frames = static_cast<std::int64_t>(seconds / FrameSeconds);
        for (std::int64_t frame = 0; frame < frames; ++frame) {
            for (int i = 0; i < Members - 1; ++i)
                RaiseFrame(*clients[i], i, frame, log, seqs[i]);
            // The timer encloses member 0's Service() alone; raising events and servicing the
            // other members stay outside it.
            auto t0 = Clock::now();
            clients[0]->Service();
            serviceMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            for (int i = 1; i < Members - 1; ++i)
                clients[i]->Service();
            // Sleeps to an absolute time, so after a late frame the next ones start at once until
            // the schedule is met again.
            std::this_thread::sleep_until(start +
                                          std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(FrameSeconds * (frame + 1))));
        }
        auto wall = std::chrono::duration<double>(Clock::now() - start).count();
        auto cpu = std::chrono::duration<double>(setup.server->CpuTime() - cpuBefore).count();
        // The probe's thread uses a reference into clients and writes latencyMs and the last entry
        // of seqs, so it has to end before the clients are cleared and the results read.
        stop = true;
        probeThread.join();
        clients.clear();

        std::size_t sentHeads = 0;
        for (int s : seqs)
            sentHeads += static_cast<std::size_t>(s);
        state.counters["service_us_mean"] = std::accumulate(serviceMicros.begin(), serviceMicros.end(), 0.0) /
                                            static_cast<double>(serviceMicros.size());
        state.counters["service_us_p99"] = Percentile(serviceMicros, 0.99);
        state.counters["service_us_max"] = Percentile(serviceMicros, 1.0);
        state.counters["latency_ms_p50"] = Percentile(latencyMs, 0.5);
        state.counters["latency_ms_p99"] = Percentile(latencyMs, 0.99);
        // Compares heads sent by all members with latency samples at the probe: 450 sent and 441
        // sampled gives 2 percent. Heads still on their way when the probe stops count as lost.
        state.counters["head_events_lost_pct"] =
            sentHeads == 0
                ? 0
                : 100.0 * (1.0 - static_cast<double>(latencyMs.size()) / static_cast<double>(sentHeads));
        // Sums the CPU time of the server's threads, so it can exceed 100; 5 s of CPU time over 10
        // s gives 50.
        state.counters["server_cpu_pct"] = 100.0 * cpu / wall;
        state.counters["deliveries_per_service"] =
            static_cast<double>(delivered) / static_cast<double>(frames);
        // Keeps the compiler from dropping the summing loop in the handler, which is part of the
        // measured Service().
        benchmark::DoNotOptimize(poseSum);
    }
}
BENCHMARK(BM_RoomUnderSessionLoad)
    ->ArgName("udp")
    ->Arg(static_cast<int>(RoomServer::Protocol::WebSocketSecure))
    ->Arg(static_cast<int>(RoomServer::Protocol::Udp))
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Baseline: Service() of a member that received nothing.
void BM_ServiceWithNothingReceived(benchmark::State& state) {
    Setup setup(RoomServer::Protocol::Udp);
    auto client = JoinedClient(setup, 0);
    if (!client) {
        state.SkipWithError("could not join");
        return;
    }
    // The client is alone in its room and raises nothing, so this is the bare cost of a pump.
    for (auto _ : state)
        client->Service();
}
BENCHMARK(BM_ServiceWithNothingReceived)->Unit(benchmark::kMicrosecond);

// Baseline: one event from one member to another in an idle room.
void BM_EventLatencyInAnIdleRoom(benchmark::State& state) {
    auto protocol = static_cast<RoomServer::Protocol>(state.range(0));
    Setup setup(protocol);
    auto a = JoinedClient(setup, 0);
    auto b = JoinedClient(setup, 1);
    if (!a || !b) {
        state.SkipWithError("could not join");
        return;
    }
    int received = 0;
    auto sink = b->EventReceived.Subscribe([&](const Room::EventData&) { ++received; });
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // Sent reliably, unlike the load's events, since a lost one would hold the wait below
        // until its 20 s limit.
        a->RaiseEvent(HeadCode, RoomValue(std::vector<float>{0, 1, 2, 3, 4, 5, 6}),
                      {Room::EventReceivers::Others, true});
        // Reading the count after the raise is sound because b is serviced on this same thread, so
        // its handler cannot run before PumpUntil.
        auto before = received;
        PumpUntil(*b, [&] { return received > before; });
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        // Lets the sender handle its own incoming traffic, after the latency sample has been
        // taken.
        a->Service();
    }
    state.counters["latency_ms_p50"] = Percentile(ms, 0.5);
    state.counters["latency_ms_p99"] = Percentile(ms, 0.99);
}
BENCHMARK(BM_EventLatencyInAnIdleRoom)
    ->ArgName("udp")
    ->Arg(static_cast<int>(RoomServer::Protocol::WebSocketSecure))
    ->Arg(static_cast<int>(RoomServer::Protocol::Udp))
    ->Iterations(500)
    ->Unit(benchmark::kMillisecond);

// The busy room: members each raising 20 pose-sized events a second to
// everyone (the sender included, unreliable, as poses travel) for 30 s, over
// each transport; 100 members is the goal's load (198,000 deliveries a second
// besides each one's own), 10 members the baseline of the same run. Members
// are spread over pump threads, each servicing its share as a frame loop
// would, about once a millisecond. Reported: the share of deliveries that
// never arrived (within 10 s of the senders' stop), the latency from
// RaiseEvent to the receiver's Service (median, 99th percentile, largest),
// members dropped, unreliable events the server dropped because too much waited
// for their receiver, and the server's CPU (all its threads) as a share of one core.
struct BusyRoomLog {
    // One flat array with a slot per possible event: with 601 slots per member, event 10 of member
    // 3 is at 3 * 601 + 10 = 1813. It is sized once here, as a vector of atomics cannot grow, and
    // 0 marks a slot not yet sent.
    explicit BusyRoomLog(int members, int perMember)
        : perMember(perMember), sent(static_cast<std::size_t>(members * perMember)) {
        for (auto& t : sent)
            t.store(0, std::memory_order_relaxed);
    }
    // Each slot has a single writer, the sender's pump thread, so an atomic store replaces the
    // lock; the release pairs with the acquire in Get.
    void Note(int sender, int seq, Clock::time_point t) {
        sent[static_cast<std::size_t>(sender * perMember + seq)].store(t.time_since_epoch().count(),
                                                                       std::memory_order_release);
    }
    std::optional<Clock::time_point> Get(int sender, int seq) const {
        // The bound on seq matters by itself: a number past perMember would land in the next
        // member's slots and still be inside the array.
        if (sender < 0 || seq < 0 || seq >= perMember ||
            static_cast<std::size_t>(sender * perMember + seq) >= sent.size())
            return std::nullopt;
        auto ticks = sent[static_cast<std::size_t>(sender * perMember + seq)].load(std::memory_order_acquire);
        if (ticks == 0)
            return std::nullopt;
        return Clock::time_point(Clock::duration(ticks));
    }
    int perMember;
    std::vector<std::atomic<Clock::rep>> sent;
};

void BM_BusyRoom(benchmark::State& state) {
    auto protocol = static_cast<RoomServer::Protocol>(state.range(0));
    const int members = static_cast<int>(state.range(1));
    constexpr double Seconds = 30;
    constexpr int PerSecond = 20;
    constexpr int Threads = 10;
    // 30 s at 20 a second is 600 events, plus one spare slot; the sending loop stops at perMember
    // - 1, so sequence numbers run from 0 to 599.
    const int perMember = static_cast<int>(Seconds * PerSecond) + 1;
    for (auto _ : state) {
        Setup setup(protocol);
        std::vector<std::unique_ptr<Room::RoomClient>> clients;
        for (int i = 0; i < members; ++i) {
            auto c = JoinedClient(setup, i, "busy", members);
            if (!c) {
                state.SkipWithError("a member could not join");
                return;
            }
            clients.push_back(std::move(c));
        }
        BusyRoomLog log(members, perMember);
        std::atomic<std::int64_t> received{0};
        std::atomic<int> dropped{0};
        // Each pump thread fills its own vector, so handlers need no lock; the vectors are merged
        // after the threads have been joined.
        std::vector<std::vector<float>> latencies(Threads);
        std::vector<std::vector<Engine::Connection>> sinks(Threads);
        std::vector<std::unique_ptr<Room::RoomClient>> owned[Threads];
        // Deals members out in turn: member 37 goes to thread 7 at position 3. The pump threads
        // rebuild the index from that position, so both formulas must change together.
        for (int i = 0; i < members; ++i)
            owned[i % Threads].push_back(std::move(clients[static_cast<std::size_t>(i)]));
        clients.clear();
        std::atomic<bool> sending{true};
        std::atomic<bool> draining{true};
        std::atomic<int> sentCount{0};
        auto cpuBefore = setup.server->CpuTime();
        const auto start = Clock::now();
        std::vector<std::thread> pumps;
        for (int t = 0; t < Threads; ++t) {
            pumps.emplace_back([&, t] {
                auto& mine = owned[t];
                auto& lat = latencies[static_cast<std::size_t>(t)];
                // Room for every delivery to this thread's clients, 100 * 601 * 10 = 601,000
                // floats at 100 members, so the vector does not reallocate while latencies are
                // being taken.
                lat.reserve(static_cast<std::size_t>(members) * static_cast<std::size_t>(perMember) *
                            mine.size());
                for (auto& client : mine) {
                    sinks[static_cast<std::size_t>(t)].push_back(
                        client->EventReceived.Subscribe([&](const Room::EventData& e) {
                            auto f = e.payload.Get<std::vector<float>>();
                            if (e.code != HeadCode || !f || f->size() < 2)
                                return;
                            // The payload carries the sender's index and sequence number, so the
                            // lookup does not depend on the room's own numbering.
                            if (auto at = log.Get(static_cast<int>((*f)[0]), static_cast<int>((*f)[1])))
                                lat.push_back(
                                    std::chrono::duration<float, std::milli>(Clock::now() - *at).count());
                            received.fetch_add(1, std::memory_order_relaxed);
                        }));
                    sinks[static_cast<std::size_t>(t)].push_back(client->Disconnected.Subscribe(
                        [&](Room::DisconnectCause, const std::string&) { dropped.fetch_add(1); }));
                }
                std::vector<int> seqs(mine.size(), 0);
                // Runs on after sending has ended, so that events still on their way are received
                // and counted.
                while (draining.load()) {
                    const auto now = Clock::now();
                    for (std::size_t k = 0; k < mine.size(); ++k) {
                        // Undoes the dealing above: thread 7, position 3 gives 3 * 10 + 7 = 37.
                        const int index = static_cast<int>(k) * Threads + t;
                        // Each member sends on its own phase of the 50 ms period.
                        const auto due =
                            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                        (seqs[k] + static_cast<double>(index) / members) / PerSecond));
                        // At most one event per member leaves in a pass, so a member that has
                        // fallen behind catches up over several passes, not in one burst.
                        if (sending.load() && seqs[k] < perMember - 1 && now >= due) {
                            std::vector<float> pose{static_cast<float>(index),
                                                    static_cast<float>(seqs[k]),
                                                    1.6f,
                                                    0.2f,
                                                    0,
                                                    0.1f,
                                                    0.99f};
                            // Must precede the raise: another thread may receive the event at
                            // once, and an empty slot would cost the latency sample.
                            log.Note(index, seqs[k], Clock::now());
                            mine[k]->RaiseEvent(HeadCode, RoomValue(std::move(pose)),
                                                {Room::EventReceivers::All, false});
                            ++seqs[k];
                            sentCount.fetch_add(1, std::memory_order_relaxed);
                        }
                        mine[k]->Service();
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(500));
                }
                // Drops the handlers before the clients are destroyed, so closing the connections
                // at the end is not counted as dropped members.
                sinks[static_cast<std::size_t>(t)].clear();
            });
        }
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Seconds)));
        sending = false;
        const auto stopped = Clock::now();
        // Evaluated anew at each use, because a pump that had already passed the sending test can
        // still add an event. All includes the sender, hence the full member count: 60,000 events
        // to 100 members make 6,000,000 deliveries.
        const auto expected = [&] { return static_cast<std::int64_t>(sentCount.load()) * members; };
        // What is still on its way gets 10 s.
        while (received.load() < expected() && Clock::now() - stopped < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Covers the wait for late events as well, and the CPU time below spans the same period,
        // so the two can be divided.
        const auto wall = std::chrono::duration<double>(Clock::now() - start).count();
        const auto cpu = std::chrono::duration<double>(setup.server->CpuTime() - cpuBefore).count();
        draining = false;
        for (auto& p : pumps)
            p.join();
        // The clients are destroyed here, once no pump thread uses them and while the server still
        // runs.
        for (auto& o : owned)
            o.clear();

        std::vector<double> all;
        for (auto& l : latencies)
            all.insert(all.end(), l.begin(), l.end());
        state.counters["members"] = members;
        // The rate that was asked for, computed from events sent over the 30 s of sending, and not
        // the rate that arrived.
        state.counters["deliveries_per_s"] = static_cast<double>(expected()) / Seconds;
        state.counters["lost_pct"] =
            expected() == 0
                ? 0
                : 100.0 * (1.0 - static_cast<double>(received.load()) / static_cast<double>(expected()));
        state.counters["latency_ms_p50"] = Percentile(all, 0.5);
        state.counters["latency_ms_p99"] = Percentile(all, 0.99);
        state.counters["latency_ms_max"] = Percentile(all, 1.0);
        state.counters["dropped_members"] = dropped.load();
        state.counters["dropped_unreliable"] = static_cast<double>(setup.server->DroppedUnreliableMessages());
        state.counters["server_cpu_pct"] = 100.0 * cpu / wall;
    }
}
// The arguments are read by position: range(0) is the protocol and range(1) the number of members,
// which also sets the room's size.
BENCHMARK(BM_BusyRoom)
    ->ArgNames({"udp", "members"})
    ->Args({static_cast<int>(RoomServer::Protocol::WebSocketSecure), 10})
    ->Args({static_cast<int>(RoomServer::Protocol::WebSocketSecure), 100})
    ->Args({static_cast<int>(RoomServer::Protocol::Udp), 10})
    ->Args({static_cast<int>(RoomServer::Protocol::Udp), 100})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
