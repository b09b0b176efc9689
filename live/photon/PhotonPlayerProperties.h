#pragma once
// The custom properties of a room member that this device writes.
#include <string_view>

#include "platform/room/RoomClient.h"

namespace Corvane::Photon {

struct PhotonPlayerProperties {
    static constexpr std::string_view PROPERTY_INSESSION = "inSession";

    static void SetPlayerInSession(Room::RoomClient& client, const Room::Player& player, bool inSession) {
        client.SetPlayerProperties(player.ActorNumber(),
                                   {{std::string(PROPERTY_INSESSION), Room::RoomValue(inSession)}});
    }
};

} // namespace Corvane::Photon
