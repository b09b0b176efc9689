#pragma once
// The client of the real-time room service: connects to a server over secure
// WebSocket or UDP, joins or creates rooms by name, keeps the room's members
// and custom properties, raises events and makes remote calls to the members.
//
// Threads: every member belongs to the main thread. Each connection runs on an
// I/O thread of its own (the transport's); what it receives waits in a mailbox
// until the main thread calls Service() once a frame, which then applies and
// delivers everything received so far, in arrival order. No callback runs
// outside Service(), and the state only changes inside Service() or inside
// the operations below. While a runtime runs, debug builds abort a call from
// any other thread, naming the class.
//
// Callbacks are the Engine::Event members; they run in subscription order.
//
// Ownership: the application owns the client (one per session scene, or a
// test's members); destroying it ends the connection without callbacks.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/base/Event.h"
#include "platform/room/AppSettings.h"
#include "platform/room/Player.h"
#include "platform/room/Protocol.h"
#include "platform/room/Room.h"
#include "platform/room/RoomValue.h"

namespace Room {

enum class ClientState {
    Disconnected,
    Connecting,
    ConnectedToMaster,
    Joining,
    Joined,
    Leaving,
    Disconnecting
};

enum class DisconnectCause {
    None,
    DisconnectByClient,   // Disconnect() was called
    InvalidServerAddress, // no host in the settings, or a port out of range
    ConnectFailed,        // the server could not be reached
    TlsFailed,            // the server's certificate was not trusted
    Timeout,              // the connect ran out of time
    ConnectionLost,       // an open connection broke
    InvalidAppId,         // the server does not know the application id
    DisconnectByServer,   // the server ended the connection (see the message)
    ProtocolError,        // a message of the other side could not be understood
};

std::string_view ClientStateName(ClientState state);
std::string_view DisconnectCauseName(DisconnectCause cause);

enum class EventReceivers { Others, All };

struct RaiseEventOptions {
    EventReceivers receivers = EventReceivers::Others;
    // Unreliable events may be lost over UDP; over WebSocket every event arrives.
    bool reliable = false;
};

// A remote call goes to all members (the caller too), to the others, or to one actor.
struct RpcTarget {
    static RpcTarget All() { return {0}; }
    static RpcTarget Others() { return {-1}; }
    static RpcTarget Actor(std::int32_t actorNumber) { return {actorNumber}; }
    std::int32_t value = 0;
};

struct EventData {
    std::uint8_t code = 0;
    std::int32_t sender = 0; // actor number of the member who raised it
    RoomValue payload;
};

struct RpcCall {
    std::string method;
    std::int32_t sender = 0;
    RoomValueArray args; // vectors and quaternions as float arrays, members as actor numbers
};

namespace detail {
class Transport;
}

struct RoomClientOptions {
    // A connect that is not open by then ends with DisconnectCause::Timeout.
    std::chrono::milliseconds connectTimeout{10000};
};

class RoomClient {
public:
    explicit RoomClient(RoomClientOptions options = {});
    ~RoomClient();
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    // Starts connecting with these settings; false (nothing started) unless
    // the client is disconnected and the settings name a host and a port.
    bool ConnectUsingSettings(const AppSettings& settings);
    // Ends the connection, leaving the room first when in one; Disconnected
    // follows in a later Service(). No effect while disconnected.
    void Disconnect();
    // Services until Disconnected or the bound has passed (a dead server);
    // true when disconnected. For an owner about to drop the client, so the
    // leave and the close reach the server first.
    bool FinishDisconnect(std::chrono::milliseconds bound);
    // Each answers whether the request was sent; the outcome arrives as a callback.
    bool JoinRoom(const std::string& name);
    bool CreateRoom(const std::string& name, const RoomOptions& options);
    bool RejoinRoom(const std::string& name);
    // Connects again with the last settings and rejoins the last room; only
    // while disconnected and after a room was joined on this client.
    bool ReconnectAndRejoin();
    bool LeaveRoom();

    bool RaiseEvent(std::uint8_t code, const RoomValue& payload, const RaiseEventOptions& options = {});
    bool Rpc(const std::string& method, RpcTarget target, const RoomValueArray& args);
    // Null values delete their keys. The local copy changes at once; every
    // member, this one too, is told what changed (RoomPropertiesUpdate).
    bool SetRoomProperties(const RoomValueMap& changes, std::uint8_t webFlags = 0);
    bool SetPlayerProperties(std::int32_t actorNumber, const RoomValueMap& changes);

    // Applies and delivers everything received since the last call.
    void Service();
    // Blocks until something was received or the time is up (tests and tools
    // that pump outside a frame loop); true when Service() has work.
    bool WaitForIncoming(std::chrono::milliseconds timeout);

    ClientState State() const { return state; }
    // Connected to a server (in a room or not).
    bool IsConnected() const;
    // Connected and ready for room operations or in-room traffic.
    bool IsConnectedAndReady() const;
    bool InRoom() const { return state == ClientState::Joined && currentRoom != nullptr; }
    const ::Room::Room* CurrentRoom() const { return currentRoom.get(); }
    std::shared_ptr<Player> LocalPlayer() const;
    const AppSettings& Settings() const { return settings; }
    DisconnectCause LastDisconnectCause() const { return lastCause; }

    Engine::Event<> Connected;
    Engine::Event<> ConnectedToMaster;
    Engine::Event<DisconnectCause, const std::string&> Disconnected;
    Engine::Event<> JoinedRoom;
    Engine::Event<int, const std::string&> JoinRoomFailed;
    Engine::Event<> CreatedRoom;
    Engine::Event<int, const std::string&> CreateRoomFailed;
    Engine::Event<> LeftRoom;
    Engine::Event<const Player&> PlayerEnteredRoom;
    Engine::Event<const Player&> PlayerLeftRoom;
    Engine::Event<const RoomValueMap&> RoomPropertiesUpdate;
    Engine::Event<const Player&, const RoomValueMap&> PlayerPropertiesUpdate;
    Engine::Event<const EventData&> EventReceived;
    Engine::Event<const RpcCall&> RpcReceived;

private:
    struct Inbound;
    struct Shared;
    void Apply(Inbound& item);
    bool StartConnect();
    bool Send(const Wire::Message& message, bool reliable);
    void EndConnection(DisconnectCause cause, const std::string& message);

    RoomClientOptions options;
    ClientState state = ClientState::Disconnected;
    AppSettings settings;
    bool haveSettings = false;
    std::string lastRoomName;
    bool rejoinAfterWelcome = false;
    std::unique_ptr<::Room::Room> currentRoom;
    std::int32_t localActor = 0;
    DisconnectCause lastCause = DisconnectCause::None;
    std::optional<std::pair<DisconnectCause, std::string>> byeCause;
    std::uint64_t generation = 0;
    std::shared_ptr<Shared> shared;
    std::unique_ptr<detail::Transport> transport;
};

} // namespace Room
