#include "testing/RoomPeer.h"

#include <fmt/format.h>

namespace Testing {

RoomPeer::RoomPeer(std::string userId, Room::AppSettings settings, Room::RoomClientOptions options)
    : userId(std::move(userId)), settings(std::move(settings)), client(options) {
    this->settings.authUserId = this->userId;
    auto note = [this](std::string what) { callbacks.push_back(std::move(what)); };
    subscriptions.push_back(client.Connected.Subscribe([note] { note("Connected"); }));
    subscriptions.push_back(client.ConnectedToMaster.Subscribe([note] { note("ConnectedToMaster"); }));
    subscriptions.push_back(
        client.Disconnected.Subscribe([this, note](Room::DisconnectCause cause, const std::string& message) {
            disconnects.emplace_back(cause, message);
            note(fmt::format("Disconnected {}", Room::DisconnectCauseName(cause)));
        }));
    subscriptions.push_back(client.JoinedRoom.Subscribe([note] { note("JoinedRoom"); }));
    subscriptions.push_back(client.CreatedRoom.Subscribe([note] { note("CreatedRoom"); }));
    subscriptions.push_back(client.LeftRoom.Subscribe([note] { note("LeftRoom"); }));
    subscriptions.push_back(client.JoinRoomFailed.Subscribe([this, note](int code, const std::string& text) {
        joinFailures.emplace_back(code, text);
        note("JoinRoomFailed " + text);
    }));
    subscriptions.push_back(
        client.CreateRoomFailed.Subscribe([this, note](int code, const std::string& text) {
            createFailures.emplace_back(code, text);
            note("CreateRoomFailed " + text);
        }));
    subscriptions.push_back(client.PlayerEnteredRoom.Subscribe([this, note](const Room::Player& p) {
        entered.push_back(p.ActorNumber());
        note(fmt::format("PlayerEnteredRoom {}", p.ActorNumber()));
    }));
    subscriptions.push_back(client.PlayerLeftRoom.Subscribe([this, note](const Room::Player& p) {
        left.push_back(p.ActorNumber());
        note(fmt::format("PlayerLeftRoom {}{}", p.ActorNumber(), p.IsInactive() ? " inactive" : ""));
    }));
    subscriptions.push_back(client.RoomPropertiesUpdate.Subscribe(
        [this](const Room::RoomValueMap& m) { roomChanges.push_back(m); }));
    subscriptions.push_back(
        client.PlayerPropertiesUpdate.Subscribe([this](const Room::Player& p, const Room::RoomValueMap& m) {
            playerChanges.emplace_back(p.ActorNumber(), m);
        }));
    subscriptions.push_back(
        client.EventReceived.Subscribe([this](const Room::EventData& e) { events.push_back(e); }));
    subscriptions.push_back(
        client.RpcReceived.Subscribe([this](const Room::RpcCall& c) { rpcs.push_back(c); }));
}

RoomPeer::~RoomPeer() {
    subscriptions.clear();
}

bool RoomPeer::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
    auto deadline = std::chrono::steady_clock::now() + bound;
    client.Service();
    while (!done()) {
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        client.WaitForIncoming(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
        client.Service();
    }
    return true;
}

bool RoomPeer::Connect() {
    if (!client.ConnectUsingSettings(settings))
        return false;
    return PumpUntil([this] {
               return client.State() == Room::ClientState::ConnectedToMaster ||
                      client.State() == Room::ClientState::Disconnected;
           }) &&
           client.State() == Room::ClientState::ConnectedToMaster;
}

bool RoomPeer::Join(const std::string& roomName, const std::optional<Room::RoomOptions>& createWith) {
    if (client.State() == Room::ClientState::Disconnected && !Connect())
        return false;
    auto failuresBefore = joinFailures.size();
    if (!client.JoinRoom(roomName))
        return false;
    PumpUntil(
        [&] { return client.InRoom() || joinFailures.size() > failuresBefore || !client.IsConnected(); });
    if (client.InRoom() || !createWith || !client.IsConnectedAndReady())
        return client.InRoom();
    auto createFailuresBefore = createFailures.size();
    if (!client.CreateRoom(roomName, *createWith))
        return false;
    PumpUntil([&] {
        return client.InRoom() || createFailures.size() > createFailuresBefore || !client.IsConnected();
    });
    return client.InRoom();
}

void RoomPeer::Disconnect() {
    client.Disconnect();
}

bool RoomPeer::DisconnectAndWait() {
    if (client.State() == Room::ClientState::Disconnected)
        return true;
    client.Disconnect();
    return PumpUntil([this] { return client.State() == Room::ClientState::Disconnected; });
}

std::int32_t RoomPeer::ActorNumber() const {
    auto p = client.LocalPlayer();
    return p ? p->ActorNumber() : 0;
}

} // namespace Testing
