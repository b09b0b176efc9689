#pragma once
// A drop-down menu: its button opens the menu, any button inside the menu
// closes it, and so does pressing the primary mouse button outside the menu's
// rectangle on screen (as seen by the main camera).
#include <string_view>
#include <vector>

#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/Button.h"

namespace Nuvok::VirtualTour {

class ItemDropdown final : public Engine::ComponentT<ItemDropdown> {
public:
    ItemDropdown() = default;
    // A copy wires its own buttons when it starts.
    ItemDropdown(const ItemDropdown& other)
        : ComponentT(other), dropdownBtn(other.dropdownBtn), menu(other.menu) {}
    std::string_view TypeName() const override { return "ItemDropdown"; }

    Engine::Ref<Engine::UI::Button> dropdownBtn;
    Engine::Ref<Engine::GameObject> menu;

    void HideIfClickedOutside();

    void Start() override;
    void Update() override { HideIfClickedOutside(); }
    void RemapReferences(const Engine::InstantiateMap& map) override {
        dropdownBtn = map.Map(dropdownBtn.Get());
        menu = map.Map(menu.Get());
    }

private:
    void SetMenuActive(bool active);

    std::vector<Engine::Connection> buttonClicks;
};

} // namespace Nuvok::VirtualTour
