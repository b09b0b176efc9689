/*
 * Keeps one connection to the chat service and the channels subscribed over it. Connect checks the
 * settings, starts a transport and gives it callbacks that only put items in a shared inbox; what
 * they report takes effect when Service drains that inbox on the main thread. An opened transport
 * is answered with a Hello, and the Welcome that follows makes the client Connected. Each attempt
 * has its own generation number, by which Service drops items left over from an earlier one.
 */
#include "platform/room/ChatClient.h"

#include <fmt/format.h>

#include "platform/engine/base/Debug.h"
#include "platform/engine/tasks/Mailbox.h"
#include "platform/engine/tasks/MainThread.h"
#include "platform/room/detail/Causes.h"
#include "platform/room/detail/Transport.h"

namespace Room {

namespace {

void CheckThread() {
    ENGINE_CHECK_MAIN_THREAD("Room::ChatClient");
}

// A subscription answer carries the channel's whole history.
constexpr std::size_t MaxIncomingBytes = 4 * 1024 * 1024;

} // namespace

// One transport event on its way to the main thread. Message is filled for the Message kind, cause
// and text for the Closed kind.
struct ChatClient::Inbound {
    enum class Kind { Opened, Message, Closed } kind = Kind::Opened;
    std::uint64_t generation = 0;
    Wire::Message message;
    DisconnectCause cause = DisconnectCause::None;
    std::string text;
};

// Owned by the client, while transport callbacks hold only weak pointers to it. A callback that
// runs after the client is gone finds nothing to lock and does nothing.
struct ChatClient::Shared {
    Engine::Mailbox<Inbound> inbox;
};

ChatClient::ChatClient(ChatClientOptions options) : options(options), shared(std::make_shared<Shared>()) {}

ChatClient::~ChatClient() {
    transport.reset();
    shared->inbox.Close();
}

// True means only that an attempt has started; its outcome comes later through Service. Bad
// settings set lastCause and return false without raising Disconnected, and a client that is not
// fully Disconnected is left as it was.
bool ChatClient::Connect(const AppSettings& newSettings, const std::string& userName) {
    CheckThread();
    if (state != ChatState::Disconnected)
        return false;
    auto host = HostOfServer(newSettings.server);
    if (host.empty() || newSettings.port < 1 || newSettings.port > 65535) {
        Engine::Debug::LogError(
            fmt::format("Chat client: no host and port in the server settings \"{}\" (port {}).",
                        newSettings.server, newSettings.port));
        lastCause = DisconnectCause::InvalidServerAddress;
        return false;
    }
    if (newSettings.appIdChat.empty()) {
        Engine::Debug::LogError("Chat client: no chat application id in the settings.");
        lastCause = DisconnectCause::InvalidAppId;
        return false;
    }
    settings = newSettings;
    userId = userName;
    channels.clear();
    detail::TransportOptions transportOptions{MaxIncomingBytes, options.connectTimeout, settings.caFile};
    transport = settings.protocol == ConnectionProtocol::Udp
                    ? detail::MakeEnetTransport(transportOptions)
                    : detail::MakeWebSocketTransport(transportOptions);
    // Taken before the callbacks are made, since each captures it and stamps it on what it queues.
    auto gen = ++generation;
    byeCause.reset();
    state = ChatState::Connecting;
    std::weak_ptr<Shared> weak = shared;
    detail::TransportHandlers handlers;
    handlers.OnOpen = [weak, gen] {
        if (auto s = weak.lock())
            s->inbox.Push(Inbound{Inbound::Kind::Opened, gen, {}, DisconnectCause::None, {}});
    };
    // A message that cannot be decoded is queued as a Closed item, so it ends the connection with
    // ProtocolError instead of being skipped.
    handlers.OnMessage = [weak, gen](std::string bytes) {
        auto s = weak.lock();
        if (!s)
            return;
        auto decoded = Wire::Decode(bytes);
        if (decoded.message)
            s->inbox.Push(
                Inbound{Inbound::Kind::Message, gen, std::move(*decoded.message), DisconnectCause::None, {}});
        else
            s->inbox.Push(Inbound{Inbound::Kind::Closed,
                                  gen,
                                  {},
                                  DisconnectCause::ProtocolError,
                                  "unreadable message from the chat service: " + decoded.error});
    };
    handlers.OnClose = [weak, gen](detail::TransportEnd end, std::string message) {
        if (auto s = weak.lock())
            s->inbox.Push(Inbound{Inbound::Kind::Closed, gen, {}, detail::CauseOf(end), std::move(message)});
    };
    transport->Connect(host, settings.port, std::move(handlers));
    return true;
}

// Only asks for the end. The state stays Disconnecting until Service meets the transport's Closed
// item, and Disconnected is raised then.
void ChatClient::Disconnect() {
    CheckThread();
    if (state == ChatState::Disconnected || state == ChatState::Disconnecting)
        return;
    state = ChatState::Disconnecting;
    if (transport)
        transport->Disconnect();
}

// True means the message was handed to a transport, not that it arrived.
bool ChatClient::Send(const Wire::Message& message) {
    if (!transport)
        return false;
    transport->Send(Wire::Encode(message), true);
    return true;
}

// Asks for each channel but adds none: a channel exists here once the service's answer has been
// applied, so publishing to it right after this call is refused.
bool ChatClient::Subscribe(const std::vector<std::string>& names) {
    CheckThread();
    if (!CanChat())
        return false;
    for (const auto& name : names) {
        if (name.empty())
            continue;
        Wire::Message m;
        m.op = Wire::Op::ChatSubscribe;
        m.text = name;
        Send(m);
    }
    return true;
}

bool ChatClient::Unsubscribe(const std::vector<std::string>& names) {
    CheckThread();
    if (!CanChat())
        return false;
    for (const auto& name : names) {
        Wire::Message m;
        m.op = Wire::Op::ChatUnsubscribe;
        m.text = name;
        Send(m);
        // The channel goes at once, without waiting for the service. A name that was not
        // subscribed, or is listed twice, is still sent but raises no further event.
        if (channels.erase(name) > 0)
            Unsubscribed(name);
    }
    return true;
}

// The text is not added to the channel here; it shows up there only if the service sends it back
// as a chat message.
bool ChatClient::PublishMessage(const std::string& channel, const std::string& text) {
    CheckThread();
    if (!CanChat())
        return false;
    if (text.size() > Wire::MaxChatMessageBytes) {
        Engine::Debug::LogError(fmt::format(
            "Chat client: a message of {} bytes was not sent to \"{}\": the chat service takes at most {}.",
            text.size(), channel, Wire::MaxChatMessageBytes));
        return false;
    }
    if (!channels.contains(channel)) {
        Engine::Debug::LogError(fmt::format(
            "Chat client: a message was not sent to \"{}\": that channel is not subscribed.", channel));
        return false;
    }
    Wire::Message m;
    m.op = Wire::Op::ChatPublish;
    m.text = channel;
    m.value = text;
    return Send(m);
}

// The pointer refers to the stored channel and must not be kept: unsubscribing, the end of the
// connection or a new Connect removes the channel.
const ChatChannel* ChatClient::Channel(const std::string& name) const {
    CheckThread();
    auto it = channels.find(name);
    return it == channels.end() ? nullptr : &it->second;
}

std::vector<std::string> ChatClient::SubscribedChannels() const {
    CheckThread();
    std::vector<std::string> out;
    for (const auto& [name, channel] : channels)
        out.push_back(name);
    return out;
}

void ChatClient::Service() {
    CheckThread();
    shared->inbox.Drain([this](Inbound&& item) {
        // Compared afresh for each item: when one ends the connection, the generation moves on and
        // the items queued behind it no longer match.
        if (item.generation == generation)
            Apply(item);
    });
}

// Only waits and applies nothing; Service still has to be called afterwards.
bool ChatClient::WaitForIncoming(std::chrono::milliseconds timeout) {
    return shared->inbox.WaitForItems(timeout);
}

// State, cause and channels are settled before Disconnected is raised, so a handler that looks at
// the client sees it already ended.
void ChatClient::EndConnection(DisconnectCause cause, const std::string& message) {
    ++generation;
    transport.reset();
    channels.clear();
    state = ChatState::Disconnected;
    lastCause = cause;
    Disconnected(cause, message);
}

// Drops the oldest messages beyond the limit: with a limit of 3, a fourth message erases one from
// the front.
void ChatClient::Keep(ChatChannel& channel, ChatMessage message) {
    channel.messages.push_back(std::move(message));
    if (channel.messages.size() > options.messageLimit)
        channel.messages.erase(
            channel.messages.begin(),
            channel.messages.begin() +
                static_cast<std::ptrdiff_t>(channel.messages.size() - options.messageLimit));
}

void ChatClient::Apply(Inbound& item) {
    using Kind = Inbound::Kind;
    if (item.kind == Kind::Opened) {
        Wire::Message hello;
        hello.op = Wire::Op::Hello;
        hello.text = settings.appIdChat;
        hello.userId = userId;
        hello.code = Wire::ProtocolVersion;
        Send(hello);
        return;
    }
    if (item.kind == Kind::Closed) {
        // The reason given in a Bye wins over the transport's own, which would only say that the
        // connection ended.
        if (byeCause)
            return EndConnection(byeCause->first, byeCause->second);
        // After Disconnect, whatever way the transport ends counts as the client's doing, except
        // an unreadable message, which keeps its own cause.
        if (state == ChatState::Disconnecting && item.cause != DisconnectCause::ProtocolError)
            return EndConnection(DisconnectCause::DisconnectByClient, item.text);
        return EndConnection(item.cause, item.text);
    }
    auto& m = item.message;
    switch (m.op) {
    case Wire::Op::Welcome:
        // A Welcome that arrives after Disconnect was called must not bring the client back to
        // Connected.
        if (state != ChatState::Connecting)
            return;
        state = ChatState::Connected;
        Connected();
        return;
    case Wire::Op::Bye:
        // Only remembered here; the connection ends when the Closed item arrives.
        byeCause.emplace(detail::CauseOfBye(m.code), m.text);
        return;
    case Wire::Op::ChatSubscribed: {
        if (state != ChatState::Connected)
            return;
        auto& channel = channels[m.text];
        channel.name = m.text;
        // The answer holds the whole history, so a repeated subscription replaces the messages
        // instead of doubling them.
        channel.messages.clear();
        for (const auto& entry : m.args) {
            const auto& pair = *entry.Get<RoomValueArray>();
            Keep(channel, {*pair[0].Get<std::string>(), *pair[1].Get<std::string>()});
        }
        Subscribed(m.text);
        return;
    }
    case Wire::Op::ChatMessage: {
        auto it = channels.find(m.text);
        if (state != ChatState::Connected || it == channels.end())
            return; // a channel left meanwhile
        ChatMessage message{std::move(m.userId), std::move(*std::get_if<std::string>(&m.value.value))};
        // The channel receives a copy, so the message passed to the handler stays valid even if
        // the handler unsubscribes and the channel is erased.
        Keep(it->second, message);
        MessageReceived(m.text, message);
        return;
    }
    default:
        Engine::Debug::LogWarning(
            fmt::format("Chat client: ignored operation {} from the service.", static_cast<int>(m.op)));
        return;
    }
}

} // namespace Room
