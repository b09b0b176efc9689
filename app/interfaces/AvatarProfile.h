#pragma once
// One selectable avatar: a project asset with the model's address and the
// picture shown when choosing it.
#include <memory>
#include <string>

#include "platform/ui/Sprite.h"

namespace Corvane::Avatars {

struct AvatarProfile {
    bool enabled = true;
    std::shared_ptr<Engine::UI::Sprite> avatarThumbnail;
    std::string avatarUrl;
};

} // namespace Corvane::Avatars
