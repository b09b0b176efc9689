#pragma once
// The place of a selectable control in its TabNavigator's order.
#include <string_view>

#include "platform/engine/scene/Component.h"

namespace Corvane::UI {

class TabNavigatorIndex final : public Engine::ComponentT<TabNavigatorIndex> {
public:
    std::string_view TypeName() const override { return "TabNavigatorIndex"; }

    int tabIndex = 0;
};

} // namespace Corvane::UI
