#pragma once
// The avatar service's settings: the three rig templates, built in code at
// start (AvatarRigTemplates) and kept inactive, as prefabs are.
#include <string_view>

#include "platform/engine/scene/Object.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Avatars {

struct AvatarServiceProfile {
    static constexpr std::string_view ProfileName = "AvatarServiceProfile";

    Engine::Ref<Engine::GameObject> defaultAvatarTemplate;
    Engine::Ref<Engine::GameObject> readyPlayerMeAvatarTemplate;
    Engine::Ref<Engine::GameObject> webClientAvatarTemplate;
};

} // namespace Corvane::Avatars
