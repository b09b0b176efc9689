#include "tools/roomserver/RoomServer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <pthread.h>
#include <set>
#include <stdexcept>
#include <thread>
#include <time.h>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <fmt/format.h>

#include "platform/engine/base/Debug.h"
#include "platform/room/detail/EnetDriver.h"
#include "tools/common/detail/WebSocketServerCore.h"
#include "tools/roomserver/ChatService.h"

namespace RoomServer {

namespace Wire = Room::Wire;
using Room::RoomValueMap;
using WsCore = Tools::detail::WebSocketServerCore;

namespace {

constexpr const char* GameDoesNotExist = "Game does not exist";
constexpr const char* GameFull = "Game full";
constexpr const char* GameAlreadyExists = "A game with this name already exists";
constexpr const char* RejoinNotSupported = "Room does not support rejoing. PlayerTTL is 0";
constexpr const char* UserDoesNotExist = "User does not exist in this game";
constexpr auto SweepPeriod = std::chrono::milliseconds(250);
// How often messages waiting for a connection's inbound rate are looked at again.
constexpr auto WaitingPeriod = std::chrono::milliseconds(10);
// User ids and room names are device and session ids; anything longer is not one.
constexpr std::size_t MaxNameBytes = 1024;

std::string Keys(const RoomValueMap& map) {
    std::string out;
    for (const auto& [key, value] : map) {
        if (!out.empty())
            out += ", ";
        out += Engine::EscapeForLog(key);
    }
    return out;
}

// Outside text as it goes into a log line.
std::string Shown(const std::string& text) {
    return Engine::EscapeForLog(text);
}

// One property's bytes as it travels: its key and its value.
std::size_t EntryBytes(const std::string& key, const Room::RoomValue& value) {
    return Wire::EncodedSize(std::string_view(key)) + Wire::EncodedSize(value);
}

std::size_t PropertyBytes(const RoomValueMap& properties) {
    std::size_t total = 0;
    for (const auto& [key, value] : properties)
        total += EntryBytes(key, value);
    return total;
}

// What properties holding `now` bytes would hold once changes are merged in.
std::size_t BytesAfter(const RoomValueMap& properties, std::size_t now, const RoomValueMap& changes) {
    for (const auto& [key, value] : changes) {
        if (const auto* old = Room::Find(properties, key))
            now -= EntryBytes(key, *old);
        if (!value.IsNull())
            now += EntryBytes(key, value);
    }
    return now;
}

// The bytes handed to ENet for one peer and not yet let go of (an unreliable packet once
// sent, a reliable one once acknowledged): what a peer that acknowledges nothing piles up.
// Its connection and each of its packets hold a reference, for packets outlive their
// connection in ENet's queues until the peer or the host is reset. The server's thread only.
struct UdpBacklog {
    std::size_t bytes = 0;
    std::size_t references = 1;

    static void Release(UdpBacklog* backlog) {
        if (--backlog->references == 0)
            delete backlog;
    }
    // An ENet packet's free callback.
    static void PacketFreed(ENetPacket* packet) {
        auto* backlog = static_cast<UdpBacklog*>(packet->userData);
        backlog->bytes -= packet->dataLength;
        Release(backlog);
    }
    struct Releaser {
        void operator()(UdpBacklog* backlog) const { Release(backlog); }
    };
};

// A time to live the server grants: up to its cap; a negative one (forever) is the cap.
std::int32_t Granted(std::int32_t asked, std::int32_t cap) {
    return asked < 0 || asked > cap ? cap : asked;
}

} // namespace

struct Server::Impl {
    // A message as it arrived: decoded (or why not) and how many bytes it took.
    struct Incoming {
        Wire::DecodeResult decoded;
        std::size_t bytes = 0;
    };

    struct Connection {
        std::uint64_t id = 0;
        Protocol protocol = Protocol::WebSocketSecure;
        WsCore::ConnectionId wsId = 0;
        ENetPeer* peer = nullptr;
        std::unique_ptr<UdpBacklog, UdpBacklog::Releaser> backlog; // UDP only
        bool welcomed = false;
        bool held = false;
        bool closing = false;
        bool chat = false; // a chat client (its Hello named the chat's application id)
        std::string userId;
        std::string room; // empty: not in a room
        std::int32_t actor = 0;
        std::int64_t openedAt = 0;
        // Rooms this connection created that still exist, and their property bytes.
        std::set<std::string> created;
        std::size_t createdBytes = 0;
        // The inbound rate: tokens of messages and bytes, refilled with the clock, and what
        // waits for them in arrival order.
        double messageTokens = 0;
        double byteTokens = 0;
        std::int64_t refilledAt = 0;
        std::deque<Incoming> waiting;
        std::size_t waitingBytes = 0;
    };

    struct Member {
        std::int32_t actor = 0;
        std::string userId;
        std::uint64_t connection = 0; // 0 while inactive
        std::int64_t inactiveSince = 0;
        RoomValueMap properties;
        std::size_t propertyBytes = 0;
        bool Inactive() const { return connection == 0; }
    };

    struct RoomState {
        std::string name;
        Wire::RoomOptions options;
        RoomValueMap properties;
        std::size_t propertyBytes = 0;
        // The connection that created it while that connection lasts, else 0.
        std::uint64_t creator = 0;
        std::vector<Member> members; // join order
        std::int32_t nextActor = 1;
        std::optional<std::int64_t> emptySince;
        std::uint8_t lastWebFlags = 0;

        Member* Find(std::int32_t actor) {
            for (auto& m : members)
                if (m.actor == actor)
                    return &m;
            return nullptr;
        }
        Member* FindUser(const std::string& userId) {
            for (auto& m : members)
                if (m.userId == userId)
                    return &m;
            return nullptr;
        }
        // The room's and its members' property bytes: what a join answer carries.
        std::size_t StateBytes() const {
            std::size_t total = propertyBytes;
            for (const auto& m : members)
                total += m.propertyBytes;
            return total;
        }
        int ActiveCount() const {
            return static_cast<int>(
                std::count_if(members.begin(), members.end(), [](auto& m) { return !m.Inactive(); }));
        }
    };

