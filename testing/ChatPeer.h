#pragma once
// A scripted chat participant for tests: connects through the real chat
// client over a real socket, subscribes to channels and records what the
// chat service tells it.
//
// Threads: main thread (the test's); it pumps its own client, waiting for
// incoming traffic up to a generous bound, never sleeping blindly.
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/room/ChatClient.h"

namespace Testing {

class ChatPeer {
public:
    ChatPeer(std::string userName, Room::AppSettings settings)
        : userName(std::move(userName)), settings(std::move(settings)) {
        subscriptions.push_back(client.Connected.Subscribe([this] { callbacks.push_back("Connected"); }));
        subscriptions.push_back(
            client.Disconnected.Subscribe([this](Room::DisconnectCause cause, const std::string& text) {
                callbacks.push_back("Disconnected");
                disconnects.emplace_back(cause, text);
            }));
        subscriptions.push_back(client.Subscribed.Subscribe(
            [this](const std::string& channel) { callbacks.push_back("Subscribed " + channel); }));
        subscriptions.push_back(
            client.MessageReceived.Subscribe([this](const std::string& channel, const Room::ChatMessage& m) {
                received.emplace_back(channel, m);
            }));
    }
    ~ChatPeer() { subscriptions.clear(); }
    ChatPeer(const ChatPeer&) = delete;
    ChatPeer& operator=(const ChatPeer&) = delete;

    Room::ChatClient& Client() { return client; }

    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds bound = std::chrono::milliseconds(15000)) {
        auto end = std::chrono::steady_clock::now() + bound;
        while (true) {
            client.Service();
            if (done())
                return true;
            auto now = std::chrono::steady_clock::now();
            if (now >= end)
                return false;
            client.WaitForIncoming(std::chrono::duration_cast<std::chrono::milliseconds>(end - now));
        }
    }

    // Connects and waits until connected (or refused).
    bool Connect() {
        if (!client.Connect(settings, userName))
            return false;
        return PumpUntil([&] { return client.CanChat() || !disconnects.empty(); }) && client.CanChat();
    }
    // Connects, subscribes to the channel and waits for its history.
    bool Join(const std::string& channel) {
        if (!client.CanChat() && !Connect())
            return false;
        client.Subscribe({channel});
        return PumpUntil([&] { return client.Channel(channel) != nullptr || !client.CanChat(); }) &&
               client.Channel(channel) != nullptr;
    }
    bool DisconnectAndWait() {
        client.Disconnect();
        return PumpUntil([&] { return client.State() == Room::ChatState::Disconnected; });
    }
    // The texts received on a channel since it was subscribed, as "sender: text".
    std::vector<std::string> Lines(const std::string& channel) const {
        std::vector<std::string> out;
        for (const auto& [name, m] : received)
            if (name == channel)
                out.push_back(m.sender + ": " + m.text);
        return out;
    }

    std::vector<std::string> callbacks;
    std::vector<std::pair<std::string, Room::ChatMessage>> received;
    std::vector<std::pair<Room::DisconnectCause, std::string>> disconnects;

private:
    std::string userName;
    Room::AppSettings settings;
    Room::ChatClient client;
    std::vector<Engine::Connection> subscriptions;
};

} // namespace Testing
