#pragma once
// Spins its object at a constant speed about the chosen axes.
#include <string_view>

#include "platform/engine/scene/Component.h"

namespace Nuvok::VirtualTour {

class Rotate final : public Engine::ComponentT<Rotate> {
public:
    enum class Space { Self, World };
    // A set of axes: combine with |.
    enum Axes : unsigned { None = 0, X = 1, Y = 2, Z = 4 };

    std::string_view TypeName() const override { return "Rotate"; }

    // Degrees per second.
    float speed = 100.0f;
    Space space = Space::Self;
    unsigned axes = None;

    void Update() override;
};

} // namespace Nuvok::VirtualTour
