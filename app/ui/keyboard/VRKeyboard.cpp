#include "app/ui/keyboard/VRKeyboard.h"

namespace Corvane::UI {

void VRKeyboard::PressKey(const std::string& token) {
    if (isActiveAndEnabled())
        OnKeyPressed.Invoke(token);
}

} // namespace Corvane::UI
