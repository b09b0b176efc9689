#pragma once
// The avatars a guest can choose, the rig templates, and the chosen avatar.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "app/interfaces/AvatarProfile.h"
#include "data/guests/GuestType.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Avatars {

class IAvatarService {
public:
    virtual ~IAvatarService() = default;

    // The address of the avatar at IAuthenticationService::AvatarIndex().
    virtual std::string AvatarUrl() const = 0;
    // The picture of that avatar.
    virtual std::shared_ptr<Engine::UI::Sprite> AvatarThumbnail() const = 0;
    // The enabled selectable avatars in profile order; fixed while the service lives.
    virtual const std::vector<AvatarProfile>& Avatars() const = 0;
    // Downloads every selectable model once and prepares the pools.
    virtual void InitializeAvatarPool() = 0;
    // The rig template for a participant: the web-client rig for web guests,
    // else the default rig for a blank address and the downloaded-model rig otherwise.
    virtual Engine::GameObject* GetTemplate(Core::Guests::GuestType kind,
                                            const std::string& avatarUrl) const = 0;
    virtual std::string GetRandomAvatarUrl() = 0;
};

} // namespace Corvane::Avatars
