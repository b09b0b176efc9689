/*
 * Relays signalling frames between WebSocket clients that meet in named rooms, and lets the
 * embedding program read and send messages of its own. Socket handlers enter through Opened,
 * Message and Gone; HandleFrame changes the client and room tables under one mutex and collects
 * the resulting frames in an Outbox, which Flush sends after the mutex is released. Each side of a
 * connection has its own id for it, so a relayed message gets the receiver's id on the way. State
 * changes raise a version counter that WaitUntil watches. Start publishes the socket to the
 * handlers, and Stop destroys it before clearing the tables.
 */
#include "tools/signalserver/Server.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fmt/format.h>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

#include "platform/call/SignalingFrame.h"
#include "platform/call/Utf16.h"
#include "platform/engine/base/Debug.h"
#include "tools/common/SelfSignedCertificate.h"
#include "tools/common/WebSocketServer.h"

namespace SignalServer {

using Call::ConnectionId;
using Call::NetEventType;
using Frame = std::string;

std::optional<std::string> ReceivedMessage::Text() const {
    return Call::Utf16LE::Decode(bytes);
}

namespace {

// Room names are session ids (at most 256 characters); this leaves room for any UTF-8.
constexpr std::size_t MaxAddressBytes = 1024;
// Messages to the server kept for Received(), at most this many (and maxRecordedBytes).
constexpr std::size_t MaxRecorded = 4096;
// The WebSocket close code for a client that broke the protocol.
constexpr int PolicyViolation = 1008;

// The encoded bytes are copied into a string because that is the form in which the socket is given
// a frame.
Frame MakeFrame(NetEventType type, ConnectionId id, std::span<const std::uint8_t> payload = {}) {
    auto bytes = Call::SignalingFrame::Encode(type, id, payload);
    return Frame(bytes.begin(), bytes.end());
}

} // namespace
struct Server::Impl {
    // The far end of a connection: the other client, and the id that client knows it by. Links
    // exist in mirrored pairs: if a.links[x] is {b, y}, then b.links[y] is {a, x}. Connect and
    // EndLink change both halves under one lock.
    struct Link {
        ClientId peer = 0;
        ConnectionId peerId;
    };
    struct ClientState {
        // Empty unless the client is listening.
        std::string room;
        bool listening = false;
        // The id under which a listening client talks to the server itself. It is not in links, so
        // code that looks for a free id has to check it separately.
        ConnectionId serverConnection;
        // Where the next search in Allocate starts; stays from 0 to FirstOutgoingId - 1.
        std::int16_t nextIncoming = 0;
        // Keyed by this client's own id for the connection. An id is never in links and ended at
        // once.
        std::map<ConnectionId, Link> links;
        // Ids of connections that ended: a late message for one is dropped, not a fault.
        // Their ids are free again, though taken only once no other is.
        std::set<ConnectionId> ended;
    };
    // What a state change sends and closes, carried out after the lock is released.
    struct Outbox {
        // Sent in this order, so a client sees the frames of one change in the order they were
        // queued.
        std::vector<std::pair<ClientId, Frame>> frames;
    };

    explicit Impl(ServerOptions options) : options(std::move(options)) {}

    ServerOptions options;
    std::unique_ptr<Tools::WebSocketServer> socket;
    // The socket as its own thread sees it: handlers may run before Start has stored the
    // socket (a client can connect at once) and while Stop destroys it, so they reach it
    // through this pointer, which is published once made and cleared only after the join.
    std::atomic<Tools::WebSocketServer*> live{nullptr};
    // Guarded by the mutex. Tells Socket() whether a null live pointer means "wait a moment" or
    // "there is no socket".
    bool startingUp = false;
    std::uint16_t port = 0;
    std::string certificateFile;

    // Guards the tables, the recorded messages, the handler and the version. It is not recursive,
    // so neither Flush nor a caller's function may run while it is held.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::map<ClientId, ClientState> clients;
    // Listeners in the order they joined. A room without listeners has no entry, and every id
    // listed is also a key of clients.
    std::map<std::string, std::vector<ClientId>> rooms;
    std::deque<ReceivedMessage> received;
    // The sum of payload and room name sizes over received; each insertion and removal there must
    // adjust it.
    std::size_t recordedBytes = 0;
    std::function<void(const ReceivedMessage&)> onServerMessage;
    ClientId nextClient = 1;
    // Counts state changes, so a waiter never misses one between its check and its wait.
    std::uint64_t version = 0;

