#include "app/ui/keyboard/TabNavigator.h"

#include <algorithm>

#include "platform/engine/scene/GameObject.h"
#include "platform/framework/input/Keyboard.h"
#include "platform/ui/EventSystem.h"

namespace Corvane::UI {

using Framework::Input::Keyboard;
using Framework::Input::KeyCode;

void TabNavigator::Start() {
    auto found = gameObject()->GetComponentsInChildren<TabNavigatorIndex>(false);
    std::stable_sort(found.begin(), found.end(), [](const TabNavigatorIndex* a, const TabNavigatorIndex* b) {
        return a->tabIndex < b->tabIndex;
    });
    tabNavigatorItems.assign(found.begin(), found.end());
}

void TabNavigator::OnEnable() {
    if (!tabNavigatorItems.empty())
        SelectItem(0);
}

void TabNavigator::SelectItem(std::size_t index) {
    auto* eventSystem = Engine::UI::EventSystem::current();
    auto* item = tabNavigatorItems[index].Get();
    if (eventSystem && item)
        eventSystem->SetSelectedGameObject(item->gameObject());
}

void TabNavigator::Update() {
    if (!Keyboard::GetKeyDown(KeyCode::Tab) || tabNavigatorItems.empty())
        return;
    auto* eventSystem = Engine::UI::EventSystem::current();
    Engine::GameObject* selected = eventSystem ? eventSystem->currentSelectedGameObject() : nullptr;
    const int count = static_cast<int>(tabNavigatorItems.size());
    int next = 0;
    if (selected) {
        for (int i = 0; i < count; ++i) {
            auto* item = tabNavigatorItems[static_cast<std::size_t>(i)].Get();
            if (item && item->gameObject() == selected) {
                next = Keyboard::ShiftHeld() ? i - 1 : i + 1;
                break;
            }
        }
    }
    if (next < 0)
        next = count - 1;
    else if (next >= count)
        next = 0;
    SelectItem(static_cast<std::size_t>(next));
}

} // namespace Corvane::UI
