#pragma once
// Lets an older-style press (OnOVRPressed, called or sent by name) flip a toggle.
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/NamedHandlers.h"
#include "platform/ui/Toggle.h"

namespace Nuvok::VirtualTour {

class ButtonToggle final : public Engine::ComponentT<ButtonToggle>, public Engine::UI::NamedHandlers {
public:
    ButtonToggle() { ExposeHandler("OnOVRPressed", &ButtonToggle::OnOVRPressed); }
    std::string_view TypeName() const override { return "ButtonToggle"; }

    Engine::Ref<Engine::UI::Toggle> toggle;

    // Flips the toggle, notifying its listeners.
    void OnOVRPressed() {
        if (auto* t = toggle.Get())
            t->SetIsOn(!t->isOn());
    }

    void RemapReferences(const Engine::InstantiateMap& map) override { toggle = map.Map(toggle.Get()); }
};

} // namespace Nuvok::VirtualTour
