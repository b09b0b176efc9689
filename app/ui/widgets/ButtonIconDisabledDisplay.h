#pragma once
// Greys a button's icon while the button cannot be used. The icon's colour at
// wake-up is its enabled colour; the state is checked every updateInterval
// seconds rather than every frame.
#include <string_view>

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

namespace Nuvok::VirtualTour {

class ButtonIconDisabledDisplay final : public Engine::ComponentT<ButtonIconDisabledDisplay> {
public:
    std::string_view TypeName() const override { return "ButtonIconDisabledDisplay"; }

    Engine::Ref<Engine::UI::Selectable> uiObject;
    Engine::Ref<Engine::UI::Image> iconImage;
    float updateTimer = 0.0f;
    float updateInterval = 0.25f;
    Engine::Color disabledColor;
    Engine::Color defaultEnabledColor;

    // Paints the icon for the selectable's current state.
    void setVisibility();

    void Awake() override;
    void Update() override;
    void RemapReferences(const Engine::InstantiateMap& map) override {
        uiObject = map.Map(uiObject.Get());
        iconImage = map.Map(iconImage.Get());
    }
};

} // namespace Nuvok::VirtualTour
