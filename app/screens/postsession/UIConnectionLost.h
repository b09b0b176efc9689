#pragma once
// The post-session notice shown when the session's connections were lost; its exit goes back to the
// my-sessions screen.
#include <memory>
#include <string_view>

#include "platform/engine/scene/Component.h"

namespace Engine {
class AudioClip;
}

namespace Corvane::Sessions::UI {

class UIConnectionLost : public Engine::ComponentT<UIConnectionLost> {
public:
    std::string_view TypeName() const override { return "UIConnectionLost"; }

    std::shared_ptr<Engine::AudioClip> clickSFX;

    void Exit_Click();
};

} // namespace Corvane::Sessions::UI
