#pragma once
// The keyboard model the user presses with the controller ray: its keys
// (VRKeyboardKey) report their token through OnKeyPressed. The headset
// platform ships such a model; this is our own, with keys that are UI
// buttons. A key press reaches subscribers only while the keyboard object is
// shown. Main thread only.
#include <string>
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/ui/UIEvent.h"

namespace Corvane::UI {

class VRKeyboard final : public Engine::ComponentT<VRKeyboard> {
public:
    std::string_view TypeName() const override { return "VRKeyboard"; }

    Engine::UI::UIEvent<const std::string&> OnKeyPressed;

    // What a key does when pressed; ignored while the keyboard is hidden.
    void PressKey(const std::string& token);
};

} // namespace Corvane::UI
