#include "platform/framework/input/InputAction.h"

namespace Framework::Input {

const InputAction& InputAction::None() {
    static const InputAction none;
    return none;
}

std::vector<InputAction> DefaultInputActions() {
    return {
        {1, "Select", AxisType::Digital},       {2, "Menu", AxisType::Digital},
        {3, "Back", AxisType::Digital},         {4, "Teleport", AxisType::DualAxis},
        {5, "Thumbstick", AxisType::DualAxis},  {6, "Touchpad", AxisType::DualAxis},
        {7, "Grip", AxisType::SingleAxis},      {8, "Trigger", AxisType::SingleAxis},
        {9, "Grip Press", AxisType::Digital},   {10, "Trigger Touch", AxisType::Digital},
        {11, "Pointer Pose", AxisType::SixDof},
    };
}

} // namespace Framework::Input
