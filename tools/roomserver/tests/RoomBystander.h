#pragma once
// Two well-behaved members of a room of their own that keep raising events to
// each other while a test's attacker runs, on a thread of their own (their
// clients live and are pumped there): one raises, the other notes how long each
// event took. The test judges those times (Testing::KeptUp).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/room/RoomClient.h"
#include "testing/Timing.h"

namespace RoomTests {

class RoomBystander {
public:
    using Clock = std::chrono::steady_clock;

    // settings: where the server is; the two join room (created by the first).
    RoomBystander(Room::AppSettings settings, std::string room = "bystanders")
        : thread([this, settings = std::move(settings), room = std::move(room)] { Run(settings, room); }) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return ready.has_value(); });
    }
    ~RoomBystander() { Stop(); }
    RoomBystander(const RoomBystander&) = delete;
    RoomBystander& operator=(const RoomBystander&) = delete;

    bool Ready() {
        std::lock_guard lock(mutex);
        return ready.value_or(false);
    }
    // Ends the events; true when both joined, at least one event went and every one arrived.
    bool Stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        if (thread.joinable())
            thread.join();
        return ready.value_or(false) && !lost && delivered > 0;
    }
    const Testing::LatencySamples& Latencies() const { return latencies; }
    int Delivered() const { return delivered; }

private:
    template <typename P> static bool PumpUntil(Room::RoomClient& a, Room::RoomClient& b, P&& done) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (true) {
            a.Service();
            b.Service();
            if (done())
                return true;
            if (Clock::now() > deadline)
                return false;
            b.WaitForIncoming(std::chrono::milliseconds(2));
            a.WaitForIncoming(std::chrono::milliseconds(0));
        }
    }

    void Run(Room::AppSettings settings, const std::string& room) {
        Room::RoomClient sender, receiver;
        auto join = [&](Room::RoomClient& client, const char* user, bool create) {
            auto s = settings;
            s.authUserId = user;
            client.ConnectUsingSettings(s);
            if (!PumpUntil(sender, receiver,
                           [&] { return client.State() == Room::ClientState::ConnectedToMaster; }))
                return false;
            if (create) {
                Room::RoomOptions o;
                o.maxPlayers = 2;
                o.publishUserId = true;
                client.CreateRoom(room, o);
            } else {
                client.JoinRoom(room);
            }
            return PumpUntil(sender, receiver, [&] { return client.InRoom(); });
        };
        const bool joined =
            join(sender, "bystander-sender", true) && join(receiver, "bystander-receiver", false);
        {
            std::lock_guard lock(mutex);
            ready = joined;
        }
        changed.notify_all();
        if (!joined)
            return;
        int sequence = 0;
        int arrived = 0;
        auto sink = receiver.EventReceived.Subscribe([&](const Room::EventData&) { ++arrived; });
        while (true) {
            const auto sent = Clock::now();
            sender.RaiseEvent(7, Room::RoomValue(++sequence), {Room::EventReceivers::Others, true});
            if (!PumpUntil(sender, receiver, [&] { return arrived == sequence; })) {
                lost = true;
                return;
            }
            latencies.Add(Clock::now() - sent);
            ++delivered;
            std::unique_lock lock(mutex);
            if (changed.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopping; }))
                return;
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::optional<bool> ready;
    bool stopping = false;
    std::atomic<bool> lost{false};
    std::atomic<int> delivered{0};
    Testing::LatencySamples latencies;
    std::thread thread;
};

} // namespace RoomTests
