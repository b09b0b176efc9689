#pragma once
// Moves the UI selection through a form's controls with the Tab key of a
// physical keyboard (Shift+Tab backwards), in the order of their
// TabNavigatorIndex, wrapping at both ends. The items are the active ones
// below it when it starts. Main thread only.
#include <string_view>
#include <vector>

#include "app/ui/keyboard/TabNavigatorIndex.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Corvane::UI {

class TabNavigator final : public Engine::ComponentT<TabNavigator> {
public:
    TabNavigator() = default;
    // A copy collects its own items when it starts.
    TabNavigator(const TabNavigator& other) : ComponentT(other) {}
    std::string_view TypeName() const override { return "TabNavigator"; }

    // Sorted by tabIndex, ascending.
    std::vector<Engine::Ref<TabNavigatorIndex>> tabNavigatorItems;

    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    void SelectItem(std::size_t index);
};

} // namespace Corvane::UI