    // A long local run keeps only the newest, bounded in count and bytes; tests read far fewer.
    void Record(const ReceivedMessage& message) {
        // The message is added first and the oldest are trimmed after, so a 4097th entry pushes
        // out the first. A message larger than maxRecordedBytes on its own is dropped as well and
        // leaves the queue empty.
        received.push_back(message);
        recordedBytes += message.bytes.size() + message.room.size();
        while (!received.empty() &&
               (received.size() > MaxRecorded || recordedBytes > options.maxRecordedBytes)) {
            recordedBytes -= received.front().bytes.size() + received.front().room.size();
            received.pop_front();
        }
    }

    void Forget(ClientId id) {
        // Adjusting the count inside the predicate works because it runs exactly once for each
        // element.
        std::erase_if(received, [&](const ReceivedMessage& m) {
            if (m.client != id)
                return false;
            recordedBytes -= m.bytes.size() + m.room.size();
            return true;
        });
    }

    void Log(const std::string& line) {
        if (options.log)
            options.log(line);
    }

    // Call without the mutex: this locks it, and Socket() may wait on it. The version goes up even
    // with no frames to send, since the tables may have changed.
    void Flush(Outbox& out) {
        {
            std::lock_guard lock(mutex);
            ++version;
        }
        if (auto* s = Socket())
            for (auto& [client, frame] : out.frames)
                s->Send(client, std::move(frame), true);
        changed.notify_all();
    }

    // An incoming id no live connection of the client uses: one that never ended if there
    // is one (so a late message for an ended connection cannot reach a new one), else the
    // oldest ended one in turn. None when every id is in use.
    static std::optional<ConnectionId> Allocate(ClientState& state) {
        std::optional<ConnectionId> endedOne;
        // Looks at each incoming id once, wrapping round. If FirstOutgoingId were 4 and
        // nextIncoming 3, the order would be 3, 0, 1, 2.
        for (int tries = 0; tries < Call::SignalingFrame::FirstOutgoingId; ++tries) {
            ConnectionId id(state.nextIncoming);
            state.nextIncoming =
                static_cast<std::int16_t>((state.nextIncoming + 1) % Call::SignalingFrame::FirstOutgoingId);
            // Without the second test a peer could get the id of the server connection, and
            // messages for that peer would be taken as messages to the server.
            if (state.links.count(id) != 0 || id == state.serverConnection)
                continue;
            if (state.ended.count(id) == 0)
                return id;
            if (!endedOne)
                endedOne = id;
        }
        // The id is about to be live again, so it must leave ended.
        if (endedOne)
            state.ended.erase(*endedOne);
        return endedOne;
    }

    // False when b has no free incoming id left; nothing changes then.
    bool Connect(ClientId a, ConnectionId aId, ClientId b, Outbox& out) {
        // Needs the mutex held, both clients present (at throws otherwise) and aId unused by a. If
        // client 7 connects with its id X to client 3, which gets id 0, then 7 stores X -> {3, 0}
        // and 3 stores 0 -> {7, X}.
        auto& sa = clients.at(a);
        auto& sb = clients.at(b);
        const auto bId = Allocate(sb);
        if (!bId)
            return false;
        sa.links[aId] = Link{b, *bId};
        sb.links[*bId] = Link{a, aId};
        // The one payload byte gives the two sides different roles: a is sent 1 and offers, b is
        // sent 0 and answers.
        const std::uint8_t offers = 1, answers = 0;
        out.frames.emplace_back(a, MakeFrame(NetEventType::NewConnection, aId, std::span(&offers, 1)));
        out.frames.emplace_back(b, MakeFrame(NetEventType::NewConnection, *bId, std::span(&answers, 1)));
        return true;
    }

