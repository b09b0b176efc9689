#pragma once
// A member of a room as the room client knows it. Owned by the client's Room
// (shared, so a callback's player stays valid while it runs); main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/room/RoomValue.h"

namespace Room {

class Player {
public:
    Player() = default;
    Player(std::int32_t actorNumber, std::optional<std::string> userId, bool isLocal, bool isInactive,
           RoomValueMap customProperties)
        : actorNumber(actorNumber), userId(std::move(userId)), isLocal(isLocal), isInactive(isInactive),
          customProperties(std::move(customProperties)) {}

    std::int32_t ActorNumber() const { return actorNumber; }
    // Known for the local player, and for others when the room publishes user ids.
    const std::optional<std::string>& UserId() const { return userId; }
    bool IsLocal() const { return isLocal; }
    // Dropped out and may still rejoin within the room's player time to live.
    bool IsInactive() const { return isInactive; }
    const RoomValueMap& CustomProperties() const { return customProperties; }

    // The room client keeps these up to date.
    void SetInactive(bool value) { isInactive = value; }
    void MergeCustomProperties(const RoomValueMap& changes) { MergeProperties(customProperties, changes); }

private:
    std::int32_t actorNumber = 0;
    std::optional<std::string> userId;
    bool isLocal = false;
    bool isInactive = false;
    RoomValueMap customProperties;
};

} // namespace Room
