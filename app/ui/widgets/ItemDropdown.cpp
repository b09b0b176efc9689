/*
 * Start subscribes the buttons' clicks to SetMenuActive, and the subscriptions are kept in
 * buttonClicks; HideIfClickedOutside then polls the mouse once per Update and closes the menu by
 * itself, without a click event.
 */
#include "app/ui/widgets/ItemDropdown.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/framework/input/Mouse.h"
#include "platform/ui/RectTransform.h"

namespace Nuvok::VirtualTour {

void ItemDropdown::SetMenuActive(bool active) {
    if (auto* m = menu.Get())
        m->SetActive(active);
}

void ItemDropdown::Start() {
    if (auto* button = dropdownBtn.Get())
        buttonClicks.push_back(button->onClick.Subscribe([this] { SetMenuActive(true); }));
    // The buttons are gathered once, here, so one put into the menu later does not close it.
    if (auto* m = menu.Get())
        for (auto* item : m->GetComponentsInChildren<Engine::UI::Button>(true))
            buttonClicks.push_back(item->onClick.Subscribe([this] { SetMenuActive(false); }));
}

void ItemDropdown::HideIfClickedOutside() {
    auto* m = menu.Get();
    // The test is for a menu that is open, so a closed one costs no rectangle lookup.
    if (!m || !m->activeSelf() || !Framework::Input::Mouse::GetMouseButton(0))
        return;
    // Without a rectangle there is no inside to tell from the outside.
    auto* rect = m->GetComponent<Engine::UI::RectTransform>();
    if (!rect)
        return;
    if (!Engine::UI::RectTransformUtility::RectangleContainsScreenPoint(
            rect, Framework::Input::Mouse::position(), nullptr))
        m->SetActive(false);
}

} // namespace Nuvok::VirtualTour
