/*
 * Runs the client's connection and room state machine on the main thread. StartConnect gives a
 * transport three handlers that push items, stamped with the connection's generation, into a
 * shared mailbox; Service drains it, and Apply turns the items into state changes and callbacks.
 * Operations check the state, send a message and learn the outcome later: a connect goes through
 * Opened, Hello and Welcome before a room can be joined. Closed items end in EndConnection, which
 * resets the connection but keeps the settings and the last room name for ReconnectAndRejoin.
 */
#include "platform/room/RoomClient.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/base/Debug.h"
#include "platform/engine/tasks/Mailbox.h"
#include "platform/engine/tasks/MainThread.h"
#include "platform/room/detail/Causes.h"
#include "platform/room/detail/Transport.h"

namespace Room {

namespace {

// Every operation and the pump belong to the main thread; the I/O threads only
// fill the mailbox.
void CheckThread() {
    ENGINE_CHECK_MAIN_THREAD("Room::RoomClient");
}

// Room snapshots can be much larger than one member's message.
constexpr std::size_t MaxIncomingBytes = 4 * 1024 * 1024;

using detail::CauseOf;
using detail::CauseOfBye;

} // namespace

std::string_view ClientStateName(ClientState state) {
    switch (state) {
    case ClientState::Disconnected:
        return "Disconnected";
    case ClientState::Connecting:
        return "Connecting";
    case ClientState::ConnectedToMaster:
        return "ConnectedToMaster";
    case ClientState::Joining:
        return "Joining";
    case ClientState::Joined:
        return "Joined";
    case ClientState::Leaving:
        return "Leaving";
    case ClientState::Disconnecting:
        return "Disconnecting";
    }
    return "Unknown";
}

std::string_view DisconnectCauseName(DisconnectCause cause) {
    switch (cause) {
    case DisconnectCause::None:
        return "None";
    case DisconnectCause::DisconnectByClient:
        return "DisconnectByClient";
    case DisconnectCause::InvalidServerAddress:
        return "InvalidServerAddress";
    case DisconnectCause::ConnectFailed:
        return "ConnectFailed";
    case DisconnectCause::TlsFailed:
        return "TlsFailed";
    case DisconnectCause::Timeout:
        return "Timeout";
    case DisconnectCause::ConnectionLost:
        return "ConnectionLost";
    case DisconnectCause::InvalidAppId:
        return "InvalidAppId";
    case DisconnectCause::DisconnectByServer:
        return "DisconnectByServer";
    case DisconnectCause::ProtocolError:
        return "ProtocolError";
    }
    return "Unknown";
}

// What an I/O thread hands to the main thread.
struct RoomClient::Inbound {
    enum class Kind { Opened, Message, Closed } kind = Kind::Opened;
    // The connection this item came from; Service drops it when the client has moved on to another
    // generation.
    std::uint64_t generation = 0;
    Wire::Message message;
    // Apply reads the cause and the text only for Closed items; Message items carry None and an
    // empty text.
    DisconnectCause cause = DisconnectCause::None;
    std::string text;
};

// Lives as long as any transport handler may push.
struct RoomClient::Shared {
    Engine::Mailbox<Inbound> inbox;
};

RoomClient::RoomClient(RoomClientOptions options) : options(options), shared(std::make_shared<Shared>()) {}

RoomClient::~RoomClient() {
    // The transport joins its thread; nothing is delivered afterwards.
    transport.reset();
    shared->inbox.Close();
}

bool RoomClient::IsConnected() const {
    CheckThread();
    // Leaving still counts, because the connection outlives the room. Connecting does not: the
    // server has yet to answer the Hello.
    return state == ClientState::ConnectedToMaster || state == ClientState::Joining ||
           state == ClientState::Joined || state == ClientState::Leaving;
}

bool RoomClient::IsConnectedAndReady() const {
    CheckThread();
    return state == ClientState::ConnectedToMaster || state == ClientState::Joined;
}

std::shared_ptr<Player> RoomClient::LocalPlayer() const {
    CheckThread();
    // The room is kept while Leaving, so this still finds the local member until Left arrives.
    return currentRoom ? currentRoom->GetPlayer(localActor) : nullptr;
}

bool RoomClient::ConnectUsingSettings(const AppSettings& newSettings) {
    CheckThread();
    if (state != ClientState::Disconnected)
        return false;
    // Stored before StartConnect checks them, so Settings() shows the new values even when this
    // returns false.
    settings = newSettings;
    haveSettings = true;
    rejoinAfterWelcome = false;
    return StartConnect();
}

bool RoomClient::ReconnectAndRejoin() {
    CheckThread();
    // The last room name is set when a join succeeds and is not cleared by leaving, so this can
    // also return to a room the client left itself.
    if (state != ClientState::Disconnected || !haveSettings || lastRoomName.empty())
        return false;
    // Has to be set before messages are applied: Welcome reads it to choose between rejoining and
    // raising ConnectedToMaster.
    rejoinAfterWelcome = true;
    if (!StartConnect()) {
        rejoinAfterWelcome = false;
        return false;
    }
    return true;
}

bool RoomClient::StartConnect() {
    auto host = HostOfServer(settings.server);
    if (host.empty() || settings.port < 1 || settings.port > 65535) {
        Engine::Debug::LogError(
            fmt::format("Room client: no host and port in the server settings \"{}\" (port {}).",
                        settings.server, settings.port));
        // A refused start only records the cause; Disconnected is not raised, since the state did
        // not change.
        lastCause = DisconnectCause::InvalidServerAddress;
        return false;
    }
    transport.reset();
    detail::TransportOptions transportOptions{MaxIncomingBytes, options.connectTimeout, settings.caFile};
    // Udp selects ENet; any other protocol value gets the WebSocket transport.
    transport = settings.protocol == ConnectionProtocol::Udp
                    ? detail::MakeEnetTransport(transportOptions)
                    : detail::MakeWebSocketTransport(transportOptions);
    // The handlers capture this number by value. If it goes from 4 to 5 here, items still queued
    // from connection 4 fail the comparison in Service and are dropped.
    auto gen = ++generation;
    // A Bye from the previous connection must not name the cause when this one closes.
    byeCause.reset();
    state = ClientState::Connecting;
    // The handlers hold the mailbox weakly and do not capture the client, so a late call finds
    // nothing to push to once the client is gone, and client members stay off the I/O thread.
    std::weak_ptr<Shared> weak = shared;
    detail::TransportHandlers handlers;
    handlers.OnOpen = [weak, gen] {
        if (auto s = weak.lock())
            s->inbox.Push(Inbound{Inbound::Kind::Opened, gen, {}, DisconnectCause::None, {}});
    };
    handlers.OnMessage = [weak, gen](std::string bytes) {
        auto s = weak.lock();
        if (!s)
            return;
        // Decoded here, off the main thread; the main thread only applies.
        auto decoded = Wire::Decode(bytes);
        // Undecodable bytes become a Closed item, so Apply ends the connection with ProtocolError
        // instead of skipping the message.
        if (decoded.message)
            s->inbox.Push(
                Inbound{Inbound::Kind::Message, gen, std::move(*decoded.message), DisconnectCause::None, {}});
        else
            s->inbox.Push(Inbound{Inbound::Kind::Closed,
                                  gen,
                                  {},
                                  DisconnectCause::ProtocolError,
                                  "unreadable message from the server: " + decoded.error});
    };
    handlers.OnClose = [weak, gen](detail::TransportEnd end, std::string message) {
        if (auto s = weak.lock())
            s->inbox.Push(Inbound{Inbound::Kind::Closed, gen, {}, CauseOf(end), std::move(message)});
    };
    transport->Connect(host, settings.port, std::move(handlers));
    return true;
}

void RoomClient::Disconnect() {
    CheckThread();
    if (state == ClientState::Disconnected || state == ClientState::Disconnecting)
        return;
    // A member that goes leaves first: the others see it leave at once,
    // instead of losing it when the connection drops (and keeping its seat
    // for the player time-to-live). The transport sends it before it closes.
    if (InRoom()) {
        Wire::Message leave;
        leave.op = Wire::Op::LeaveRoom;
        Send(leave, true);
    }
    // Must follow the InRoom() test, which requires Joined; set earlier, the leave message would
    // not be sent. Apply also uses this state to recognise a close that the client asked for.
    state = ClientState::Disconnecting;
    // Only asks for the close. The client becomes Disconnected when Service applies the resulting
    // Closed item.
    if (transport)
        transport->Disconnect();
}

// True means the message was handed to the transport, not that the server received it.
bool RoomClient::Send(const Wire::Message& message, bool reliable) {
    if (!transport)
        return false;
    transport->Send(Wire::Encode(message), reliable);
    return true;
}

bool RoomClient::JoinRoom(const std::string& name) {
    CheckThread();
    if (state != ClientState::ConnectedToMaster || name.empty())
        return false;
    Wire::Message m;
    m.op = Wire::Op::JoinRoom;
    m.text = name;
    // Leaving ConnectedToMaster blocks a second join or create until the server answers; Apply
    // accepts a Joined message only in this state.
    state = ClientState::Joining;
    return Send(m, true);
}

bool RoomClient::RejoinRoom(const std::string& name) {
    CheckThread();
    if (state != ClientState::ConnectedToMaster || name.empty())
        return false;
    Wire::Message m;
    m.op = Wire::Op::JoinRoom;
    m.text = name;
    // The flag is all that sets a rejoin apart from a plain join on the wire.
    m.flag = true;
    state = ClientState::Joining;
    return Send(m, true);
}

bool RoomClient::CreateRoom(const std::string& name, const RoomOptions& options) {
    CheckThread();
    if (state != ClientState::ConnectedToMaster || name.empty())
        return false;
    Wire::Message m;
    m.op = Wire::Op::CreateRoom;
    m.text = name;
    // The options are copied field by field into their wire form, where both times to live are in
    // milliseconds.
    m.options.maxPlayers = options.maxPlayers;
    m.options.publishUserId = options.publishUserId;
    m.options.playerTtlMs = options.playerTtl;
    m.options.emptyRoomTtlMs = options.emptyRoomTtl;
    m.options.customProperties = options.customRoomProperties;
    state = ClientState::Joining;
    return Send(m, true);
}

bool RoomClient::LeaveRoom() {
    CheckThread();
    if (!InRoom())
        return false;
    Wire::Message m;
    m.op = Wire::Op::LeaveRoom;
    // InRoom() turns false at once, so further room operations are refused, but currentRoom stays
    // until Left arrives and in-room traffic is still applied to it.
    state = ClientState::Leaving;
    return Send(m, true);
}

bool RoomClient::RaiseEvent(std::uint8_t code, const RoomValue& payload, const RaiseEventOptions& options) {
    CheckThread();
    if (!InRoom())
        return false;
    Wire::Message m;
    m.op = Wire::Op::RaiseEvent;
    m.code = code;
    m.value = payload;
    m.target = options.receivers == EventReceivers::All ? Wire::ReceiversAll : Wire::ReceiversOthers;
    // Reliability is used twice: the flag tells the server what was asked for, and the argument to
    // Send governs this client's own message.
    m.flag = options.reliable;
    return Send(m, options.reliable);
}

bool RoomClient::Rpc(const std::string& method, RpcTarget target, const RoomValueArray& args) {
    CheckThread();
    if (!InRoom() || method.empty())
        return false;
    Wire::Message m;
    m.op = Wire::Op::Rpc;
    m.text = method;
    m.target = target.value;
    m.args = args;
    // Calls are sent reliably, with no option to choose otherwise, unlike RaiseEvent.
    return Send(m, true);
}

bool RoomClient::SetRoomProperties(const RoomValueMap& changes, std::uint8_t webFlags) {
    CheckThread();
    if (!InRoom() || changes.empty())
        return false;
    // Merges locally without raising RoomPropertiesUpdate. That callback comes when the server's
    // RoomPropertiesChanged is applied, and merging the same changes a second time alters nothing.
    currentRoom->MergeCustomProperties(changes);
    Wire::Message m;
    m.op = Wire::Op::SetRoomProperties;
    m.properties = changes;
    m.webFlags = webFlags;
    return Send(m, true);
}

bool RoomClient::SetPlayerProperties(std::int32_t actorNumber, const RoomValueMap& changes) {
    CheckThread();
    if (!InRoom() || changes.empty())
        return false;
    // An unknown actor number returns false before anything is merged or sent.
    auto player = currentRoom->GetPlayer(actorNumber);
    if (!player)
        return false;
    player->MergeCustomProperties(changes);
    Wire::Message m;
    m.op = Wire::Op::SetPlayerProperties;
    m.actor = actorNumber;
    m.properties = changes;
    return Send(m, true);
}

void RoomClient::Service() {
    CheckThread();
    shared->inbox.Drain([this](Inbound&& item) {
        // Compared for each item against the current value, not one saved before the drain: if a
        // callback ends the connection, the remaining items of that connection are skipped.
        if (item.generation == generation)
            Apply(item);
    });
}

bool RoomClient::FinishDisconnect(std::chrono::milliseconds bound) {
    CheckThread();
    // A steady clock keeps the bound correct when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (state != ClientState::Disconnected) {
        // The cast truncates, so less than one millisecond left counts as zero and ends the wait.
        // A zero bound therefore returns false without servicing, unless the client is already
        // disconnected.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds::zero())
            return false;
        // Waits in slices of at most 50 ms, so a bound of 120 ms with nothing arriving gives about
        // 50, 50 and 20. Service runs after each slice whether or not something came.
        WaitForIncoming(std::min(left, std::chrono::milliseconds(50)));
        Service();
    }
    return true;
}

