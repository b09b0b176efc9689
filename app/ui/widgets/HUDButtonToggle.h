#pragma once
// An on/off button of the in-session HUD that swaps its icon between two
// sprites. The icon is the image of the child named "Icon" or of its own
// object. A click flips it only while its button is interactable; code can
// flip or set it at any time. Every change repaints the icon.
#include <memory>
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace Nuvok::VirtualTour {

class HUDButtonToggle final : public Engine::ComponentT<HUDButtonToggle>,
                              public Engine::UI::IPointerClickHandler {
public:
    // Where the icon image is found.
    enum class IconSource { CHILD_ICON = 0, OWN_OBJECT = 1 };

    std::string_view TypeName() const override { return "HUDButtonToggle"; }

    bool isOn = true;
    std::shared_ptr<Engine::UI::Sprite> onImage;
    std::shared_ptr<Engine::UI::Sprite> offImage;
    Engine::Ref<Engine::UI::Image> icon;
    Engine::Ref<Engine::UI::Button> btn;
    IconSource loadIcon = IconSource::CHILD_ICON;

    void RefreshImage();
    void ToggleOnOff();
    void SetToggleValue(bool value);
    bool GetToggleValue() const { return isOn; }

    void OnPointerClick(Engine::UI::PointerEventData& eventData) override;
    void Start() override;
    void RemapReferences(const Engine::InstantiateMap& map) override {
        icon = map.Map(icon.Get());
        btn = map.Map(btn.Get());
    }
};

} // namespace Nuvok::VirtualTour
