#include "app/ui/widgets/UIToggleValueChangedHandler.h"

#include "platform/engine/scene/GameObject.h"

namespace Nuvok::VirtualTour {

void UIToggleValueChangedHandler::Awake() {
    toggle = GetComponent<Engine::UI::Toggle>();
    auto* t = toggle.Get();
    if (!t)
        return;
    Raise(t->isOn());
    toggleChanged = t->onValueChanged.Subscribe([this](bool on) { Raise(on); });
}

void UIToggleValueChangedHandler::Raise(bool on) const {
    if (on)
        toggleOn.Invoke();
    else
        toggleOff.Invoke();
}

} // namespace Nuvok::VirtualTour
