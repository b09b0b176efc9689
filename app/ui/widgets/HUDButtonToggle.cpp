#include "app/ui/widgets/HUDButtonToggle.h"

#include "platform/engine/scene/GameObject.h"

namespace Nuvok::VirtualTour {

void HUDButtonToggle::Start() {
    if (loadIcon == IconSource::CHILD_ICON) {
        auto* child = gameObject()->FindChild("Icon");
        icon = child ? child->GetComponent<Engine::UI::Image>() : nullptr;
    } else {
        icon = GetComponent<Engine::UI::Image>();
    }
    btn = GetComponent<Engine::UI::Button>();
}

void HUDButtonToggle::RefreshImage() {
    if (auto* image = icon.Get())
        image->SetSprite(isOn ? onImage : offImage);
}

void HUDButtonToggle::OnPointerClick(Engine::UI::PointerEventData&) {
    auto* button = btn.Get();
    if (!button || !button->IsInteractable())
        return;
    ToggleOnOff();
}

void HUDButtonToggle::ToggleOnOff() {
    isOn = !isOn;
    RefreshImage();
}

void HUDButtonToggle::SetToggleValue(bool value) {
    isOn = value;
    RefreshImage();
}

} // namespace Nuvok::VirtualTour
