#pragma once
// The local room server: rooms by name with members, custom properties,
// raised events and remote calls, over secure WebSocket and ENet UDP on
// 127.0.0.1, speaking the room client's wire protocol (platform/room/Protocol.h).
//
// Every connection says Hello with the application id first; a wrong id is
// answered with Bye (InvalidAppId) and closed. A Hello with the chat's
// application id (when one is set) makes the connection a chat client
// (ChatService.h): it subscribes and publishes, and takes no room operation;
// a message text over the chat's limit closes it. Rooms: actor numbers from 1 in
// join order, max players ("Game full"), rejoin within the player time to live,
// an empty room removed once its time to live has passed and nobody may rejoin.
// Everything a room fans out goes to its members in one order for all.
// A message over 512 KiB, unreadable MessagePack, an unknown operation or a
// field of the wrong type closes that one connection with a logged reason.
//
// Threads: the server owns one thread that runs the room logic and the UDP
// transport, and ioThreads more for the secure WebSocket connections' sockets
// and TLS; the members below are safe from any thread (the controls wait
// until the server thread has applied them). Log lines come from that thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/room/Protocol.h"

namespace RoomServer {

enum class Protocol { WebSocketSecure, Udp };

struct ServerOptions {
    std::string host = "127.0.0.1";
    int wssPort = 0; // 0: a free port; -1: no secure WebSocket
    int udpPort = 0; // 0: a free port; -1: no UDP
    std::string appId = "local-room-app";
    // The chat service's application id; empty: no chat service.
    std::string chatAppId;
    std::size_t chatHistoryLength = 100;
    std::size_t maxChatMessageBytes = Room::Wire::MaxChatMessageBytes;
    // PEM certificate chain and key of the secure WebSocket port.
    std::string certificatePem;
    std::string privateKeyPem;
    std::size_t maxMessageBytes = Room::Wire::MaxMessageBytes;

    // ---- limits: one client never harms the others -------------------------
    // Property bytes (as they travel) of a room, of one member, and of a room and all its
    // members together: a write that would pass one is refused, so the join answer stays
    // well under the client's 4 MiB.
    std::size_t maxRoomPropertyBytes = 1024 * 1024;
    std::size_t maxPlayerPropertyBytes = 64 * 1024;
    std::size_t maxRoomStateBytes = 3 * 1024 * 1024;
    // The largest player and empty-room times to live granted (a client asking more, or
    // forever, gets these), and how many players a room may have at most.
    std::int32_t maxPlayerTtlMs = 5 * 60 * 1000;
    std::int32_t maxEmptyRoomTtlMs = 5 * 60 * 1000;
    std::int32_t maxPlayersPerRoom = 255;
    // Rooms one connection may have created that still exist, and their property bytes together.
    int maxRoomsPerConnection = 8;
    std::size_t maxCreatedRoomBytesPerConnection = 4 * 1024 * 1024;
    // A connection that has not said Hello this long after it opened is dropped.
    std::int64_t helloTimeoutMs = 5000;
    // ENet peer slots of the UDP port.
    int maxUdpPeers = 1024;
    // A secure WebSocket client with more than this many bytes waiting unsent (it does not
    // read) is disconnected; while more than dropUnreliableAboveBytes wait, unreliable
    // events to it are dropped, as UDP would lose them.
    std::size_t maxSendQueueBytes = 8 * 1024 * 1024;
    std::size_t dropUnreliableAboveBytes = 256 * 1024;
    // A secure WebSocket client silent this long (half of it, then a ping, then the other
    // half) is taken for gone.
    std::int64_t wssIdleTimeoutMs = 15000;
    // Threads of the secure WebSocket connections' sockets, TLS and writes, besides the one
    // that decodes and routes.
    int ioThreads = 2;
    // What one connection may send: messages and bytes a second (with bursts of twice
    // that, and never less than one message of maxMessageBytes); beyond, its messages
    // wait, and a connection with more than maxWaitingBytes waiting is disconnected.
    // Milliseconds of the inbound-rate clock: the steady clock unless set (tests).
    std::function<std::int64_t()> rateClock;
    double maxMessagesPerSecond = 200;
    double maxBytesPerSecond = 512 * 1024;
    std::size_t maxWaitingBytes = 1024 * 1024;
    // Milliseconds of the time-to-live clock; the steady clock unless set (tests).
    std::function<std::int64_t()> clock;
    // Keep every message sent to each connection (tests; see Received).
    bool recordTraffic = false;
    std::function<void(const std::string&)> log;
};

// How the server answers the Hello of one protocol (tests of the client's connect).
struct ConnectPolicy {
    bool refuse = false; // answer Bye (Refused) and close
    std::string refuseReason = "Connections refused by the server";
    bool hold = false; // answer nothing until ReleaseHeldConnects
};

struct MemberSnapshot {
    std::int32_t actor = 0;
    std::string userId;
    bool inactive = false;
    Room::RoomValueMap properties;
};

struct RoomSnapshot {
    std::string name;
    Room::Wire::RoomOptions options;
    Room::RoomValueMap properties;
    std::vector<MemberSnapshot> members;
    std::uint8_t lastWebFlags = 0;
};

class Server {
public:
    explicit Server(ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds the ports and starts the I/O thread; throws std::runtime_error
    // when a port cannot be bound.
    void Start();
    // Ends every connection and joins the thread. Idempotent.
    void Stop();

    int WssPort() const; // -1 when off
    int UdpPort() const; // -1 when off
    // CPU time the server's thread has used so far (benchmarks).
    std::chrono::nanoseconds CpuTime() const;
    // Unreliable messages not sent because too much waited for their receiver (benchmarks).
    std::uint64_t DroppedUnreliableMessages() const;

    // ---- controls for tests -------------------------------------------------
    void SetConnectPolicy(Protocol protocol, ConnectPolicy policy);
    // Welcomes the connections held by the policy.
    void ReleaseHeldConnects(Protocol protocol);
    // The next count joins (not creates) fail with this code and text.
    void FailNextJoins(std::string message, int count = 1,
                       Room::Wire::ErrorCode code = Room::Wire::ErrorCode::InvalidOperation);
    // The next count creations fail with this code and text.
    void FailNextCreates(std::string message, int count = 1,
                         Room::Wire::ErrorCode code = Room::Wire::ErrorCode::InvalidOperation);
    // Cuts the connection of the member with that user id as a lost network
    // would; false when no such connection is open.
    bool DropClient(const std::string& userId);
    // Runs the time-to-live checks now (tests move their clock, then call this).
    void SweepExpired();
    std::optional<RoomSnapshot> GetRoom(const std::string& name);
    std::size_t ConnectionCount();
    // Every message sent to connections of that user id, oldest first (recordTraffic).
    std::vector<Room::Wire::Message> Received(const std::string& userId);
    // User names of a chat channel's subscribers, in subscription order.
    std::vector<std::string> ChatSubscribers(const std::string& channel);
    // Protocol errors the server closed connections for, in order (for tests).
    std::vector<std::string> ClosedForErrors();
    // Waits until at least count such closes happened; false when the bound passed first.
    bool WaitForClosedForErrors(std::size_t count, std::chrono::milliseconds bound);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace RoomServer
