/*
 * Edits and searches the room's member list, which stays sorted by actor number, with one entry
 * per number.
 */
#include "platform/room/Room.h"

#include <algorithm>

namespace Room {

int Room::PlayerCount() const {
    return static_cast<int>(
        std::count_if(players.begin(), players.end(), [](const auto& p) { return !p->IsInactive(); }));
}

std::shared_ptr<Player> Room::GetPlayer(std::int32_t actorNumber) const {
    for (const auto& p : players)
        if (p->ActorNumber() == actorNumber)
            return p;
    return nullptr;
}

void Room::AddOrReplacePlayer(std::shared_ptr<Player> player) {
    // Finds the first entry whose number is not below the new one: with actors 1, 3 and 5, adding
    // 3 replaces that entry, and adding 4 inserts before 5.
    auto it = std::lower_bound(players.begin(), players.end(), player->ActorNumber(),
                               [](const auto& p, std::int32_t actor) { return p->ActorNumber() < actor; });
    if (it != players.end() && (*it)->ActorNumber() == player->ActorNumber())
        *it = std::move(player);
    else
        players.insert(it, std::move(player));
}

void Room::RemovePlayer(std::int32_t actorNumber) {
    std::erase_if(players, [actorNumber](const auto& p) { return p->ActorNumber() == actorNumber; });
}

} // namespace Room
