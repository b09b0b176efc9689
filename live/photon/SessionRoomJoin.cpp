#include "live/photon/SessionRoomJoin.h"

#include <utility>

#include "live/photon/PhotonManager.h"
#include "platform/engine/base/Debug.h"

namespace Corvane::Photon {

namespace {
constexpr int MaxExistingRoomJoins = 3;
}

SessionRoomJoin::SessionRoomJoin(Room::RoomClient& client, RoomName roomName, CreateOptions createOptions)
    : client(client), roomName(std::move(roomName)), createOptions(std::move(createOptions)) {
    // Every connection, a reconnect's too (which rejoins without reaching
    // the master server's callback), starts with its own allowance.
    subscriptions.push_back(
        client.Connected.Subscribe([this] { existingRoomJoinsLeft = MaxExistingRoomJoins; }));
    subscriptions.push_back(client.ConnectedToMaster.Subscribe([this] { JoinRoomForSession(); }));
    subscriptions.push_back(client.JoinRoomFailed.Subscribe(
        [this](int, const std::string& message) { OnJoinRoomFailed(message); }));
    subscriptions.push_back(client.CreateRoomFailed.Subscribe(
        [this](int, const std::string& message) { OnCreateRoomFailed(message); }));
    subscriptions.push_back(client.JoinedRoom.Subscribe([this] { rejoinIsBlocked = false; }));
}

void SessionRoomJoin::JoinRoomForSession() {
    if (const auto* name = roomName())
        client.JoinRoom(*name);
}

void SessionRoomJoin::OnJoinRoomFailed(const std::string& message) {
    if (message == PhotonManager::roomDoesNotExistMessage) {
        CreateRoomForSession();
    } else if (message == PhotonManager::rejoinPlayerTtlExpiredMessage ||
               message == PhotonManager::playerDoesNotExistMessage) {
        rejoinIsBlocked = true;
        // The room is there, only this member is not (a restarted server, a
        // time-to-live that ran out): a plain join gets in now, instead of
        // after the reconnect's time-out and a fresh connect.
        JoinExistingRoom();
    } else {
        Engine::Debug::LogError("Join room failed due to unknown reason. Please handle reason: " + message);
    }
}

void SessionRoomJoin::OnCreateRoomFailed(const std::string& message) {
    if (message != PhotonManager::roomAlreadyExistsMessage)
        return;
    // Whoever created it first is in it now: the room is there to join.
    JoinExistingRoom();
}

void SessionRoomJoin::JoinExistingRoom() {
    if (existingRoomJoinsLeft <= 0) {
        Engine::Debug::LogError("PhotonManager | The session's room is said to exist but cannot be joined.");
        return;
    }
    --existingRoomJoinsLeft;
    JoinRoomForSession();
}

void SessionRoomJoin::CreateRoomForSession() {
    if (const auto* name = roomName())
        client.CreateRoom(*name, createOptions());
}

} // namespace Corvane::Photon
