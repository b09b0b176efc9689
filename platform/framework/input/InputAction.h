#pragma once
// Named input actions of the input profile. Handlers compare the action of an
// event with the one they were configured with; two actions are the same when
// their ids and names match. InputAction::None() (id 0) is what an unset
// setting holds, so an unconfigured handler matches no real event.
// Threads: plain values, safe to copy anywhere; the input system owns the profile's list.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Framework::Input {

// The kind of value an action carries.
enum class AxisType { None, Raw, Digital, SingleAxis, DualAxis, ThreeDofPosition, ThreeDofRotation, SixDof };

class InputAction {
public:
    InputAction() = default;
    InputAction(std::uint32_t id, std::string description, AxisType axisType = AxisType::None)
        : actionId(id), actionName(std::move(description)), axis(axisType) {}

    static const InputAction& None();

    std::uint32_t Id() const { return actionId; }
    const std::string& Description() const { return actionName; }
    AxisType AxisConstraint() const { return axis; }

    friend bool operator==(const InputAction& a, const InputAction& b) {
        return a.actionId == b.actionId && a.actionName == b.actionName;
    }

private:
    std::uint32_t actionId = 0;
    std::string actionName = "None";
    AxisType axis = AxisType::None;
};

// The default profile's actions, ids from 1 in this order: "Select" (digital),
// "Menu" (digital), "Back" (digital), "Teleport" (dual axis), "Thumbstick"
// (dual axis), "Touchpad" (dual axis), "Grip" (single axis), "Trigger"
// (single axis), "Grip Press" (digital), "Trigger Touch" (digital),
// "Pointer Pose" (six degrees of freedom).
std::vector<InputAction> DefaultInputActions();

} // namespace Framework::Input
