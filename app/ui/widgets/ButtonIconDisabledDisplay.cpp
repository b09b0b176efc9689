#include "app/ui/widgets/ButtonIconDisabledDisplay.h"

#include "platform/engine/runtime/Runtime.h"

namespace Nuvok::VirtualTour {

void ButtonIconDisabledDisplay::Awake() {
    if (auto* icon = iconImage.Get())
        defaultEnabledColor = icon->color();
}

void ButtonIconDisabledDisplay::Update() {
    updateTimer += static_cast<float>(Engine::Time::deltaTime());
    if (updateTimer > updateInterval) {
        updateTimer = 0.0f;
        setVisibility();
    }
}

void ButtonIconDisabledDisplay::setVisibility() {
    auto* icon = iconImage.Get();
    auto* selectable = uiObject.Get();
    if (!icon || !selectable)
        return;
    icon->SetColor(selectable->IsInteractable() ? defaultEnabledColor : disabledColor);
}

} // namespace Nuvok::VirtualTour
