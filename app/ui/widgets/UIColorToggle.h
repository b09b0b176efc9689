#pragma once
// One colour choice of a palette (the drawing toolbar): a toggle and the
// swatch image whose colour is the choice.
#include <string_view>

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"

namespace Nuvok::VirtualTour {

class UIColorToggle final : public Engine::ComponentT<UIColorToggle> {
public:
    std::string_view TypeName() const override { return "UIColorToggle"; }

    Engine::Ref<Engine::UI::Toggle> toggle;
    Engine::Ref<Engine::UI::Image> colorImage;

    Engine::UI::Toggle* Toggle() const { return toggle.Get(); }
    // The swatch's colour; clear without a swatch.
    Engine::Color Color() const { return colorImage ? colorImage->color() : Engine::Color::clear; }

    void RemapReferences(const Engine::InstantiateMap& map) override {
        toggle = map.Map(toggle.Get());
        colorImage = map.Map(colorImage.Get());
    }
};

} // namespace Nuvok::VirtualTour
