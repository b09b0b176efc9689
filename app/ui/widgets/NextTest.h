#pragma once
// A test scaffold: releasing Space on a physical keyboard loads the scene
// after the active one (by build index, back to 0 after the last), replacing
// the loaded scenes.
#include <string_view>

#include "app/core/ComponentBase.h"
#include "platform/engine/scene/Component.h"

namespace Nuvok::VirtualTour {

class NextTest final : public Engine::ComponentT<NextTest, ComponentBase> {
public:
    std::string_view TypeName() const override { return "NextTest"; }

    void Update() override;
};

} // namespace Nuvok::VirtualTour
