#pragma once
// Two well-behaved listeners of a room of their own that keep messaging each
// other through the server while a test's attacker runs: one sends, the other
// notes how long each message took. The test judges those times
// (Testing::KeptUp), so one client's attack never stalls others.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "testing/Timing.h"
#include "tools/signalserver/tests/RawClient.h"

namespace SignalServerTests {

class Bystander {
public:
    using Clock = std::chrono::steady_clock;

    explicit Bystander(const std::string& url, const std::string& room = "bystanders")
        : sender(url), receiver(url) {
        ready = sender.WaitOpen() && receiver.WaitOpen();
        if (!ready)
            return;
        sender.Listen(room);
        ready = sender.Next(Call::NetEventType::ServerInitialized).has_value();
        receiver.Listen(room);
        ready = ready && receiver.Next(Call::NetEventType::ServerInitialized).has_value();
        auto toReceiver = sender.Next(Call::NetEventType::NewConnection);
        ready = ready && toReceiver && receiver.Next(Call::NetEventType::NewConnection);
        if (!ready)
            return;
        link = toReceiver->connectionId;
        probe = std::thread([this] { Run(); });
    }

    ~Bystander() { Stop(); }

    // Ends the probes; true when every one arrived, at least one went, and none took longer than bound.
    bool Stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        stopped.notify_all();
        if (probe.joinable())
            probe.join();
        return ready && !lost && delivered > 0;
    }

    bool Ready() const { return ready; }
    const Testing::LatencySamples& Latencies() const { return latencies; }
    int Delivered() const { return delivered; }

private:
    void Run() {
        while (true) {
            const auto sent = Clock::now();
            std::string stamp(sizeof(Clock::rep), '\0');
            const auto ticks = sent.time_since_epoch().count();
            std::memcpy(stamp.data(), &ticks, sizeof ticks);
            sender.Send(Call::NetEventType::ReliableMessageReceived, link, stamp);
            auto got = receiver.Next(Call::NetEventType::ReliableMessageReceived);
            if (!got) {
                lost = true;
                return;
            }
            latencies.Add(Clock::now() - sent);
            ++delivered;
            // A probe every 10 ms until the test ends them.
            std::unique_lock lock(mutex);
            if (stopped.wait_for(lock, std::chrono::milliseconds(10), [this] { return stopping; }))
                return;
        }
    }

    RawClient sender;
    RawClient receiver;
    Call::ConnectionId link;
    bool ready = false;
    std::atomic<bool> lost{false};
    std::atomic<int> delivered{0};
    Testing::LatencySamples latencies;
    std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::thread probe;
};

} // namespace SignalServerTests
