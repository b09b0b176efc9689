/*
 * Sends the "onAvatar" call that presents the guide as the room's host, from two room events and
 * once from the constructor.
 */
#include "tools/guide/HostAnnouncement.h"

#include "platform/room/RoomClient.h"

namespace Guide {

HostAnnouncement::HostAnnouncement(Room::RoomClient& client, std::string username)
    : client(client), username(std::move(username)) {
    subscriptions.push_back(client.JoinedRoom.Subscribe([this] { Announce(); }));
    subscriptions.push_back(client.PlayerEnteredRoom.Subscribe([this](const Room::Player&) { Announce(); }));
    // If the client joined before this object existed, that JoinedRoom event has passed, so the
    // announcement is made now.
    if (client.InRoom())
        Announce();
}

void HostAnnouncement::Announce() {
    // Calls made outside a room are neither sent nor counted.
    if (!client.InRoom())
        return;
    // seed, type, user type, position, model address, name, position index.
    client.Rpc("onAvatar", Room::RpcTarget::All(),
               {Room::RoomValue(0), Room::RoomValue(HostType), Room::RoomValue(0),
                Room::RoomValue(std::vector<float>{0, 0, 0}), Room::RoomValue(std::string()),
                Room::RoomValue(username), Room::RoomValue(-1)});
    ++announcements;
}

} // namespace Guide
