#pragma once
// Shows one sprite while its object's toggle is on and another while it is off.
#include <memory>
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Toggle.h"

namespace Nuvok::VirtualTour {

class UIToggleSwapImage final : public Engine::ComponentT<UIToggleSwapImage> {
public:
    std::string_view TypeName() const override { return "UIToggleSwapImage"; }

    Engine::Ref<Engine::UI::Image> image;
    std::shared_ptr<Engine::UI::Sprite> onSprite;
    std::shared_ptr<Engine::UI::Sprite> offSprite;
    // The toggle on its own object, taken when it wakes.
    Engine::Ref<Engine::UI::Toggle> toggle;

    void Awake() override { toggle = GetComponent<Engine::UI::Toggle>(); }
    void Update() override {
        auto* target = image.Get();
        auto* t = toggle.Get();
        if (target && t)
            target->SetSprite(t->isOn() ? onSprite : offSprite);
    }
    void RemapReferences(const Engine::InstantiateMap& map) override { image = map.Map(image.Get()); }
};

} // namespace Nuvok::VirtualTour
