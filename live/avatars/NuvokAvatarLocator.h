#pragma once
// The process-wide registry of the room's members as avatars (NuvokAvatar),
// in creation order, with the local participant's and the guide's records,
// and the event raised after each rig spawns. The room client reaches it
// through RoomLocator() (Photon::INuvokAvatarLocator, by actor number); the
// participant list, the seats and the rigs call it directly.
//
// Records live until DestroyAvatarIfExists or DestroyAll; a pointer handed out
// stays valid until then. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/call/ConnectionId.h"
#include "platform/engine/base/Event.h"

namespace Room {
class Player;
}
namespace Corvane::Photon {
class INuvokAvatarLocator;
}

namespace Corvane::Avatars {

class AvatarDriver;
class NuvokAvatar;

class NuvokAvatarLocator {
public:
    static const std::vector<std::shared_ptr<NuvokAvatar>>& Avatars();
    static NuvokAvatar* LocalAvatar();
    static void SetLocalAvatar(NuvokAvatar* avatar);
    static NuvokAvatar* HostAvatar();
    static void SetHostAvatar(NuvokAvatar* avatar);
    // Raised after each spawn with the new rig.
    static Engine::Event<AvatarDriver*>& AvatarSpawned();

    // The first record of the player's actor number; false for a null player.
    static bool TryGet(const Room::Player* player, NuvokAvatar*& avatar);
    static bool TryGet(std::int32_t actorNumber, NuvokAvatar*& avatar);
    // The first record whose peer has the connection id; false for the invalid id.
    static bool TryGet(Call::ConnectionId id, NuvokAvatar*& avatar);
    // The record whose rig is driver; false for a null driver.
    static bool TryGet(const AvatarDriver* driver, NuvokAvatar*& avatar);
    // The existing record, else a new one appended (VR when local, else
    // Unknown); a local player's new record becomes LocalAvatar.
    static NuvokAvatar* GetOrCreate(const std::shared_ptr<Room::Player>& player);
    static void DestroyAvatarIfExists(const Room::Player* player);
    static void DestroyAvatarIfExists(std::int32_t actorNumber);
    static void DestroyAll();
    static void RaiseAvatarSpawned(AvatarDriver* driver);

    // The room client's face onto this registry.
    static Photon::INuvokAvatarLocator& RoomLocator();
};

} // namespace Corvane::Avatars
