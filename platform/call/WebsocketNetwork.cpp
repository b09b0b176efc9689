/*
 * Carries many logical connections, and the listening for a room, over one WebSocket to the
 * signalling server. The socket's handlers only push arrivals into a mailbox; Update drains it,
 * and Apply checks decoded frames against the sets of connecting and open ids before queueing them
 * for Dequeue. Failures found on this side are queued as the same kinds of event, so a caller
 * learns of both in one way. Nothing received takes effect until Update is called, and Dispose
 * ends the object for good.
 */
#include "platform/call/WebsocketNetwork.h"

#include <variant>

#include "platform/call/SignalingFrame.h"
#include "platform/engine/tasks/Mailbox.h"
#include "platform/net/WebSocketClient.h"

namespace Call {

namespace {

// Update takes this out of the mailbox and does nothing with it; no state here depends on the
// socket having opened.
struct Opened {};
struct Received {
    std::string bytes;
};
struct Lost {};
using Arrival = std::variant<Opened, Received, Lost>;

} // namespace

// The socket and what its I/O thread hands over to the main thread.
struct WebsocketNetwork::Link {
    // The socket's handlers hold this by value, so they never reach into the network object from
    // the I/O thread.
    std::shared_ptr<Engine::Mailbox<Arrival>> inbox = std::make_shared<Engine::Mailbox<Arrival>>();
    std::unique_ptr<Net::WebSocketClient> client;
    // True from the call to Connect until a loss is applied or the network is disposed, so it also
    // covers the time while the socket is still opening.
    bool active = false;
};

WebsocketNetwork::WebsocketNetwork(std::string url, WebsocketNetworkSettings settings)
    : url(std::move(url)), settings(std::move(settings)), link(std::make_shared<Link>()),
      nextOutgoing(SignalingFrame::FirstOutgoingId) {}

WebsocketNetwork::~WebsocketNetwork() {
    // Does nothing when the owner has already disposed of the network.
    WebsocketNetwork::Dispose();
}

// Opens the socket on first need and again after a loss, reusing the same client. True means that
// a connect was started, not that it succeeded; a loss is reported later, through Update.
bool WebsocketNetwork::EnsureLink() {
    if (disposed)
        return false;
    if (link->active)
        return true;
    if (!link->client) {
        Net::WebSocketSettings socket;
        socket.caFile = settings.caFile;
        socket.connectTimeout = settings.connectTimeout;
        socket.maxMessageBytes = SignalingFrame::MaxFrameSize;
        link->client = std::make_unique<Net::WebSocketClient>(socket);
    }
    auto inbox = link->inbox;
    Net::WebSocketClient::Handlers handlers;
    handlers.OnOpen = [inbox] { inbox->Push(Opened{}); };
    handlers.OnMessage = [inbox](std::string payload, bool binary) {
        // Frames are binary only, so text messages are dropped here.
        if (binary)
            inbox->Push(Received{std::move(payload)});
    };
    handlers.OnClose = [inbox](const Net::WebSocketClose&) { inbox->Push(Lost{}); };
    link->client->Connect(url, std::move(handlers));
    link->active = true;
    return true;
}

bool WebsocketNetwork::SendFrame(const std::vector<std::uint8_t>& frame) {
    if (!link->active || !link->client)
        return false;
    return link->client->SendBinary(std::string(frame.begin(), frame.end()));
}

void WebsocketNetwork::StartServer(const std::string& address) {
    if (disposed)
        return;
    // A second listen while one stands or is pending fails too, without disturbing the first.
    // EnsureLink comes last so that a refused call opens no socket.
    if (listening || listenPending || address.empty() || !EnsureLink()) {
        events.push_back({NetEventType::ServerInitFailed, ConnectionId::Invalid(), {}});
        return;
    }
    // Stays set until the server's answer reaches Apply, which ignores a ServerInitialized that
    // finds it cleared.
    listenPending = true;
    const std::vector<std::uint8_t> payload(address.begin(), address.end());
    if (!SendFrame(
            SignalingFrame::Encode(NetEventType::ServerInitialized, ConnectionId::Invalid(), payload))) {
        listenPending = false;
        events.push_back({NetEventType::ServerInitFailed, ConnectionId::Invalid(), {}});
    }
}

void WebsocketNetwork::StopServer() {
    if (disposed || (!listening && !listenPending))
        return;
    // The result is not looked at, since the local state is cleared whether or not the server can
    // be told.
    SendFrame(SignalingFrame::Encode(NetEventType::ServerClosed, ConnectionId::Invalid()));
    for (ConnectionId id : connections)
        if (id != serverConnection)
            events.push_back({NetEventType::Disconnected, id, {}});
    connections.clear();
    listening = listenPending = false;
    serverConnection = ConnectionId::Invalid();
}

ConnectionId WebsocketNetwork::Connect(const std::string& address) {
    if (disposed)
        return ConnectionId::Invalid();
    // Outgoing ids stay in their own half of the id space, so the server's never meet them.
    ConnectionId id;
    // One try for each id from 16384 to 32767, which are 16384 in number; after 32767 the counter
    // wraps to 16384. With none free, the invalid id is returned and no event is queued.
    for (int tries = 0; tries < SignalingFrame::FirstOutgoingId; ++tries) {
        ConnectionId candidate(nextOutgoing);
        nextOutgoing = nextOutgoing == INT16_MAX ? SignalingFrame::FirstOutgoingId
                                                 : static_cast<std::int16_t>(nextOutgoing + 1);
        if (connections.count(candidate) == 0 && connecting.count(candidate) == 0) {
            id = candidate;
            break;
        }
    }
    if (!id.IsValid())
        return id;
    const std::vector<std::uint8_t> payload(address.begin(), address.end());
    if (!EnsureLink() || !SendFrame(SignalingFrame::Encode(NetEventType::NewConnection, id, payload))) {
        // The caller still gets the id, so that it can match this event to its attempt.
        events.push_back({NetEventType::ConnectionFailed, id, {}});
        return id;
    }
    connecting.insert(id);
    return id;
}

void WebsocketNetwork::Disconnect(ConnectionId id) {
    if (disposed || id == serverConnection)
        return;
    // Open connections and pending attempts end alike. An id in neither set is ignored, so a
    // repeated call queues no second event.
    if (connections.erase(id) == 0 && connecting.erase(id) == 0)
        return;
    SendFrame(SignalingFrame::Encode(NetEventType::Disconnected, id));
    events.push_back({NetEventType::Disconnected, id, {}});
}

bool WebsocketNetwork::SendData(ConnectionId id, const std::uint8_t* data, std::size_t offset,
                                std::size_t length, bool reliable) {
    if (disposed || connections.count(id) == 0)
        return false;
    if (length > 0 && data == nullptr)
        return false;
    // The header counts towards the limit: 262144 less 3 leaves 262141 bytes of payload.
    if (length > SignalingFrame::MaxFrameSize - SignalingFrame::HeaderSize)
        return false;
    // An empty message may come with null data, so no pointer arithmetic is done for it.
    const std::span<const std::uint8_t> payload =
        length == 0 ? std::span<const std::uint8_t>() : std::span<const std::uint8_t>(data + offset, length);
    return SendFrame(SignalingFrame::Encode(reliable ? NetEventType::ReliableMessageReceived
                                                     : NetEventType::UnreliableMessageReceived,
                                            id, payload));
}

bool WebsocketNetwork::Dequeue(NetworkEvent& event) {
    if (events.empty())
        return false;
    event = std::move(events.front());
    events.pop_front();
    return true;
}

bool WebsocketNetwork::Peek(NetworkEvent& event) {
    if (events.empty())
        return false;
    event = events.front();
    return true;
}

void WebsocketNetwork::Flush() {}

std::size_t WebsocketNetwork::PendingArrivals() const {
    return link->inbox->Size();
}

// Brings the state up to date from one received frame, then queues the event for the caller. A
// case that returns instead of breaking drops the event unseen.
void WebsocketNetwork::Apply(NetworkEvent& event) {
    switch (event.type) {
    case NetEventType::ServerInitialized:
        if (!listenPending)
            return; // an answer to a listen since stopped
        listenPending = false;
        listening = true;
        serverConnection = event.connectionId;
        // Kept among the open connections so that messages under its id pass the check below; the
        // loops that report disconnects skip it.
        connections.insert(event.connectionId);
        break;
    case NetEventType::ServerInitFailed:
        listenPending = false;
        break;
    case NetEventType::ServerClosed:
        if (listening) {
            connections.erase(serverConnection);
            listening = false;
            serverConnection = ConnectionId::Invalid();
        }
        break;
    case NetEventType::NewConnection:
        // Moves an outgoing attempt to the open set; for an incoming connection there is nothing
        // to erase.
        connecting.erase(event.connectionId);
        connections.insert(event.connectionId);
        break;
    case NetEventType::ConnectionFailed:
        if (connecting.erase(event.connectionId) == 0)
            return;
        break;
    case NetEventType::Disconnected:
        // Already reported when this side disconnected.
        if (connections.erase(event.connectionId) == 0 && connecting.erase(event.connectionId) == 0)
            return;
        break;
    case NetEventType::ReliableMessageReceived:
    case NetEventType::UnreliableMessageReceived:
        if (connections.count(event.connectionId) == 0)
            return;
        break;
    default:
        return;
    }
    events.push_back(std::move(event));
}

// Reports the end of all that hung on the socket, attempts as failed and open connections as
// disconnected, before the sets are cleared. Nothing reconnects here: the next StartServer or
// Connect does so through EnsureLink.
void WebsocketNetwork::LinkLost() {
    link->active = false;
    if (listenPending)
        events.push_back({NetEventType::ServerInitFailed, ConnectionId::Invalid(), {}});
    for (ConnectionId id : connecting)
        events.push_back({NetEventType::ConnectionFailed, id, {}});
    for (ConnectionId id : connections)
        if (id != serverConnection)
            events.push_back({NetEventType::Disconnected, id, {}});
    // Queued before serverConnection is reset below, since the event carries its id.
    if (listening)
        events.push_back({NetEventType::ServerClosed, serverConnection, {}});
    connecting.clear();
    connections.clear();
    listenPending = listening = false;
    serverConnection = ConnectionId::Invalid();
}

void WebsocketNetwork::Update() {
    if (disposed)
        return;
    auto inbox = link->inbox;
    for (auto& arrival : inbox->TakeAll()) {
        if (auto* received = std::get_if<Received>(&arrival)) {
            auto event = SignalingFrame::Decode(std::span(
                reinterpret_cast<const std::uint8_t*>(received->bytes.data()), received->bytes.size()));
            // A frame that does not decode is skipped, and the link stays up.
            if (event)
                Apply(*event);
        } else if (std::holds_alternative<Lost>(arrival)) {
            LinkLost();
        }
    }
}

void WebsocketNetwork::Dispose() {
    if (disposed)
        return;
    disposed = true;
    // Closed before the client goes, as the client's thread can still push until it is joined.
    link->inbox->Close();
    // Destroying the client closes the socket and joins its thread; the server then ends
    // this side's connections for the other listeners.
    link->client.reset();
    link->active = false;
    // Events not yet read are discarded, so Dequeue and Peek return false from here on.
    events.clear();
    connections.clear();
    connecting.clear();
    listening = listenPending = false;
}

} // namespace Call
