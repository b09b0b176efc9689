#pragma once
// A source of avatar models for the avatar service: the selectable avatars,
// the pool of ready copies per address, and the hand-out and return of one
// copy. ReadyPlayerMeAvatarProvider is the one this application registers.
// Main thread only.
#include <string>
#include <vector>

#include "app/interfaces/AvatarProfile.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Avatars {

class IAvatarProvider {
public:
    virtual ~IAvatarProvider() = default;

    virtual const std::vector<AvatarProfile>& Avatars() const = 0;
    virtual void InitializePool() = 0;
    // A free model of the address's pool (made when all are in use); false and
    // null when the address has no pool.
    virtual bool TryGet(const std::string& avatarUrl, Engine::GameObject*& model) = 0;
    // Puts a model back under the pool root, inactive; nothing when the
    // address has no pool.
    virtual void ReturnToPool(const std::string& avatarUrl, Engine::GameObject* model) = 0;
};

// The switches the provider applies to every model it hands out.
class IReadyPlayerMeAvatarProvider : public IAvatarProvider {
public:
    virtual bool UseSimulatedEyeRotation() const = 0;
    virtual bool UseMouthAnimation() const = 0;
    virtual bool ShowAvatarHands() const = 0;
};

} // namespace Corvane::Avatars
