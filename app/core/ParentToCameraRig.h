#pragma once
// Puts its object under the camera rig (or a chosen target) when it wakes,
// at a fixed local pose: for panels that must move with the user's head.
#include <string_view>

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"

namespace Engine {
class Transform;
}

namespace Nuvok::VirtualTour {

class ParentToCameraRig final : public Engine::ComponentT<ParentToCameraRig> {
public:
    std::string_view TypeName() const override { return "ParentToCameraRig"; }

    // Without a target: the main camera's parent (the rig), else the camera itself.
    Engine::Transform* target = nullptr;
    Engine::Vector3 localPosition = Engine::Vector3::zero;
    // Euler angles in degrees.
    Engine::Vector3 localRotation = Engine::Vector3::zero;

    void Awake() override;
};

} // namespace Nuvok::VirtualTour
