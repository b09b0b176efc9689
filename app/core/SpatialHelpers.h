#pragma once
// Small geometric helpers around the main camera (the user's head), for
// turning panels to face the user. Each does nothing (or gives the neutral
// value) when there is no main camera.
#include "platform/engine/math/Math.h"

namespace Engine {
class Transform;
}

namespace Nuvok::VirtualTour {

struct TransformExtensions {
    // Turns t about the vertical axis only, so that its forward axis points
    // along the horizontal direction from the main camera to t: a world-space
    // panel so faces the user.
    static void FaceCamera(Engine::Transform& t);
};

struct QuaternionUtilities {
    // The yaw-only rotation that FaceCamera gives an object at position.
    static Engine::Quaternion GetUserFacingRotation(Engine::Vector3 position);
};

struct VectorUtilities {
    // A point offsetToCamera metres from the main camera along a unit direction
    // made of the camera's forward x and z with the camera's height as y, then
    // raised by heightOffset metres.
    static Engine::Vector3 GetPositionInFrontOfCamera(float offsetToCamera, float heightOffset);
};

} // namespace Nuvok::VirtualTour
