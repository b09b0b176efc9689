#pragma once
// The avatar SDK's simulated eye movement: the model's eye joints ("LeftEye",
// "RightEye") glance a few degrees aside now and then. Added to and removed
// from a model as its owner decides; a model without eye joints is left alone.
// Main thread only; owned by the model's object.
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class Transform;
}

namespace Avatar {

class EyeAnimationHandler final : public Engine::ComponentT<EyeAnimationHandler> {
public:
    std::string_view TypeName() const override { return "EyeAnimationHandler"; }

    // Seconds between glances.
    float glanceInterval = 1.5f;
    // The widest glance, in degrees of yaw.
    float glanceAngle = 6.0f;

    // The eyes' current yaw, in degrees.
    float CurrentYaw() const { return yaw; }

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void Apply(float degrees);

    Engine::Ref<Engine::Transform> leftEye;
    Engine::Ref<Engine::Transform> rightEye;
    float untilNext = 0;
    float yaw = 0;
    int glance = 0;
};

} // namespace Avatar