    // Does nothing for an unknown id, so both sides may hang up at the same moment. Only the peer
    // is sent Disconnected; the client whose state is passed in is not. The id is taken by value
    // because Unlisten passes the key of the very entry erased here.
    void EndLink(ClientState& state, ConnectionId id, Outbox& out) {
        auto it = state.links.find(id);
        if (it == state.links.end())
            return;
        // Copied, because the erase below destroys the entry.
        const Link link = it->second;
        state.links.erase(it);
        state.ended.insert(id);
        auto peer = clients.find(link.peer);
        if (peer != clients.end()) {
            peer->second.links.erase(link.peerId);
            peer->second.ended.insert(link.peerId);
            out.frames.emplace_back(link.peer, MakeFrame(NetEventType::Disconnected, link.peerId));
        }
    }

    void Unlisten(ClientId id, ClientState& state, Outbox& out) {
        // Takes the first link until none is left, because EndLink erases from the map being
        // walked. This ends all the client's links, including those it opened itself to other
        // rooms.
        while (!state.links.empty())
            EndLink(state, state.links.begin()->first, out);
        if (state.listening) {
            auto& members = rooms[state.room];
            // Keeps the order of the remaining members, which decides who answers the next
            // connect.
            std::erase(members, id);
            if (members.empty())
                rooms.erase(state.room);
            Log(fmt::format("client {} left room {}", id, Engine::EscapeForLog(state.room)));
        }
        state.listening = false;
        state.room.clear();
        state.serverConnection = ConnectionId::Invalid();
    }

