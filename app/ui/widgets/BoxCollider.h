#pragma once
// An axis-aligned box in its object's own space, by centre and size, that
// rays and pointers could hit. Only its shape is kept here.
#include <string_view>

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"

namespace Nuvok::VirtualTour {

class BoxCollider final : public Engine::ComponentT<BoxCollider> {
public:
    std::string_view TypeName() const override { return "BoxCollider"; }

    Engine::Vector3 center = Engine::Vector3::zero;
    Engine::Vector3 size = Engine::Vector3::one;
};

} // namespace Nuvok::VirtualTour
