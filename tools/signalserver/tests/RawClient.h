#pragma once
// A test's own end of the signalling link: the project's WebSocket client
// sending and receiving raw frames, so tests can speak to the server directly,
// broken frames included. Frames wait in a queue the test reads with a time-out.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "platform/call/SignalingFrame.h"
#include "platform/net/WebSocketClient.h"

namespace SignalServerTests {

class RawClient {
public:
    explicit RawClient(const std::string& url) {
        Net::WebSocketClient::Handlers handlers;
        handlers.OnOpen = [this] { Note([this] { open = true; }); };
        handlers.OnMessage = [this](std::string payload, bool binary) {
            auto event = Call::SignalingFrame::Decode(
                std::span(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()));
            Note([&] {
                if (binary && event)
                    frames.push_back(std::move(*event));
            });
        };
        handlers.OnClose = [this](const Net::WebSocketClose&) { Note([this] { closed = true; }); };
        client.Connect(url, std::move(handlers));
    }

    bool WaitOpen() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, Timeout, [this] { return open || closed; }) && open;
    }
    bool WaitClosed() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, Timeout, [this] { return closed; });
    }
    bool IsClosed() {
        std::lock_guard lock(mutex);
        return closed;
    }

    void Send(Call::NetEventType type, Call::ConnectionId id, std::span<const std::uint8_t> payload = {}) {
        auto frame = Call::SignalingFrame::Encode(type, id, payload);
        client.SendBinary(std::string(frame.begin(), frame.end()));
    }
    void Send(Call::NetEventType type, Call::ConnectionId id, const std::string& text) {
        Send(type, id, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    void Listen(const std::string& room) {
        Send(Call::NetEventType::ServerInitialized, Call::ConnectionId(), room);
    }
    void SendRaw(std::string bytes, bool binary = true) {
        if (binary)
            client.SendBinary(std::move(bytes));
        else
            client.SendText(std::move(bytes));
    }

    // The next frame, or none after the time-out.
    std::optional<Call::NetworkEvent> Next() {
        std::unique_lock lock(mutex);
        if (!changed.wait_for(lock, Timeout, [this] { return !frames.empty(); }))
            return std::nullopt;
        auto event = std::move(frames.front());
        frames.pop_front();
        return event;
    }
    // The next frame of the given type; frames of other types before it are dropped.
    std::optional<Call::NetworkEvent> Next(Call::NetEventType type) {
        while (auto event = Next())
            if (event->type == type)
                return event;
        return std::nullopt;
    }

    static constexpr std::chrono::seconds Timeout{10};

private:
    template <typename F> void Note(F&& f) {
        {
            std::lock_guard lock(mutex);
            f();
        }
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Call::NetworkEvent> frames;
    bool open = false;
    bool closed = false;
    // Declared last: destroyed first, so no handler runs on the members above once they go.
    Net::WebSocketClient client;
};

} // namespace SignalServerTests
