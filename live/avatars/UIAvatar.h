#pragma once
// An avatar rig's name tag: the participant's name ("?" while blank), a
// background that turns the speaking colour while the participant speaks,
// and the mute icon. Main thread only; owned by the rig.
#include <string>
#include <string_view>

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine::UI {
class Text;
class Image;
} // namespace Engine::UI

namespace Corvane::WebRTC {
class MuteIcon;
}

namespace Corvane::Avatars {

class UIAvatar final : public Engine::ComponentT<UIAvatar> {
public:
    std::string_view TypeName() const override { return "UIAvatar"; }

    Engine::Ref<Engine::UI::Text> nameText;
    Engine::Ref<Engine::UI::Image> background;
    Engine::Ref<WebRTC::MuteIcon> mute;
    Engine::Color speakingBackgroundColor{0.0f, 1.0f, 0.0f, 1.0f};
    Engine::Color defaultBackgroundColor{1.0f, 1.0f, 1.0f, 1.0f};

    // The shown text.
    std::string UserName() const;
    void SetUserName(const std::string& value);
    bool IsSpeaking() const { return speaking; }
    void SetIsSpeaking(bool value);
    WebRTC::MuteIcon* Mute() const { return mute.Get(); }

    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    bool speaking = false;
};

} // namespace Corvane::Avatars