    explicit Impl(ServerOptions o)
        : options(std::move(o)), sweep(ioc), waitingTimer(ioc),
          chat(options.chatHistoryLength,
               [this](std::uint64_t id, const Wire::Message& m, const std::string& bytes) {
                   auto it = connections.find(id);
                   if (it == connections.end() || it->second.closing)
                       return;
                   SendBytes(it->second, bytes, true);
                   if (options.recordTraffic)
                       receivedByUser[it->second.userId].push_back(m);
                   Flush();
               }) {
        auto start = std::chrono::steady_clock::now();
        auto steady = [start] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                         start)
                .count();
        };
        if (!options.clock)
            options.clock = steady;
        if (!options.rateClock)
            options.rateClock = steady;
    }

    ~Impl() { Stop(); }

    // ---- lifecycle ---------------------------------------------------------

    void Start() {
        if (started)
            return;
        if (options.wssPort >= 0) {
            WsCore::Options wo;
            wo.host = options.host;
            wo.port = static_cast<std::uint16_t>(options.wssPort);
            if (options.certificatePem.empty() || options.privateKeyPem.empty())
                throw std::runtime_error(
                    "room server: the secure WebSocket port needs a certificate and a key");
            wo.tls = Tools::SelfSignedCertificate{options.certificatePem, options.privateKeyPem};
            wo.maxMessageBytes = options.maxMessageBytes;
            wo.maxQueuedBytes = options.maxSendQueueBytes;
            wo.dropAboveBytes = options.dropUnreliableAboveBytes;
            wo.handshakeTimeout = std::chrono::milliseconds(options.helloTimeoutMs);
            wo.idleTimeout = std::chrono::milliseconds(options.wssIdleTimeoutMs);
            wo.ioThreads = options.ioThreads;
            wo.log = [this](const std::string& line) { Log("secure WebSocket: " + line); };
            WsCore::Handlers wh;
            wh.OnOpen = [this](WsCore::ConnectionId id, const std::string&) { OnWsOpen(id); };
            // Decoded on the connection's thread: a big message does not hold up the routing.
            wh.Prepare = [this](WsCore::ConnectionId id, std::string payload, bool) -> std::function<void()> {
                auto incoming = std::make_shared<Incoming>(Incoming{Wire::Decode(payload), payload.size()});
                return [this, id, incoming] { OnWsMessage(id, std::move(*incoming)); };
            };
            wh.OnClose = [this](WsCore::ConnectionId id, const std::string& why) { OnWsClose(id, why); };
            wh.OnTooLarge = [this](WsCore::ConnectionId id) { OnWsTooLarge(id); };
            try {
                ws = std::make_unique<WsCore>(ioc, std::move(wo), std::move(wh));
            } catch (const std::exception& e) {
                throw std::runtime_error(
                    fmt::format("room server: cannot listen on {}:{} (secure WebSocket): {}", options.host,
                                options.wssPort, e.what()));
            }
            ws->Start();
        }
        if (options.udpPort >= 0) {
            if (!Room::detail::EnsureEnetInitialized())
                throw std::runtime_error("room server: ENet could not be initialised");
            ENetAddress address{};
            if (enet_address_set_host_ip(&address, options.host.c_str()) != 0)
                throw std::runtime_error("room server: not an IP address: " + options.host);
            address.port = static_cast<enet_uint16>(options.udpPort);
            const auto slots = static_cast<std::size_t>(
                std::clamp(options.maxUdpPeers, 1, static_cast<int>(ENET_PROTOCOL_MAXIMUM_PEER_ID)));
            enet = enet_host_create(&address, slots, Room::detail::ChannelCount, 0, 0);
            if (!enet)
                throw std::runtime_error(
                    fmt::format("room server: cannot listen on {}:{} (UDP)", options.host, options.udpPort));
            ENetAddress bound{};
            enet_socket_get_address(enet->socket, &bound);
            udpPort = bound.port;
            enetDriver =
                std::make_unique<Room::detail::EnetDriver>(ioc, enet, [this](ENetEvent& e) { OnEnet(e); });
            enetDriver->Start();
        }
        ScheduleSweep();
        started = true;
        thread = std::thread([this] { ioc.run(); });
    }

    void Stop() {
        if (!started || stopped)
            return;
        stopped = true;
        boost::asio::post(ioc, [this] {
            sweep.cancel();
            waitingTimer.cancel();
            if (ws)
                ws->Stop();
            if (enetDriver)
                enetDriver->Stop();
            if (enet) {
                for (auto& [id, c] : connections)
                    if (c.peer)
                        enet_peer_disconnect_now(c.peer,
                                                 static_cast<enet_uint32>(Wire::ByeCode::ServerShutdown));
                enet_host_destroy(enet);
                enet = nullptr;
            }
            connections.clear();
            ioc.stop();
        });
        work.reset();
        thread.join();
        enetDriver.reset();
        ws.reset();
    }

    template <typename F> auto OnThread(F&& f) {
        using R = decltype(f());
        if (!started || stopped || std::this_thread::get_id() == thread.get_id())
            return f();
        std::packaged_task<R()> task(std::forward<F>(f));
        auto result = task.get_future();
        boost::asio::post(ioc, [&task] { task(); });
        return result.get();
    }

    void Log(const std::string& line) {
        if (options.log)
            options.log(line);
    }

    // ---- transports --------------------------------------------------------

    Connection& AddConnection(Protocol protocol) {
        auto id = ++lastConnection;
        auto& c = connections[id];
        c.id = id;
        c.protocol = protocol;
        c.openedAt = options.clock();
        c.refilledAt = options.rateClock();
        c.messageTokens = MessageBurst();
        c.byteTokens = ByteBurst();
        return c;
    }

    void OnWsOpen(WsCore::ConnectionId wsId) {
        auto& c = AddConnection(Protocol::WebSocketSecure);
        c.wsId = wsId;
        wsToConnection[wsId] = c.id;
    }

    void OnWsMessage(WsCore::ConnectionId wsId, Incoming incoming) {
        auto it = wsToConnection.find(wsId);
        if (it != wsToConnection.end())
            OnMessage(it->second, std::move(incoming));
    }

    // The transport has stopped reading the connection: it is told why and closed.
    void OnWsTooLarge(WsCore::ConnectionId wsId) {
        auto it = wsToConnection.find(wsId);
        if (it != wsToConnection.end())
            ProtocolError(it->second, fmt::format("a frame over {} bytes", options.maxMessageBytes));
    }

    void OnWsClose(WsCore::ConnectionId wsId, const std::string& why) {
        auto it = wsToConnection.find(wsId);
        if (it == wsToConnection.end())
            return;
        auto id = it->second;
        wsToConnection.erase(it);
        if (auto c = connections.find(id); c != connections.end() && !c->second.closing)
            Log(fmt::format("connection {} ({}) closed: {}", id, Who(c->second), why));
        OnClosed(id);
    }

    void OnEnet(ENetEvent& e) {
        switch (e.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            auto& c = AddConnection(Protocol::Udp);
            c.peer = e.peer;
            c.backlog.reset(new UdpBacklog);
            e.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.id));
            enet_peer_timeout(e.peer, 0, 3000, 10000);
            // ENet drops unreliable packets of a peer whose round trip grows; on a busy room
            // that is every peer, and the poses of everyone would go. They go or wait here.
            enet_peer_throttle_configure(e.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                         ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            auto id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(e.peer->data));
            if (e.packet->dataLength > options.maxMessageBytes) {
                ProtocolError(id, fmt::format("a frame over {} bytes", options.maxMessageBytes));
                break;
            }
            const std::string_view bytes(reinterpret_cast<const char*>(e.packet->data), e.packet->dataLength);
            OnMessage(id, Incoming{Wire::Decode(bytes), bytes.size()});
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            auto id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(e.peer->data));
            if (auto it = connections.find(id); it != connections.end())
                it->second.peer = nullptr;
            OnClosed(id);
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }

    // Unreliable messages may be dropped by the secure WebSocket transport when too much
    // waits for their receiver, as UDP would lose them.
    void SendBytes(Connection& c, const std::string& bytes, bool reliable) {
        if (c.protocol == Protocol::WebSocketSecure) {
            // Refused: the client is closing (what it sent before, a leave perhaps, is still to
            // be handled, so its membership is not ended here).
            if (ws && ws->Send(c.wsId, bytes, true, !reliable) == WsCore::Sent::Overflowed && !c.closing) {
                // Over its send bound: the transport cuts it. Its membership ends once the
                // fan-out under way (which may be over its room's members) is done.
                Log(fmt::format("closing connection {} ({}): more than {} bytes waited unsent", c.id, Who(c),
                                options.maxSendQueueBytes));
                c.closing = true;
                boost::asio::post(ioc, [this, id = c.id] {
                    if (auto it = connections.find(id); it != connections.end())
                        LeaveRoomOnLoss(it->second);
                });
            }
        } else if (c.peer) {
            auto& backlog = *c.backlog;
            if (!reliable && backlog.bytes > options.dropUnreliableAboveBytes) {
                ++droppedUnreliable;
                return;
            }
            if (backlog.bytes + bytes.size() > options.maxSendQueueBytes) {
                if (!c.closing)
                    CutOverBacklog(c, backlog.bytes);
                return;
            }
            auto* packet = Room::detail::MakePacket(bytes, reliable);
            packet->userData = &backlog;
            packet->freeCallback = &UdpBacklog::PacketFreed;
            ++backlog.references;
            backlog.bytes += packet->dataLength;
            auto channel = reliable ? Room::detail::ReliableChannel : Room::detail::UnreliableChannel;
            if (enet_peer_send(c.peer, channel, packet) != 0)
                enet_packet_destroy(packet);
            flushPending = true;
        }
    }

    // A UDP peer that acknowledges nothing would hold what is sent to it until ENet gives up
    // on it, seconds later: past its bound it is let go at once, as the secure WebSocket
    // transport cuts such a client. Its membership ends once the fan-out under way is done.
    void CutOverBacklog(Connection& c, std::size_t unsent) {
        Log(fmt::format("closing connection {} ({}): more than {} bytes waited unsent ({} already)", c.id,
                        Who(c), options.maxSendQueueBytes, unsent));
        c.closing = true;
        boost::asio::post(ioc, [this, id = c.id] {
            auto it = connections.find(id);
            if (it == connections.end())
                return;
            if (auto* peer = it->second.peer) {
                it->second.peer = nullptr;
                // Resets the peer, which lets go of every packet it held.
                enet_peer_disconnect_now(peer, static_cast<enet_uint32>(Wire::ByeCode::Kicked));
            }
            OnClosed(id);
        });
    }

    void SendTo(Connection& c, const Wire::Message& m, bool reliable = true) {
        if (c.closing)
            return;
        SendBytes(c, Wire::Encode(m), reliable);
        if (options.recordTraffic)
            receivedByUser[c.userId].push_back(m);
        Flush();
    }

    // Encodes once for every receiver.
    void FanOut(RoomState& room, const Wire::Message& m, bool reliable, std::int32_t exceptActor = 0,
                std::int32_t onlyActor = 0) {
        auto bytes = Wire::Encode(m);
        for (auto& member : room.members) {
            if (member.Inactive() || member.actor == exceptActor ||
                (onlyActor != 0 && member.actor != onlyActor))
                continue;
            auto it = connections.find(member.connection);
            if (it == connections.end() || it->second.closing)
                continue;
            SendBytes(it->second, bytes, reliable);
            if (options.recordTraffic)
                receivedByUser[it->second.userId].push_back(m);
        }
        Flush();
    }

    // UDP datagrams go out once what is queued on the thread has been handled, so a burst of
    // fan-outs shares one datagram per peer instead of one each.
    void Flush() {
        if (!flushPending || flushPosted || !enet)
            return;
        flushPosted = true;
        boost::asio::post(ioc, [this] {
            flushPosted = false;
            if (flushPending && enet) {
                flushPending = false;
                enet_host_flush(enet);
            }
        });
    }

    // Sends Bye, then ends the connection once what is queued went out.
    void CloseWithBye(Connection& c, Wire::ByeCode code, const std::string& reason) {
        if (c.closing)
            return;
        Wire::Message bye;
        bye.op = Wire::Op::Bye;
        bye.code = static_cast<std::int32_t>(code);
        bye.text = reason;
        SendTo(c, bye);
        c.closing = true;
        if (c.protocol == Protocol::WebSocketSecure) {
            if (ws)
                ws->Close(c.wsId, 4000 + static_cast<int>(code), reason);
        } else if (c.peer) {
            enet_peer_disconnect_later(c.peer, static_cast<enet_uint32>(code));
            Flush();
        }
        // Its membership ends now, not when the transport has finished.
        LeaveRoomOnLoss(c);
    }

    void ProtocolError(std::uint64_t id, const std::string& reason) {
        auto it = connections.find(id);
        if (it == connections.end() || it->second.closing)
            return;
        NoteError(reason);
        Log(fmt::format("closing connection {} ({}): {}", id, Who(it->second), Shown(reason)));
        CloseWithBye(it->second, Wire::ByeCode::ProtocolError, reason);
    }

    static std::string Who(const Connection& c) { return c.userId.empty() ? "-" : Shown(c.userId); }

    void NoteError(const std::string& reason) {
        {
            std::lock_guard lock(errorMutex);
            closedForErrors.push_back(reason);
        }
        errorsChanged.notify_all();
    }

    void OnClosed(std::uint64_t id) {
        auto it = connections.find(id);
        if (it == connections.end())
            return;
        LeaveRoomOnLoss(it->second);
        for (const auto& name : it->second.created)
            if (auto room = rooms.find(name); room != rooms.end() && room->second.creator == id)
                room->second.creator = 0;
        waitingConnections.erase(id);
        connections.erase(it);
    }

    // ---- protocol ----------------------------------------------------------

    // ---- inbound rate --------------------------------------------------------

    double MessageBurst() const { return std::max(1.0, 2 * options.maxMessagesPerSecond); }
    double ByteBurst() const {
        return std::max(static_cast<double>(options.maxMessageBytes), 2 * options.maxBytesPerSecond);
    }

    void Refill(Connection& c) {
        const auto now = options.rateClock();
        const double seconds = static_cast<double>(std::max<std::int64_t>(0, now - c.refilledAt)) / 1000.0;
        c.refilledAt = now;
        c.messageTokens = std::min(MessageBurst(), c.messageTokens + seconds * options.maxMessagesPerSecond);
        c.byteTokens = std::min(ByteBurst(), c.byteTokens + seconds * options.maxBytesPerSecond);
    }

    bool TakeTokens(Connection& c, std::size_t bytes) {
        if (c.messageTokens < 1 || c.byteTokens < static_cast<double>(bytes))
            return false;
        c.messageTokens -= 1;
        c.byteTokens -= static_cast<double>(bytes);
        return true;
    }

    // Every message a connection sends passes here: at its rate it is handled at once;
    // beyond, it waits its turn (the sender's later messages behind it).
    void OnMessage(std::uint64_t id, Incoming incoming) {
        auto it = connections.find(id);
        if (it == connections.end() || it->second.closing)
            return;
        auto& c = it->second;
        Refill(c);
        if (c.waiting.empty() && TakeTokens(c, incoming.bytes))
            return Handle(id, incoming.decoded);
        c.waitingBytes += incoming.bytes;
        c.waiting.push_back(std::move(incoming));
        if (c.waitingBytes > options.maxWaitingBytes) {
            const auto reason =
                fmt::format("over its inbound rate ({} messages and {} bytes a second) with {} bytes waiting",
                            options.maxMessagesPerSecond, options.maxBytesPerSecond, c.waitingBytes);
            NoteError(reason);
            Log(fmt::format("closing connection {} ({}): {}", id, Who(c), reason));
            c.waiting.clear();
            c.waitingBytes = 0;
            waitingConnections.erase(id);
            return CloseWithBye(c, Wire::ByeCode::Kicked, reason);
        }
        if (waitingConnections.insert(id).second && waitingConnections.size() == 1)
            ScheduleWaiting();
    }

    // Handles what waits as far as each connection's tokens allow.
    void HandleWaiting() {
        for (auto it = waitingConnections.begin(); it != waitingConnections.end();) {
            const auto id = *it;
            auto found = connections.find(id);
            bool done = true;
            if (found != connections.end() && !found->second.closing) {
                auto& c = found->second;
                Refill(c);
                while (!c.waiting.empty() && TakeTokens(c, c.waiting.front().bytes)) {
                    auto incoming = std::move(c.waiting.front());
                    c.waiting.pop_front();
                    c.waitingBytes -= incoming.bytes;
                    Handle(id, incoming.decoded);
                    // The message may have closed the connection (and so dropped what waits).
                    found = connections.find(id);
                    if (found == connections.end() || found->second.closing)
                        break;
                }
                done = found == connections.end() || found->second.waiting.empty();
            }
            it = done ? waitingConnections.erase(it) : std::next(it);
        }
    }

    void ScheduleWaiting() {
        waitingTimer.expires_after(WaitingPeriod);
        waitingTimer.async_wait([this](boost::system::error_code ec) {
            if (ec)
                return;
            HandleWaiting();
            if (!waitingConnections.empty())
                ScheduleWaiting();
        });
    }

    void Handle(std::uint64_t id, Wire::DecodeResult& decoded) {
        auto it = connections.find(id);
        if (it == connections.end() || it->second.closing)
            return;
        if (!decoded.message)
            return ProtocolError(id, "unreadable message: " + decoded.error);
        auto& c = it->second;
        auto& m = *decoded.message;
        if (!c.welcomed && !c.held && m.op != Wire::Op::Hello)
            return ProtocolError(id, "a message before Hello");
        if (c.chat && m.op != Wire::Op::Hello)
            return OnChat(c, m);
        switch (m.op) {
        case Wire::Op::Hello:
            return OnHello(c, m);
        case Wire::Op::JoinRoom:
            return OnJoin(c, m.text, m.flag);
        case Wire::Op::CreateRoom:
            return OnCreate(c, m);
        case Wire::Op::LeaveRoom:
            return OnLeave(c);
        case Wire::Op::RaiseEvent:
            return OnRaiseEvent(c, m);
        case Wire::Op::Rpc:
            return OnRpc(c, m);
        case Wire::Op::SetRoomProperties:
            return OnSetRoomProperties(c, m);
        case Wire::Op::SetPlayerProperties:
            return OnSetPlayerProperties(c, m);
        default:
            return ProtocolError(
                id, fmt::format("operation {} is not one a client sends", static_cast<int>(m.op)));
        }
    }

    ConnectPolicy& PolicyOf(Protocol p) { return p == Protocol::Udp ? udpPolicy : wssPolicy; }

    void OnHello(Connection& c, const Wire::Message& m) {
        if (c.welcomed || c.held)
            return ProtocolError(c.id, "a second Hello");
        if (m.code != Wire::ProtocolVersion)
            return ProtocolError(c.id, fmt::format("protocol version {} (this server speaks {})", m.code,
                                                   Wire::ProtocolVersion));
        if (m.userId.size() > MaxNameBytes)
            return ProtocolError(c.id, fmt::format("a user id over {} bytes", MaxNameBytes));
        if (!options.chatAppId.empty() && m.text == options.chatAppId) {
            c.chat = true;
            c.userId = m.userId.empty() ? fmt::format("user-{}", c.id) : m.userId;
            Log(fmt::format("chat: connection {} is {}", c.id, Shown(c.userId)));
            return Welcome(c);
        }
        if (m.text != options.appId) {
            Log(fmt::format("refusing connection {}: unknown application id", c.id));
            return CloseWithBye(c, Wire::ByeCode::InvalidAppId,
                                fmt::format("Invalid application id \"{}\"", m.text));
        }
        c.userId = m.userId.empty() ? fmt::format("user-{}", c.id) : m.userId;
        auto& policy = PolicyOf(c.protocol);
        if (policy.refuse)
            return CloseWithBye(c, Wire::ByeCode::Refused, policy.refuseReason);
        if (policy.hold) {
            c.held = true;
            return;
        }
        Welcome(c);
    }

    void Welcome(Connection& c) {
        c.held = false;
        c.welcomed = true;
        Wire::Message w;
        w.op = Wire::Op::Welcome;
        SendTo(c, w);
    }

    void Fail(Connection& c, Wire::Op op, Wire::ErrorCode code, const std::string& text) {
        Wire::Message f;
        f.op = op;
        f.code = static_cast<std::int32_t>(code);
        f.text = text;
        SendTo(c, f);
    }

    static Wire::PlayerInfo InfoOf(const RoomState& room, const Member& m, bool forSelf) {
        Wire::PlayerInfo p;
        p.actor = m.actor;
        if (room.options.publishUserId || forSelf)
            p.userId = m.userId;
        p.inactive = m.Inactive();
        p.properties = m.properties;
        return p;
    }

    void SendJoined(Connection& c, RoomState& room, Member& member, bool created) {
        c.room = room.name;
        c.actor = member.actor;
        room.emptySince.reset();
        Wire::Message j;
        j.op = Wire::Op::Joined;
        j.text = room.name;
        j.actor = member.actor;
        j.flag = created;
        j.options = room.options;
        j.options.customProperties.clear();
        j.roomProperties = room.properties;
        for (const auto& m : room.members)
            j.players.push_back(InfoOf(room, m, m.actor == member.actor));
        SendTo(c, j);
        if (!created) {
            Wire::Message entered;
            entered.op = Wire::Op::PlayerEntered;
            entered.players.push_back(InfoOf(room, member, false));
            FanOut(room, entered, true, member.actor);
        }
        Log(fmt::format("room {}: actor {} ({}) {}", Shown(room.name), member.actor, Shown(member.userId),
                        created ? "created the room" : "joined"));
    }

    // A member whose user id is already in the room takes its place back.
    void Reclaim(Connection& c, RoomState& room, Member& member) {
        if (!member.Inactive() && member.connection != c.id) {
            auto old = connections.find(member.connection);
            if (old != connections.end()) {
                old->second.room.clear();
                old->second.actor = 0;
                CloseWithBye(old->second, Wire::ByeCode::Kicked, "Rejoined from another connection");
            }
        }
        member.connection = c.id;
        member.inactiveSince = 0;
        SendJoined(c, room, member, false);
    }

    void OnJoin(Connection& c, const std::string& name, bool rejoin) {
        if (name.size() > MaxNameBytes)
            return ProtocolError(c.id, fmt::format("a room name over {} bytes", MaxNameBytes));
        if (!c.welcomed || !c.room.empty())
            return Fail(c, Wire::Op::JoinFailed, Wire::ErrorCode::InvalidOperation, "Already in a room");
        SweepRoom(name);
        if (forcedJoinFailures > 0) {
            --forcedJoinFailures;
            return Fail(c, Wire::Op::JoinFailed, forcedJoinCode, forcedJoinText);
        }
        auto it = rooms.find(name);
        if (it == rooms.end())
            return Fail(c, Wire::Op::JoinFailed, Wire::ErrorCode::GameDoesNotExist, GameDoesNotExist);
        auto& room = it->second;
        auto* existing = room.FindUser(c.userId);
        if (rejoin) {
            if (room.options.playerTtlMs == 0)
                return Fail(c, Wire::Op::JoinFailed, Wire::ErrorCode::RejoinNotSupported, RejoinNotSupported);
            if (!existing)
                return Fail(c, Wire::Op::JoinFailed, Wire::ErrorCode::UserDoesNotExist, UserDoesNotExist);
            return Reclaim(c, room, *existing);
        }
        if (existing)
            return Reclaim(c, room, *existing);
        if (room.options.maxPlayers > 0 && static_cast<int>(room.members.size()) >= room.options.maxPlayers)
            return Fail(c, Wire::Op::JoinFailed, Wire::ErrorCode::GameFull, GameFull);
        Member member;
        member.actor = room.nextActor++;
        member.userId = c.userId;
        member.connection = c.id;
        room.members.push_back(std::move(member));
        SendJoined(c, room, room.members.back(), false);
    }

    void OnCreate(Connection& c, const Wire::Message& m) {
        if (!c.welcomed || !c.room.empty())
            return Fail(c, Wire::Op::CreateFailed, Wire::ErrorCode::InvalidOperation, "Already in a room");
        if (m.text.empty())
            return ProtocolError(c.id, "a room without a name");
        if (m.text.size() > MaxNameBytes)
            return ProtocolError(c.id, fmt::format("a room name over {} bytes", MaxNameBytes));
        SweepRoom(m.text);
        if (forcedCreateFailures > 0) {
            --forcedCreateFailures;
            return Fail(c, Wire::Op::CreateFailed, forcedCreateCode, forcedCreateText);
        }
        if (rooms.count(m.text))
            return Fail(c, Wire::Op::CreateFailed, Wire::ErrorCode::GameAlreadyExists, GameAlreadyExists);
        auto properties = m.options.customProperties;
        std::erase_if(properties, [](const auto& kv) { return kv.second.IsNull(); });
        const auto bytes = PropertyBytes(properties);
        std::string refusal;
        if (static_cast<int>(c.created.size()) >= options.maxRoomsPerConnection)
            refusal = fmt::format("this connection already created {} rooms", c.created.size());
        else if (bytes > options.maxRoomPropertyBytes || bytes > options.maxRoomStateBytes)
            refusal = fmt::format("the room's properties would pass {} bytes",
                                  std::min(options.maxRoomPropertyBytes, options.maxRoomStateBytes));
        else if (c.createdBytes + bytes > options.maxCreatedRoomBytesPerConnection)
            refusal = fmt::format("the rooms this connection created would pass {} bytes of properties",
                                  options.maxCreatedRoomBytesPerConnection);
        if (!refusal.empty()) {
            Log(fmt::format("connection {} ({}): room {} not created: {}", c.id, Who(c), Shown(m.text),
                            refusal));
            return Fail(c, Wire::Op::CreateFailed, Wire::ErrorCode::InvalidOperation, refusal);
        }
        auto& room = rooms[m.text];
        room.name = m.text;
        room.options = m.options;
        room.options.maxPlayers =
            room.options.maxPlayers <= 0 || room.options.maxPlayers > options.maxPlayersPerRoom
                ? options.maxPlayersPerRoom
                : room.options.maxPlayers;
        room.options.playerTtlMs = Granted(m.options.playerTtlMs, options.maxPlayerTtlMs);
        room.options.emptyRoomTtlMs = Granted(m.options.emptyRoomTtlMs, options.maxEmptyRoomTtlMs);
        room.properties = std::move(properties);
        room.propertyBytes = bytes;
        room.creator = c.id;
        c.created.insert(room.name);
        c.createdBytes += bytes;
        Member member;
        member.actor = room.nextActor++;
        member.userId = c.userId;
        member.connection = c.id;
        room.members.push_back(std::move(member));
        Log(fmt::format("room {}: created (max players {}, player ttl {} ms, empty room ttl {} ms{})",
                        Shown(room.name), room.options.maxPlayers, room.options.playerTtlMs,
                        room.options.emptyRoomTtlMs,
                        room.options.publishUserId ? ", user ids published" : ""));
        if (room.options.playerTtlMs != m.options.playerTtlMs ||
            room.options.emptyRoomTtlMs != m.options.emptyRoomTtlMs)
            Log(fmt::format(
                "room {}: asked for a player ttl of {} ms and an empty room ttl of {} ms; granted {} and {}",
                Shown(room.name), m.options.playerTtlMs, m.options.emptyRoomTtlMs, room.options.playerTtlMs,
                room.options.emptyRoomTtlMs));
        SendJoined(c, room, room.members.back(), true);
    }

    // ---- chat --------------------------------------------------------------

    void OnChat(Connection& c, const Wire::Message& m) {
        switch (m.op) {
        case Wire::Op::ChatSubscribe:
            if (m.text.empty())
                return ProtocolError(c.id, "a chat channel without a name");
            return chat.Subscribe(c.id, c.userId, m.text);
        case Wire::Op::ChatUnsubscribe:
            return chat.Unsubscribe(c.id, m.text);
        case Wire::Op::ChatPublish: {
            const auto& text = *m.value.Get<std::string>();
            if (text.size() > options.maxChatMessageBytes)
                return ProtocolError(c.id,
                                     fmt::format("a chat message of {} bytes (the chat takes at most {})",
                                                 text.size(), options.maxChatMessageBytes));
            if (!chat.Publish(c.id, m.text, text))
                Log(fmt::format("chat: {} published to \"{}\" without subscribing; dropped", Shown(c.userId),
                                Shown(m.text)));
            return;
        }
        default:
            return ProtocolError(
                c.id, fmt::format("operation {} is not one a chat client sends", static_cast<int>(m.op)));
        }
    }

    RoomState* RoomOf(Connection& c) {
        if (c.room.empty())
            return nullptr;
        auto it = rooms.find(c.room);
        return it == rooms.end() ? nullptr : &it->second;
    }

    void RemoveMember(RoomState& room, std::int32_t actor, bool mayRejoin) {
        auto* member = room.Find(actor);
        if (!member)
            return;
        if (mayRejoin && room.options.playerTtlMs > 0) {
            member->connection = 0;
            member->inactiveSince = options.clock();
        } else {
            std::erase_if(room.members, [actor](const Member& m) { return m.actor == actor; });
        }
        Wire::Message left;
        left.op = Wire::Op::PlayerLeft;
        left.actor = actor;
        left.flag = mayRejoin && room.options.playerTtlMs > 0;
        FanOut(room, left, true);
        if (room.ActiveCount() == 0)
            room.emptySince = options.clock();
        SweepRoom(room.name);
    }

    void OnLeave(Connection& c) {
        auto* room = RoomOf(c);
        if (!room)
            return Log(fmt::format("connection {}: leave outside a room ignored", c.id));
        auto actor = c.actor;
        c.room.clear();
        c.actor = 0;
        Log(fmt::format("room {}: actor {} left", Shown(room->name), actor));
        Wire::Message left;
        left.op = Wire::Op::Left;
        SendTo(c, left);
        RemoveMember(*room, actor, false);
    }

    // Also ends a chat client's subscriptions: every way a connection ends passes here.
    void LeaveRoomOnLoss(Connection& c) {
        if (c.chat)
            chat.Remove(c.id);
        auto* room = RoomOf(c);
        if (!room)
            return;
        auto actor = c.actor;
        c.room.clear();
        c.actor = 0;
        auto* member = room->Find(actor);
        if (!member || member->connection != c.id)
            return;
        Log(fmt::format("room {}: actor {} lost its connection", Shown(room->name), actor));
        RemoveMember(*room, actor, true);
    }

    void OnRaiseEvent(Connection& c, const Wire::Message& m) {
        auto* room = RoomOf(c);
        if (!room)
            return;
        Wire::Message e;
        e.op = Wire::Op::Event;
        e.code = m.code;
        e.sender = c.actor;
        e.value = m.value;
        e.flag = m.flag;
        FanOut(*room, e, m.flag, m.target == Wire::ReceiversOthers ? c.actor : 0);
    }

    void OnRpc(Connection& c, const Wire::Message& m) {
        auto* room = RoomOf(c);
        if (!room)
            return;
        Wire::Message call;
        call.op = Wire::Op::RpcCall;
        call.text = m.text;
        call.sender = c.actor;
        call.args = m.args;
        if (m.target == Wire::TargetAll)
            return FanOut(*room, call, true);
        if (m.target == Wire::TargetOthers)
            return FanOut(*room, call, true, c.actor);
        auto* target = room->Find(m.target);
        if (!target || target->Inactive())
            return Log(fmt::format("room {}: remote call \"{}\" to actor {}, who is not here",
                                   Shown(room->name), Shown(m.text), m.target));
        FanOut(*room, call, true, 0, m.target);
    }

    // Tells the writer why its write was refused, and puts back what its own copy already took.
    void Refuse(Connection& c, RoomState& room, const Wire::Message& m, const RoomValueMap& current,
                const std::string& reason) {
        Log(fmt::format("room {}: actor {} ({}): refused a write of {}: {}", Shown(room.name), c.actor,
                        Who(c), Keys(m.properties), reason));
        Wire::Message refused;
        refused.op = Wire::Op::Refused;
        refused.code = static_cast<std::int32_t>(m.op);
        refused.text = reason;
        SendTo(c, refused);
        Wire::Message back;
        back.op = m.op == Wire::Op::SetRoomProperties ? Wire::Op::RoomPropertiesChanged
                                                      : Wire::Op::PlayerPropertiesChanged;
        back.actor = m.op == Wire::Op::SetRoomProperties ? 0 : m.actor;
        for (const auto& [key, value] : m.properties) {
            const auto* now = Room::Find(current, key);
            back.properties[key] = now ? *now : Room::RoomValue();
        }
        SendTo(c, back);
    }

    // Why a write taking `what` (the room's or a member's properties) from `before` to
    // `after` bytes must be refused; empty when it may go. The room's own properties count
    // against what its creator may hold too.
    std::string Overrun(const RoomState& room, const std::string& what, std::size_t before, std::size_t after,
                        std::size_t bound, bool creatorPays) const {
        if (after <= before)
            return {};
        if (after > bound)
            return fmt::format("{} would pass {} bytes", what, bound);
        if (room.StateBytes() - before + after > options.maxRoomStateBytes)
            return fmt::format("the room's and its members' properties would pass {} bytes",
                               options.maxRoomStateBytes);
        if (creatorPays && room.creator != 0) {
            auto creator = connections.find(room.creator);
            if (creator != connections.end() &&
                creator->second.createdBytes - before + after > options.maxCreatedRoomBytesPerConnection)
                return fmt::format("the rooms its creator made would pass {} bytes of properties",
                                   options.maxCreatedRoomBytesPerConnection);
        }
        return {};
    }

    void OnSetRoomProperties(Connection& c, const Wire::Message& m) {
        auto* room = RoomOf(c);
        if (!room)
            return;
        const auto after = BytesAfter(room->properties, room->propertyBytes, m.properties);
        if (auto why = Overrun(*room, "the room's properties", room->propertyBytes, after,
                               options.maxRoomPropertyBytes, true);
            !why.empty())
            return Refuse(c, *room, m, room->properties, why);
        if (room->creator != 0)
            if (auto creator = connections.find(room->creator); creator != connections.end())
                creator->second.createdBytes = creator->second.createdBytes - room->propertyBytes + after;
        Room::MergeProperties(room->properties, m.properties);
        room->propertyBytes = after;
        room->lastWebFlags = m.webFlags;
        Log(fmt::format("room {}: actor {} set {} (web flags {})", Shown(room->name), c.actor,
                        Keys(m.properties), m.webFlags));
        Wire::Message changed;
        changed.op = Wire::Op::RoomPropertiesChanged;
        changed.actor = c.actor;
        changed.properties = m.properties;
        changed.webFlags = m.webFlags;
        FanOut(*room, changed, true);
    }

    void OnSetPlayerProperties(Connection& c, const Wire::Message& m) {
        auto* room = RoomOf(c);
        if (!room)
            return;
        auto* member = room->Find(m.actor);
        if (!member)
            return Log(
                fmt::format("room {}: properties of actor {}, who is not here", Shown(room->name), m.actor));
        const auto after = BytesAfter(member->properties, member->propertyBytes, m.properties);
        if (auto why = Overrun(*room, fmt::format("actor {}'s properties", m.actor), member->propertyBytes,
                               after, options.maxPlayerPropertyBytes, false);
            !why.empty())
            return Refuse(c, *room, m, member->properties, why);
        Room::MergeProperties(member->properties, m.properties);
        member->propertyBytes = after;
        Wire::Message changed;
        changed.op = Wire::Op::PlayerPropertiesChanged;
        changed.actor = m.actor;
        changed.sender = c.actor;
        changed.properties = m.properties;
        FanOut(*room, changed, true);
    }

    // ---- time to live ------------------------------------------------------

    void SweepRoom(const std::string& name) {
        auto it = rooms.find(name);
        if (it == rooms.end())
            return;
        auto& room = it->second;
        auto now = options.clock();
        std::vector<std::int32_t> expired;
        for (const auto& m : room.members)
            if (m.Inactive() && now - m.inactiveSince >= room.options.playerTtlMs)
                expired.push_back(m.actor);
        for (auto actor : expired) {
            std::erase_if(room.members, [actor](const Member& m) { return m.actor == actor; });
            Wire::Message removed;
            removed.op = Wire::Op::PlayerRemoved;
            removed.actor = actor;
            FanOut(room, removed, true);
        }
        if (room.members.empty() && room.emptySince &&
            now - *room.emptySince >= room.options.emptyRoomTtlMs) {
            Log(fmt::format("room {}: removed", Shown(room.name)));
            if (auto creator = connections.find(room.creator);
                room.creator != 0 && creator != connections.end()) {
                creator->second.created.erase(room.name);
                creator->second.createdBytes -= room.propertyBytes;
            }
            rooms.erase(it);
        }
    }

    // Connections that never said Hello hold a socket (and, over UDP, one of a few peer
    // slots) for nothing: they are dropped once their time is up.
    void DropSilentConnections() {
        const auto now = options.clock();
        std::vector<std::uint64_t> silent;
        for (const auto& [id, c] : connections)
            if (!c.welcomed && !c.held && !c.closing && now - c.openedAt >= options.helloTimeoutMs)
                silent.push_back(id);
        for (auto id : silent) {
            auto& c = connections.at(id);
            const auto reason = fmt::format("no Hello within {} ms", options.helloTimeoutMs);
            NoteError(reason);
            Log(fmt::format("closing connection {}: {}", id, reason));
            c.closing = true;
            if (c.protocol == Protocol::WebSocketSecure) {
                if (ws)
                    ws->Drop(c.wsId);
            } else if (c.peer) {
                enet_peer_disconnect_now(c.peer, static_cast<enet_uint32>(Wire::ByeCode::ProtocolError));
                c.peer = nullptr;
                OnClosed(id);
            }
        }
    }

    void SweepAll() {
        DropSilentConnections();
        HandleWaiting();
        std::vector<std::string> names;
        for (const auto& [name, room] : rooms)
            names.push_back(name);
        for (const auto& name : names)
            SweepRoom(name);
    }

    void ScheduleSweep() {
        sweep.expires_after(SweepPeriod);
        sweep.async_wait([this](boost::system::error_code ec) {
            if (ec)
                return;
            SweepAll();
            ScheduleSweep();
        });
    }

    ServerOptions options;
    boost::asio::io_context ioc{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work =
        boost::asio::make_work_guard(ioc);
    boost::asio::steady_timer sweep;
    boost::asio::steady_timer waitingTimer;
    std::thread thread;
    bool started = false;
    bool stopped = false;
    int udpPort = -1;

    // Server thread only.
    std::unique_ptr<WsCore> ws;
    ENetHost* enet = nullptr;
    std::unique_ptr<Room::detail::EnetDriver> enetDriver;
    bool flushPending = false;
    // Unreliable messages not sent to UDP peers with too much waiting (benchmarks).
    std::uint64_t droppedUnreliable = 0;
    bool flushPosted = false;
    std::uint64_t lastConnection = 0;
    std::map<std::uint64_t, Connection> connections;
    std::map<WsCore::ConnectionId, std::uint64_t> wsToConnection;
    std::map<std::string, RoomState> rooms;
    // Connections with messages waiting for their inbound rate.
    std::set<std::uint64_t> waitingConnections;
    ConnectPolicy wssPolicy;
    ConnectPolicy udpPolicy;
    int forcedJoinFailures = 0;
    Wire::ErrorCode forcedJoinCode = Wire::ErrorCode::InvalidOperation;
    std::string forcedJoinText;
    int forcedCreateFailures = 0;
    Wire::ErrorCode forcedCreateCode = Wire::ErrorCode::InvalidOperation;
    std::string forcedCreateText;
    std::mutex errorMutex;
    std::condition_variable errorsChanged;
    std::vector<std::string> closedForErrors; // under errorMutex
    std::map<std::string, std::vector<Wire::Message>> receivedByUser;
    ChatService chat;
};

