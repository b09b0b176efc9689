#pragma once
// Marks the header of the my-sessions screen (title and the add-session
// button are scene content). It has no behaviour of its own.
#include <string_view>

#include "platform/engine/scene/Component.h"

namespace Corvane::Sessions::UI {

class UISessionsMenuHeader final : public Engine::ComponentT<UISessionsMenuHeader> {
public:
    std::string_view TypeName() const override { return "UISessionsMenuHeader"; }
};

} // namespace Corvane::Sessions::UI
