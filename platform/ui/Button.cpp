#include "platform/ui/Button.h"

namespace Engine::UI {

bool Button::Click() {
    if (!IsActive() || !IsInteractable())
        return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left)
        Click();
}

} // namespace Engine::UI