    // The socket thread. Returns why the client must be closed, or nothing.
    std::optional<std::string> HandleFrame(ClientId id, std::span<const std::uint8_t> bytes) {
        auto event = Call::SignalingFrame::Decode(bytes);
        if (!event)
            return "malformed frame";
        Outbox out;
        std::optional<std::string> fault;
        std::optional<ReceivedMessage> toServer;
        std::function<void(const ReceivedMessage&)> handler;
        {
            std::lock_guard lock(mutex);
            auto found = clients.find(id);
            if (found == clients.end())
                return std::nullopt; // already closed for an earlier fault
            auto& state = found->second;
            switch (event->type) {
            case NetEventType::ServerInitialized: {
                std::string address(event->data.begin(), event->data.end());
                // A second listen, an empty name or one over 1024 bytes is refused with a reply,
                // and the client stays connected.
                if (state.listening || address.empty() || address.size() > MaxAddressBytes) {
                    out.frames.emplace_back(id,
                                            MakeFrame(NetEventType::ServerInitFailed, event->connectionId));
                    break;
                }
                // Taken before anything is changed, so a refusal leaves the client as it was.
                const auto serverConnection = Allocate(state);
                if (!serverConnection) {
                    Log(fmt::format("client {} cannot listen in room {}: no free connection id", id,
                                    Engine::EscapeForLog(address)));
                    out.frames.emplace_back(id,
                                            MakeFrame(NetEventType::ServerInitFailed, event->connectionId));
                    break;
                }
                state.listening = true;
                state.room = address;
                // Set before the loop below, so that Allocate does not hand the same id to a peer.
                state.serverConnection = *serverConnection;
                // Queued ahead of the NewConnection frames, so the client learns that it is
                // listening before it hears of any peer.
                out.frames.emplace_back(
                    id, MakeFrame(NetEventType::ServerInitialized, state.serverConnection, event->data));
                auto& members = rooms[address];
                // The newcomer is linked to each listener already there and takes the offering
                // side. Unless ids run out, a room is therefore fully meshed: the fourth to join
                // gets three links, six in the room altogether.
                for (ClientId other : members) {
                    const auto own = Allocate(state);
                    if (!own || !Connect(id, *own, other, out))
                        Log(fmt::format(
                            "client {} not connected to client {} in room {}: no free connection id", id,
                            other, Engine::EscapeForLog(address)));
                }
                // Added after the loop, so the newcomer is not linked to itself.
                members.push_back(id);
                Log(fmt::format("client {} listens in room {} ({} listeners)", id,
                                Engine::EscapeForLog(address), members.size()));
                break;
            }
            case NetEventType::ServerClosed:
                if (state.listening) {
                    Unlisten(id, state, out);
                    out.frames.emplace_back(id,
                                            MakeFrame(NetEventType::ServerClosed, ConnectionId::Invalid()));
                }
                break;
            case NetEventType::NewConnection: {
                const ConnectionId wanted = event->connectionId;
                // The client picks the id of a connection it opens, from FirstOutgoingId up.
                // Allocate stays below that, so the two sources cannot collide.
                if (wanted.id < Call::SignalingFrame::FirstOutgoingId || state.links.count(wanted) != 0) {
                    fault = fmt::format("connect with an unusable connection id {}", wanted.id);
                    break;
                }
                std::string address(event->data.begin(), event->data.end());
                auto room = rooms.find(address);
                std::optional<ClientId> target;
                // Picks the longest-standing listener other than the caller: in a room holding 4
                // and 9, client 4 reaches 9 and anyone else reaches 4.
                if (room != rooms.end())
                    for (ClientId other : room->second)
                        if (other != id) {
                            target = other;
                            break;
                        }
                if (!target) {
                    out.frames.emplace_back(id, MakeFrame(NetEventType::ConnectionFailed, wanted));
                    break;
                }
                // A client may use an id of an ended connection again; it must count as live from
                // here, not as ended.
                state.ended.erase(wanted);
                if (!Connect(id, wanted, *target, out)) {
                    // The listener has a connection on every id it has: this one is refused,
                    // and the listener and the room go on.
                    Log(fmt::format(
                        "connect of client {} to room {} refused: client {} has no free connection id", id,
                        Engine::EscapeForLog(address), *target));
                    out.frames.emplace_back(id, MakeFrame(NetEventType::ConnectionFailed, wanted));
                }
                break;
            }
            case NetEventType::Disconnected:
                EndLink(state, event->connectionId, out);
                break;
            case NetEventType::ReliableMessageReceived:
            case NetEventType::UnreliableMessageReceived: {
                const bool reliable = event->type == NetEventType::ReliableMessageReceived;
                if (state.listening && event->connectionId == state.serverConnection) {
                    ReceivedMessage message{id, state.room, std::move(event->data), reliable};
                    Record(message);
                    // The handler gets its own copy, because Record may already have trimmed the
                    // stored one.
                    toServer = std::move(message);
                    // Copied under the lock and called after it is released, so OnServerMessage
                    // can replace it meanwhile and the handler itself can call Send.
                    handler = onServerMessage;
                    break;
                }
                auto link = state.links.find(event->connectionId);
                if (link == state.links.end()) {
                    // A client can still be sending when its peer hangs up, so a message for an
                    // ended id is dropped quietly. An id it never had is a fault.
                    if (state.ended.count(event->connectionId) == 0)
                        fault = fmt::format("message for connection {}, which is not the sender's",
                                            event->connectionId.id);
                    break;
                }
                // Only the id is rewritten; type and payload pass through. With 7's X paired to
                // 3's 0, a message from 7 on X arrives at 3 on 0.
                out.frames.emplace_back(link->second.peer,
                                        MakeFrame(event->type, link->second.peerId, event->data));
                break;
            }
            default:
                fault = fmt::format("unexpected frame type {}", Call::ToString(event->type));
                break;
            }
        }
        // Comes before the handler, so anyone waiting can already see the recorded message while
        // the handler runs.
        Flush(out);
        if (toServer && handler)
            handler(*toServer);
        return fault;
    }

    // Waits out the moment between the socket's first handler and Start storing it; null
    // once stopped. Never called with the mutex held.
    Tools::WebSocketServer* Socket() {
        if (auto* s = live.load())
            return s;
        std::unique_lock lock(mutex);
        // Ends when Start finishes either way: with a socket, or with startingUp false and live
        // still null after a failure.
        changed.wait(lock, [this] { return live.load() != nullptr || !startingUp; });
        return live.load();
    }

    void Opened(ClientId id) {
        {
            std::lock_guard lock(mutex);
            // The lookup alone creates the entry, with no room and no links.
            clients[id];
            ++version;
        }
        Log(fmt::format("client {} connected", id));
        changed.notify_all();
    }

    void Gone(ClientId id, const std::string& reason) {
        Outbox out;
        {
            std::lock_guard lock(mutex);
            auto it = clients.find(id);
            // A client can come here twice, first through Fault and then when its socket reports
            // the close; the second call finds nothing and stops.
            if (it == clients.end())
                return;
            // Must precede the erase: it takes the id out of its room and tells the peers, and no
            // table may name a client that is gone.
            Unlisten(id, it->second, out);
            clients.erase(it);
            Forget(id);
        }
        Log(fmt::format("client {} gone: {}", id, reason));
        Flush(out);
    }