bool RoomClient::WaitForIncoming(std::chrono::milliseconds timeout) {
    return shared->inbox.WaitForItems(timeout);
}

void RoomClient::EndConnection(DisconnectCause cause, const std::string& message) {
    ++generation; // whatever the old connection still delivers is dropped
    // This runs from Apply on the main thread, not in a transport handler, so the transport can
    // join its own I/O thread here.
    transport.reset();
    currentRoom.reset();
    localActor = 0;
    rejoinAfterWelcome = false;
    state = ClientState::Disconnected;
    lastCause = cause;
    // Raised last, so handlers already see the Disconnected state, the new cause and no current
    // room.
    Disconnected(cause, message);
}

void RoomClient::Apply(Inbound& item) {
    using Kind = Inbound::Kind;
    if (item.kind == Kind::Opened) {
        // Opening does not change the state: a connecting client stays Connecting until Welcome
        // answers the Hello below, so IsConnected() is still false in these handlers.
        Connected();
        if (item.generation != generation)
            return; // a handler disconnected
        Wire::Message hello;
        hello.op = Wire::Op::Hello;
        hello.text = settings.appIdRealtime;
        hello.userId = settings.authUserId;
        hello.code = Wire::ProtocolVersion;
        Send(hello, true);
        return;
    }
    if (item.kind == Kind::Closed) {
        // The server's own reason comes first. A Bye followed by a dropped connection is reported
        // with the Bye's cause and text, not as ConnectionLost.
        if (byeCause)
            return EndConnection(byeCause->first, byeCause->second);
        // After Disconnect(), whatever end the transport reports counts as DisconnectByClient;
        // only an unreadable message keeps its own cause.
        if (state == ClientState::Disconnecting && item.cause != DisconnectCause::ProtocolError)
            return EndConnection(DisconnectCause::DisconnectByClient, item.text);
        return EndConnection(item.cause, item.text);
    }

    auto& m = item.message;
    switch (m.op) {
    case Wire::Op::Welcome:
        // A Welcome that arrives after Disconnect() must not pull the state back from
        // Disconnecting.
        if (state != ClientState::Connecting)
            return;
        if (rejoinAfterWelcome) {
            rejoinAfterWelcome = false;
            // RejoinRoom refuses to send in any other state, so this has to come first. The
            // ConnectedToMaster callback is not raised on this path; JoinedRoom or JoinRoomFailed
            // reports the outcome.
            state = ClientState::ConnectedToMaster;
            RejoinRoom(lastRoomName);
            return;
        }
        state = ClientState::ConnectedToMaster;
        ConnectedToMaster();
        return;
    case Wire::Op::Joined: {
        if (state != ClientState::Joining)
            return;
        // The custom properties in the options stay empty; the room's live ones come from
        // roomProperties and go to the Room separately.
        RoomOptions options{m.options.maxPlayers,
                            m.options.publishUserId,
                            m.options.playerTtlMs,
                            m.options.emptyRoomTtlMs,
                            {}};
        // Filled completely before it replaces currentRoom. The members may come in any order,
        // because AddOrReplacePlayer sorts them, and the one whose number equals the message's
        // actor is marked local.
        auto room = std::make_unique<::Room::Room>(m.text, options, std::move(m.roomProperties));
        for (auto& p : m.players)
            room->AddOrReplacePlayer(std::make_shared<Player>(
                p.actor, std::move(p.userId), p.actor == m.actor, p.inactive, std::move(p.properties)));
        currentRoom = std::move(room);
        localActor = m.actor;
        lastRoomName = m.text;
        state = ClientState::Joined;
        // The flag marks a room this client created. CreatedRoom then comes before JoinedRoom, and
        // both find the room and its members in place.
        if (m.flag)
            CreatedRoom();
        JoinedRoom();
        return;
    }
    case Wire::Op::JoinFailed:
        // Only Joining is reset, so a failure that arrives during Disconnecting leaves that state
        // alone; the callback is raised either way.
        if (state == ClientState::Joining)
            state = ClientState::ConnectedToMaster;
        JoinRoomFailed(m.code, m.text);
        return;
    case Wire::Op::CreateFailed:
        if (state == ClientState::Joining)
            state = ClientState::ConnectedToMaster;
        CreateRoomFailed(m.code, m.text);
        return;
    case Wire::Op::Left:
        if (state != ClientState::Leaving)
            return;
        currentRoom.reset();
        localActor = 0;
        state = ClientState::ConnectedToMaster;
        LeftRoom();
        return;
    case Wire::Op::Bye:
        // Only remembers the reason; the state changes when the Closed item arrives.
        byeCause.emplace(CauseOfBye(m.code), m.text);
        return;
    case Wire::Op::Refused:
        // What the local copy took at once the server put back with a change that follows.
        Engine::Debug::LogWarning(fmt::format("Room client: the server refused operation {}: {}", m.code,
                                              Engine::EscapeForLog(m.text)));
        return;
    default:
        // Operations not handled above go on to the second switch, which needs a current room.
        break;
    }

    // In-room traffic; what arrives after leaving is dropped.
    if (!InRoom() && state != ClientState::Leaving)
        return;
    if (!currentRoom)
        return;
    switch (m.op) {
    case Wire::Op::PlayerEntered: {
        auto& p = m.players.front();
        // The member is created active and replaces an entry with the same number, so someone who
        // returns after being inactive gets a new Player object.
        auto player = std::make_shared<Player>(p.actor, std::move(p.userId), p.actor == localActor, false,
                                               std::move(p.properties));
        currentRoom->AddOrReplacePlayer(player);
        PlayerEnteredRoom(*player);
        return;
    }
    case Wire::Op::PlayerLeft: {
        // This shared pointer keeps the member alive past RemovePlayer, so PlayerLeftRoom can
        // still pass it to handlers.
        auto player = currentRoom->GetPlayer(m.actor);
        if (!player)
            return;
        // With the flag set the member stays in the list as inactive: GetPlayer still finds it,
        // but PlayerCount() leaves it out.
        if (m.flag)
            player->SetInactive(true);
        else
            currentRoom->RemovePlayer(m.actor);
        PlayerLeftRoom(*player);
        return;
    }
    case Wire::Op::PlayerRemoved:
        // Removes the entry without a callback, unlike PlayerLeft.
        currentRoom->RemovePlayer(m.actor);
        return;
    case Wire::Op::RoomPropertiesChanged:
        // Merged before the callback, so handlers read the new values from the room and receive
        // only the changes as the argument.
        currentRoom->MergeCustomProperties(m.properties);
        RoomPropertiesUpdate(m.properties);
        return;
    case Wire::Op::PlayerPropertiesChanged: {
        auto player = currentRoom->GetPlayer(m.actor);
        if (!player)
            return;
        player->MergeCustomProperties(m.properties);
        PlayerPropertiesUpdate(*player, m.properties);
        return;
    }
    case Wire::Op::Event: {
        EventData data{static_cast<std::uint8_t>(m.code), m.sender, std::move(m.value)};
        EventReceived(data);
        return;
    }
    case Wire::Op::RpcCall: {
        RpcCall call{std::move(m.text), m.sender, std::move(m.args)};
        RpcReceived(call);
        return;
    }
    default:
        // A client-side operation sent to us: the server is not speaking our protocol.
        Engine::Debug::LogWarning(
            fmt::format("Room client: ignored operation {} from the server.", static_cast<int>(m.op)));
        return;
    }
}

} // namespace Room