Server::Server(ServerOptions options) : impl(std::make_unique<Impl>(std::move(options))) {}
Server::~Server() = default;

void Server::Start() {
    impl->Start();
}
void Server::Stop() {
    impl->Stop();
}

int Server::WssPort() const {
    return impl->ws ? impl->ws->Port() : -1;
}
int Server::UdpPort() const {
    return impl->udpPort;
}

std::chrono::nanoseconds Server::CpuTime() const {
    if (!impl->thread.joinable())
        return {};
    const auto transports = impl->ws ? impl->ws->CpuTime() : std::chrono::nanoseconds{};
    clockid_t id;
    timespec ts{};
    if (pthread_getcpuclockid(impl->thread.native_handle(), &id) != 0 || clock_gettime(id, &ts) != 0)
        return {};
    return transports + std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

std::uint64_t Server::DroppedUnreliableMessages() const {
    return impl->OnThread(
        [&] { return impl->droppedUnreliable + (impl->ws ? impl->ws->DroppedMessages() : 0); });
}

void Server::SetConnectPolicy(Protocol protocol, ConnectPolicy policy) {
    impl->OnThread([&] { impl->PolicyOf(protocol) = std::move(policy); });
}

void Server::ReleaseHeldConnects(Protocol protocol) {
    impl->OnThread([&] {
        impl->PolicyOf(protocol).hold = false;
        for (auto& [id, c] : impl->connections)
            if (c.held && c.protocol == protocol && !c.closing)
                impl->Welcome(c);
    });
}

void Server::FailNextJoins(std::string message, int count, Room::Wire::ErrorCode code) {
    impl->OnThread([&] {
        impl->forcedJoinFailures = count;
        impl->forcedJoinText = std::move(message);
        impl->forcedJoinCode = code;
    });
}

void Server::FailNextCreates(std::string message, int count, Room::Wire::ErrorCode code) {
    impl->OnThread([&] {
        impl->forcedCreateFailures = count;
        impl->forcedCreateText = std::move(message);
        impl->forcedCreateCode = code;
    });
}

bool Server::DropClient(const std::string& userId) {
    return impl->OnThread([&] {
        for (auto& [id, c] : impl->connections) {
            if (c.userId != userId || c.closing)
                continue;
            impl->Log(fmt::format("dropping connection {} ({})", id, Shown(userId)));
            if (c.protocol == Protocol::WebSocketSecure) {
                impl->ws->Drop(c.wsId);
                // The transport's I/O thread reports the end later, maybe after the client has
                // seen it: the membership ends now, so what a test does next finds it ended.
                c.closing = true;
                impl->LeaveRoomOnLoss(c);
            } else if (c.peer) {
                // Tells the client its link is gone at once, as a reset network would in the end.
                enet_peer_disconnect_now(c.peer, 0);
                c.peer = nullptr;
                impl->OnClosed(id);
            }
            return true;
        }
        return false;
    });
}

void Server::SweepExpired() {
    impl->OnThread([&] { impl->SweepAll(); });
}

std::optional<RoomSnapshot> Server::GetRoom(const std::string& name) {
    return impl->OnThread([&]() -> std::optional<RoomSnapshot> {
        auto it = impl->rooms.find(name);
        if (it == impl->rooms.end())
            return std::nullopt;
        RoomSnapshot s;
        s.name = it->second.name;
        s.options = it->second.options;
        s.properties = it->second.properties;
        s.lastWebFlags = it->second.lastWebFlags;
        for (const auto& m : it->second.members)
            s.members.push_back({m.actor, m.userId, m.Inactive(), m.properties});
        return s;
    });
}

std::size_t Server::ConnectionCount() {
    return impl->OnThread([&] { return impl->connections.size(); });
}

std::vector<Room::Wire::Message> Server::Received(const std::string& userId) {
    return impl->OnThread([&] {
        auto it = impl->receivedByUser.find(userId);
        return it == impl->receivedByUser.end() ? std::vector<Room::Wire::Message>{} : it->second;
    });
}

std::vector<std::string> Server::ChatSubscribers(const std::string& channel) {
    return impl->OnThread([&] { return impl->chat.Subscribers(channel); });
}

std::vector<std::string> Server::ClosedForErrors() {
    std::lock_guard lock(impl->errorMutex);
    return impl->closedForErrors;
}

bool Server::WaitForClosedForErrors(std::size_t count, std::chrono::milliseconds bound) {
    std::unique_lock lock(impl->errorMutex);
    return impl->errorsChanged.wait_for(lock, bound, [&] { return impl->closedForErrors.size() >= count; });
}

} // namespace RoomServer
