#pragma once
// The room the client is in, as the client knows it. Owned by the RoomClient;
// main thread only. Players are kept in join order (by actor number).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/room/Player.h"
#include "platform/room/RoomValue.h"

namespace Room {

struct RoomOptions {
    std::int32_t maxPlayers = 0; // 0: no limit
    bool publishUserId = false;
    std::int32_t playerTtl = 0;    // ms a dropped player may rejoin within; 0: no rejoin
    std::int32_t emptyRoomTtl = 0; // ms an empty room lives on
    RoomValueMap customRoomProperties;
};

class Room {
public:
    Room(std::string name, RoomOptions options, RoomValueMap customProperties)
        : name(std::move(name)), options(std::move(options)), customProperties(std::move(customProperties)) {}

    const std::string& Name() const { return name; }
    const std::vector<std::shared_ptr<Player>>& Players() const { return players; }
    // Members in the room now (inactive ones not counted).
    int PlayerCount() const;
    std::shared_ptr<Player> GetPlayer(std::int32_t actorNumber) const;
    const RoomValueMap& CustomProperties() const { return customProperties; }
    std::int32_t MaxPlayers() const { return options.maxPlayers; }
    bool PublishUserId() const { return options.publishUserId; }
    std::int32_t PlayerTtl() const { return options.playerTtl; }
    std::int32_t EmptyRoomTtl() const { return options.emptyRoomTtl; }

    // The room client keeps these up to date.
    void AddOrReplacePlayer(std::shared_ptr<Player> player);
    void RemovePlayer(std::int32_t actorNumber);
    void MergeCustomProperties(const RoomValueMap& changes) { MergeProperties(customProperties, changes); }

private:
    std::string name;
    RoomOptions options;
    RoomValueMap customProperties;
    std::vector<std::shared_ptr<Player>> players;
};

} // namespace Room
