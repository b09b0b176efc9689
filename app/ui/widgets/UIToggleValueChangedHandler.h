#pragma once
// Turns its object's toggle into two events, toggleOn and toggleOff: one of
// them is raised for the toggle's state when it wakes, and then on every
// change. The scene subscribes to them before the object wakes (a scene's
// wiring lives as long as the scene: keep the connection or Release() it).
#include <string_view>

#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIEvent.h"

namespace Nuvok::VirtualTour {

class UIToggleValueChangedHandler final : public Engine::ComponentT<UIToggleValueChangedHandler> {
public:
    UIToggleValueChangedHandler() = default;
    // A copy listens to its own object's toggle once it wakes.
    UIToggleValueChangedHandler(const UIToggleValueChangedHandler& other)
        : ComponentT(other), toggleOn(other.toggleOn), toggleOff(other.toggleOff) {}
    std::string_view TypeName() const override { return "UIToggleValueChangedHandler"; }

    Engine::UI::UIEvent<> toggleOn;
    Engine::UI::UIEvent<> toggleOff;
    Engine::Ref<Engine::UI::Toggle> toggle;

    void Awake() override;

private:
    void Raise(bool on) const;

    Engine::Connection toggleChanged;
};

} // namespace Nuvok::VirtualTour
