/*
 * Tells who sits on a seat and where it stands; asking for the sitter also empties the seat once
 * that member is inactive.
 */
#include "live/seats/PlayerPosition.h"

#include "platform/engine/scene/Transform.h"
#include "platform/room/Player.h"

namespace Corvane::Seats {

std::shared_ptr<Room::Player> PlayerPosition::Player() {
    if (player && player->IsInactive())
        player.reset();
    return player;
}

Engine::Pose PlayerPosition::Pose() const {
    return {transform()->position(), transform()->rotation()};
}

} // namespace Corvane::Seats
