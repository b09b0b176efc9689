#pragma once
// Brings a room client into the session's room each time it reaches the
// server: it asks to join the room, creates the room when the server answers
// that it does not exist, and joins it at once when that creation is refused
// because the room exists by now (another guest created it in between, as
// when guests press Join together). Every other failed creation is left to
// the connect's time-out. A server that refuses a rejoin blocks rejoining
// until the next join succeeds, and is asked for a plain join at once: the
// room is there, without this member (after a server restart another guest
// made it again).
//
// Refusals that say the room exists are trusted a few times per server
// connection only.
//
// Main thread, like the client it serves, which must outlive it. PhotonManager
// owns one for its client; several of them over several clients are what the
// room sees when guests join together.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/base/Event.h"
#include "platform/room/RoomClient.h"

namespace Corvane::Photon {

class SessionRoomJoin {
public:
    // The session's room name, or null while there is no session.
    using RoomName = std::function<const std::string*()>;
    // The options a room created for the session gets.
    using CreateOptions = std::function<Room::RoomOptions()>;

    SessionRoomJoin(Room::RoomClient& client, RoomName roomName, CreateOptions createOptions);
    SessionRoomJoin(const SessionRoomJoin&) = delete;
    SessionRoomJoin& operator=(const SessionRoomJoin&) = delete;

    bool RejoinIsBlocked() const { return rejoinIsBlocked; }

private:
    void OnJoinRoomFailed(const std::string& message);
    void OnCreateRoomFailed(const std::string& message);
    void JoinRoomForSession();
    // A join of a room the server says exists, a few times per connection.
    void JoinExistingRoom();
    void CreateRoomForSession();

    Room::RoomClient& client;
    RoomName roomName;
    CreateOptions createOptions;
    bool rejoinIsBlocked = false;
    // Joins after a refused creation left on this server connection: a server
    // that keeps saying "absent" to the join and "exists" to the creation
    // cannot keep the client asking.
    int existingRoomJoinsLeft = 0;
    std::vector<Engine::Connection> subscriptions;
};

} // namespace Corvane::Photon
