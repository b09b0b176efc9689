#include "app/core/SpatialHelpers.h"

#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"

namespace Nuvok::VirtualTour {
namespace {

Engine::Transform* MainCameraTransform() {
    auto* camera = Engine::Camera::main();
    return camera ? camera->transform() : nullptr;
}

// The yaw of a direction; false when it has no horizontal part.
bool HorizontalYaw(Engine::Vector3 direction, Engine::Quaternion& rotation) {
    direction.y = 0;
    if (direction.SqrMagnitude() < 1e-12f)
        return false;
    Engine::Quaternion look = Engine::Quaternion::LookRotation(direction);
    rotation = Engine::Quaternion::Euler(0, look.EulerAngles().y, 0);
    return true;
}

} // namespace

void TransformExtensions::FaceCamera(Engine::Transform& t) {
    auto* camera = MainCameraTransform();
    if (!camera)
        return;
    Engine::Quaternion rotation;
    if (HorizontalYaw(t.position() - camera->position(), rotation))
        t.SetRotation(rotation);
}

Engine::Quaternion QuaternionUtilities::GetUserFacingRotation(Engine::Vector3 position) {
    auto* camera = MainCameraTransform();
    if (!camera)
        return Engine::Quaternion::identity;
    Engine::Vector3 direction = position - camera->position();
    if (direction.SqrMagnitude() < 1e-12f)
        return Engine::Quaternion::identity;
    // The look rotation reduced to its turn about the vertical axis.
    Engine::Quaternion look = Engine::Quaternion::LookRotation(direction);
    return Engine::Quaternion::Euler(0, look.EulerAngles().y, 0);
}

Engine::Vector3 VectorUtilities::GetPositionInFrontOfCamera(float offsetToCamera, float heightOffset) {
    auto* camera = MainCameraTransform();
    if (!camera)
        return Engine::Vector3::zero;
    Engine::Vector3 origin = camera->position();
    Engine::Vector3 forward = camera->forward();
    Engine::Vector3 direction = Engine::Vector3(forward.x, origin.y, forward.z).Normalized();
    return origin + direction * offsetToCamera + Engine::Vector3::up * heightOffset;
}

} // namespace Nuvok::VirtualTour
