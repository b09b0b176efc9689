#pragma once
// The client of the room service's chat: connects to the room server with the
// chat's application id and a user name, subscribes to channels by name,
// publishes texts and keeps each channel's messages as the service lists
// them (the history it sends on subscribing, then every new message, in the
// one order the service gives all subscribers). The sender of a message is
// the name its client connected with, as the service tells it.
//
// Threads: every member belongs to the main thread, as with RoomClient. The
// connection runs on its transport's I/O thread; what arrives waits in a
// mailbox until Service() (once a frame) applies it and raises the events.
// While a runtime runs, debug builds abort a call from another thread.
//
// Ownership: the application owns the client; destroying it ends the
// connection without callbacks.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/base/Event.h"
#include "platform/room/AppSettings.h"
#include "platform/room/RoomClient.h"

namespace Room {

enum class ChatState { Disconnected, Connecting, Connected, Disconnecting };

struct ChatMessage {
    std::string sender;
    std::string text;
    bool operator==(const ChatMessage&) const = default;
};

// One subscribed channel: its name and its messages, oldest first.
struct ChatChannel {
    std::string name;
    std::vector<ChatMessage> messages;
};

struct ChatClientOptions {
    std::chrono::milliseconds connectTimeout{10000};
    // Messages a channel keeps; older ones are dropped first.
    std::size_t messageLimit = 500;
};

class ChatClient {
public:
    explicit ChatClient(ChatClientOptions options = {});
    ~ChatClient();
    ChatClient(const ChatClient&) = delete;
    ChatClient& operator=(const ChatClient&) = delete;

    // Starts connecting to settings' server with settings.appIdChat, as
    // userName; false (nothing started) unless disconnected, with a host, a
    // port and a chat application id.
    bool Connect(const AppSettings& settings, const std::string& userName);
    // Ends the connection; Disconnected follows in a later Service().
    void Disconnect();

    // Each answers whether the request was sent (only while connected).
    bool Subscribe(const std::vector<std::string>& channels);
    bool Unsubscribe(const std::vector<std::string>& channels);
    // False, with a logged error and nothing sent, for a text over
    // Wire::MaxChatMessageBytes or a channel not subscribed.
    bool PublishMessage(const std::string& channel, const std::string& text);

    void Service();
    // Blocks until something was received or the time is up (tests and tools).
    bool WaitForIncoming(std::chrono::milliseconds timeout);

    ChatState State() const { return state; }
    bool CanChat() const { return state == ChatState::Connected; }
    const std::string& UserId() const { return userId; }
    const AppSettings& Settings() const { return settings; }
    DisconnectCause LastDisconnectCause() const { return lastCause; }
    // A subscribed channel, or null.
    const ChatChannel* Channel(const std::string& name) const;
    std::vector<std::string> SubscribedChannels() const;

    Engine::Event<> Connected;
    Engine::Event<DisconnectCause, const std::string&> Disconnected;
    // The channel's history has arrived (Channel(name) lists it).
    Engine::Event<const std::string&> Subscribed;
    Engine::Event<const std::string&> Unsubscribed;
    // One new message on a subscribed channel (already in Channel(name)).
    Engine::Event<const std::string&, const ChatMessage&> MessageReceived;

private:
    struct Inbound;
    struct Shared;
    void Apply(Inbound& item);
    bool Send(const Wire::Message& message);
    void EndConnection(DisconnectCause cause, const std::string& message);
    void Keep(ChatChannel& channel, ChatMessage message);

    ChatClientOptions options;
    ChatState state = ChatState::Disconnected;
    AppSettings settings;
    std::string userId;
    std::map<std::string, ChatChannel> channels;
    DisconnectCause lastCause = DisconnectCause::None;
    std::optional<std::pair<DisconnectCause, std::string>> byeCause;
    std::uint64_t generation = 0;
    std::shared_ptr<Shared> shared;
    std::unique_ptr<detail::Transport> transport;
};

} // namespace Room
