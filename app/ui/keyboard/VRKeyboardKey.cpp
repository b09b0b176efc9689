#include "app/ui/keyboard/VRKeyboardKey.h"

#include "app/ui/keyboard/VRKeyboard.h"

namespace Corvane::UI {

void VRKeyboardKey::Wire() {
    if (click.IsConnected())
        return;
    if (auto* button = GetComponent<Engine::UI::Button>())
        click = button->onClick.Subscribe([this] { Press(); });
}

void VRKeyboardKey::Press() {
    if (auto* keyboard = GetComponentInParent<VRKeyboard>(true))
        keyboard->PressKey(token);
}

} // namespace Corvane::UI
