#pragma once
// A Touch controller model that follows its controller and, when it starts,
// has the selector on its object show the model for this headset and hand.
#include <string_view>

#include "app/input/ControllerPoseSynchronizer.h"

namespace Corvane::Input {

class OculusTouchControllerVisualizer
    : public Engine::ComponentT<OculusTouchControllerVisualizer, ControllerPoseSynchronizer> {
public:
    std::string_view TypeName() const override { return "OculusTouchControllerVisualizer"; }

    void Start() override;
};

} // namespace Corvane::Input
