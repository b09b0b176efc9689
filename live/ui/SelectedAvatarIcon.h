#pragma once
// A small picture of the chosen avatar, used outside the profile window: it
// follows the authentication service's avatar index every frame. An index
// without a picture leaves the image empty. Main thread only.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine::UI {
class Image;
class Sprite;
} // namespace Engine::UI
namespace Corvane {
class IAuthenticationService;
}

namespace Corvane::UI {

class SelectedAvatarIcon final : public Engine::ComponentT<SelectedAvatarIcon> {
public:
    std::string_view TypeName() const override { return "SelectedAvatarIcon"; }

    // Set with the scene: one picture per avatar, in the avatar service's order.
    std::vector<std::shared_ptr<Engine::UI::Sprite>> avatarImages;
    Engine::Ref<Engine::UI::Image> image;

protected:
    void Awake() override;
    void Update() override;

private:
    IAuthenticationService* authenticationService = nullptr;
};

} // namespace Corvane::UI
