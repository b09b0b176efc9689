#pragma once
// What the room client asks of the session's avatars: one per room member,
// found by actor number. The avatars subsystem implements it; until then
// RecordingAvatarLocator stands in. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/guests/GuestType.h"
#include "live/interfaces/INuvokAvatar.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/math/Math.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Photon {

struct LocalAvatarInfo {
    Core::Guests::GuestType type = Core::Guests::GuestType::Unknown;
    Engine::Vector3 position{};
};

class INuvokAvatarLocator {
public:
    virtual ~INuvokAvatarLocator() = default;

    virtual void DestroyAll() = 0;
    // Makes sure the member has an avatar.
    virtual void GetOrCreate(std::int32_t actorNumber) = 0;
    virtual void DestroyAvatarIfExists(std::int32_t actorNumber) = 0;
    // The local participant's avatar, created for the local actor when missing;
    // none when there is no avatar to announce.
    virtual std::optional<LocalAvatarInfo> LocalAvatar(std::int32_t localActorNumber) = 0;
    // "onAvatar" from a member: type, address and user name as received.
    virtual void OnAvatarUpdated(std::int32_t actorNumber, std::int32_t type, const std::string& avatarUrl,
                                 const std::string& username) = 0;
    // "onAvatarPlatform": applied only when the member has an avatar.
    virtual void SetClientPlatform(std::int32_t actorNumber, std::int32_t clientPlatform) = 0;

    // The member's record for the conference's participant list; null when it
    // has none (or this locator keeps no records).
    virtual Avatars::INuvokAvatar* TryGet(std::int32_t /*actorNumber*/) { return nullptr; }
    virtual Avatars::INuvokAvatar* GetOrCreateAvatar(std::int32_t actorNumber) {
        GetOrCreate(actorNumber);
        return TryGet(actorNumber);
    }
    // Every record, in creation order (none when this locator keeps no records).
    virtual std::vector<Avatars::INuvokAvatar*> AvatarRecords() const { return {}; }

    // Raised after each spawn with the new rig's object (the seats give it the
    // current visibility).
    Engine::Event<Engine::GameObject*> AvatarSpawned;
};

} // namespace Corvane::Photon