    // A fault: the client is removed at once (its peers learn now) and its socket closed.
    void Fault(ClientId id, const std::string& reason) {
        Log(fmt::format("closing client {}: {}", id, reason));
        Gone(id, reason);
        if (auto* s = Socket())
            s->Close(id, PolicyViolation, reason);
    }

    void Message(ClientId id, const std::string& payload, bool binary) {
        if (!binary)
            return Fault(id, "text frame");
        if (auto fault = HandleFrame(
                id, std::span(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size())))
            Fault(id, *fault);
    }
};

Server::Server(ServerOptions options) : impl(std::make_unique<Impl>(std::move(options))) {}

Server::~Server() {
    // The handlers hold a plain pointer to Impl, so the socket thread has to end before Impl is
    // destroyed.
    Stop();
}

namespace {

Tools::SelfSignedCertificate LoadOrMakeCertificate(const ServerOptions& options,
                                                   std::string& certificateFile) {
    namespace fs = std::filesystem;
    // Either path alone selects this branch, so giving only one is not silently answered with a
    // generated pair.
    if (!options.certificateFile.empty() || !options.keyFile.empty()) {
        certificateFile = options.certificateFile;
        return Tools::SelfSignedCertificate::ReadFrom(options.certificateFile, options.keyFile);
    }
    const fs::path dir = options.dataDir.empty() ? fs::path(".") : fs::path(options.dataDir);
    const fs::path cert = dir / "signalserver-cert.pem";
    const fs::path key = dir / "signalserver-key.pem";
    certificateFile = cert.string();
    if (fs::exists(cert) && fs::exists(key))
        return Tools::SelfSignedCertificate::ReadFrom(cert, key);
    fs::create_directories(dir);
    auto made = Tools::SelfSignedCertificate::Generate();
    made.WriteTo(cert, key);
    return made;
}

} // namespace

std::uint16_t Server::Start() {
    // A repeated call on a running server changes nothing and returns the same port.
    if (impl->socket)
        return impl->port;
    auto& options = impl->options;
    Tools::WebSocketServer::Options socketOptions;
    socketOptions.host = options.host;
    socketOptions.port = options.port;
    socketOptions.maxMessageBytes = options.maxFrameBytes;
    socketOptions.maxQueuedBytes = options.maxSendQueueBytes;
    socketOptions.log = options.log;
    if (options.tls) {
        try {
            socketOptions.tls = LoadOrMakeCertificate(options, impl->certificateFile);
        } catch (const std::exception& e) {
            throw std::runtime_error(fmt::format("cannot load or make the certificate: {}", e.what()));
        }
    }
    Impl* self = impl.get();
    Tools::WebSocketServer::Handlers handlers;
    handlers.OnOpen = [self](ClientId id, const std::string&) { self->Opened(id); };
    handlers.OnMessage = [self](ClientId id, std::string payload, bool binary) {
        self->Message(id, payload, binary);
    };
    handlers.OnClose = [self](ClientId id, const std::string& why) { self->Gone(id, why); };
    {
        // Set before the socket is constructed, because a handler may already run during
        // construction.
        std::lock_guard lock(impl->mutex);
        impl->startingUp = true;
    }
    std::unique_ptr<Tools::WebSocketServer> made;
    std::string failure;
    // The exception is held back as text, since startingUp has to be cleared first; otherwise a
    // handler waiting in Socket() would never wake.
    try {
        made = std::make_unique<Tools::WebSocketServer>(socketOptions, std::move(handlers));
    } catch (const std::exception& e) {
        failure = e.what();
    }
    {
        std::lock_guard lock(impl->mutex);
        impl->startingUp = false;
        // On failure made is null, so live and socket stay null together and Start can be tried
        // again.
        impl->live = made.get();
        impl->socket = std::move(made);
    }
    impl->changed.notify_all();
    if (!impl->socket)
        throw std::runtime_error(
            fmt::format("cannot listen on {}:{}: {}", options.host, options.port, failure));
    // Asked of the socket, because with a requested port 0 the real number is known only now.
    impl->port = impl->socket->Port();
    return impl->port;
}

void Server::Stop() {
    std::unique_ptr<Tools::WebSocketServer> socket;
    {
        std::lock_guard lock(impl->mutex);
        // Moved out under the lock but destroyed without it: the destructor joins a thread whose
        // handlers take this mutex, so holding it would deadlock. A second Stop finds null and
        // does no harm.
        socket = std::move(impl->socket);
    }
    // The socket's destructor cuts every connection and joins its thread; no handler runs after.
    socket.reset();
    impl->live = nullptr;
    std::lock_guard lock(impl->mutex);
    impl->clients.clear();
    impl->rooms.clear();
    ++impl->version;
    impl->changed.notify_all();
}

std::uint16_t Server::Port() const {
    return impl->port;
}

std::string Server::Url() const {
    return fmt::format("{}://{}:{}/", impl->options.tls ? "wss" : "ws", impl->options.host, impl->port);
}

// Empty until Start has run with TLS on.
std::string Server::CertificateFile() const {
    return impl->certificateFile;
}

std::size_t Server::ClientCount() const {
    std::lock_guard lock(impl->mutex);
    return impl->clients.size();
}

std::vector<ListenerInfo> Server::Listeners(const std::string& room) const {
    std::lock_guard lock(impl->mutex);
    std::vector<ListenerInfo> out;
    auto it = impl->rooms.find(room);
    if (it == impl->rooms.end())
        return out;
    // at cannot miss here, since Gone takes a client out of its room and out of clients under one
    // lock.
    for (ClientId id : it->second)
        out.push_back({id, impl->clients.at(id).serverConnection});
    return out;
}

// Reaches only listening clients, as the others have no server connection to address. True means
// the frame was handed to the socket, not that it arrived.
bool Server::Send(ClientId client, std::span<const std::uint8_t> bytes, bool reliable) {
    Impl::Outbox out;
    {
        std::lock_guard lock(impl->mutex);
        auto it = impl->clients.find(client);
        if (!impl->live.load() || it == impl->clients.end() || !it->second.listening)
            return false;
        out.frames.emplace_back(client, MakeFrame(reliable ? NetEventType::ReliableMessageReceived
                                                           : NetEventType::UnreliableMessageReceived,
                                                  it->second.serverConnection, bytes));
    }
    impl->Flush(out);
    return true;
}

bool Server::SendText(ClientId client, std::string_view text, bool reliable) {
    return Send(client, Call::Utf16LE::Encode(text), reliable);
}

// A copy, oldest first, that later messages do not change.
std::vector<ReceivedMessage> Server::Received() const {
    std::lock_guard lock(impl->mutex);
    return {impl->received.begin(), impl->received.end()};
}

bool Server::Drop(ClientId client) {
    {
        std::lock_guard lock(impl->mutex);
        if (impl->clients.count(client) == 0)
            return false;
    }
    auto* socket = impl->live.load();
    if (!socket)
        return false;
    // Called without the mutex, which handlers on the socket thread need. The client's state stays
    // until Gone removes it, so ClientCount may still include it right after this returns.
    socket->Drop(client);
    return true;
}

void Server::OnServerMessage(std::function<void(const ReceivedMessage&)> handler) {
    // The handler runs on the socket thread, so it must not call Stop, which joins that thread.
    std::lock_guard lock(impl->mutex);
    impl->onServerMessage = std::move(handler);
}

bool Server::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(impl->mutex);
    while (true) {
        // Read before the condition runs: if the version goes from 5 to 6 during the check, the
        // wait below returns at once and the condition is tried again.
        const auto seen = impl->version;
        // Released because conditions usually call methods such as Received() or ClientCount(),
        // which lock the same mutex.
        lock.unlock();
        if (condition())
            return true;
        lock.lock();
        // The deadline is fixed at entry, so wakeups do not extend it. A condition on something
        // that does not raise the version is looked at again only at the next change or in the
        // last check after the timeout.
        if (!impl->changed.wait_until(lock, deadline, [&] { return impl->version != seen; })) {
            lock.unlock();
            return condition();
        }
    }
}

} // namespace SignalServer
