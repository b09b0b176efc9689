#pragma once
// The post-session notice shown when the conference refused the guest because the session was full; its exit
// goes back to the my-sessions screen.
#include <memory>
#include <string_view>

#include "platform/engine/scene/Component.h"

namespace Engine {
class AudioClip;
}

namespace Corvane::Sessions::UI {

class UIFullSession : public Engine::ComponentT<UIFullSession> {
public:
    std::string_view TypeName() const override { return "UIFullSession"; }

    std::shared_ptr<Engine::AudioClip> clickSFX;

    void Exit_Click();
};

} // namespace Corvane::Sessions::UI
