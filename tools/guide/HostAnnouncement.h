#pragma once
// The guide's "onAvatar" in the session's room: as every participant does, it
// announces itself when it joins and whenever a member enters, as the host,
// by name and without a model address. So the guests know the guide's record
// and never give it an avatar. It rides on a room client someone else
// connects and pumps (the super-freeze host's).
//
// Threads: the thread that pumps the client; it must outlive this.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/base/Event.h"

namespace Room {
class RoomClient;
}

namespace Guide {

class HostAnnouncement {
public:
    // "onAvatar"'s guest type of the host.
    static constexpr std::int32_t HostType = 1;

    HostAnnouncement(Room::RoomClient& client, std::string username);
    HostAnnouncement(const HostAnnouncement&) = delete;
    HostAnnouncement& operator=(const HostAnnouncement&) = delete;

    // How many times it announced itself.
    int Announcements() const { return announcements; }

private:
    void Announce();

    Room::RoomClient& client;
    std::string username;
    std::vector<Engine::Connection> subscriptions;
    int announcements = 0;
};

} // namespace Guide
