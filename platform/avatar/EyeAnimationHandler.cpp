/*
 * Steps both eye joints through a fixed cycle of yaws on a timer. OnEnable looks the joints up
 * once, so ones added later are not seen until the next enable.
 */
#include "platform/avatar/EyeAnimationHandler.h"

#include <functional>

#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"

namespace Avatar {

namespace {

// Tests root itself, then each child's subtree in order; the first match wins.
Engine::Transform* FindDeep(Engine::GameObject* root, const std::string& name) {
    if (!root)
        return nullptr;
    if (root->name() == name)
        return root->transform();
    for (const auto& child : root->children())
        if (auto* found = FindDeep(child.get(), name))
            return found;
    return nullptr;
}

} // namespace

void EyeAnimationHandler::OnEnable() {
    leftEye = FindDeep(gameObject(), "LeftEye");
    rightEye = FindDeep(gameObject(), "RightEye");
    untilNext = glanceInterval;
}

void EyeAnimationHandler::Update() {
    untilNext -= static_cast<float>(Engine::Time::deltaTime());
    if (untilNext > 0)
        return;
    untilNext = glanceInterval;
    // Right, ahead, left, ahead: a gaze that wanders without a random source.
    static constexpr float pattern[] = {1.0f, 0.0f, -1.0f, 0.0f};
    // With the defaults the yaw goes 6, 0, -6, 0 degrees, changing every 1.5 seconds.
    Apply(pattern[glance] * glanceAngle);
    glance = (glance + 1) % 4;
}

void EyeAnimationHandler::OnDisable() {
    // The eyes look ahead again, but glance is kept, so the cycle resumes where it stopped.
    Apply(0);
}

void EyeAnimationHandler::Apply(float degrees) {
    yaw = degrees;
    const auto rotation = Engine::Quaternion::Euler(0, degrees, 0);
    if (auto* eye = leftEye.Get())
        eye->SetLocalRotation(rotation);
    if (auto* eye = rightEye.Get())
        eye->SetLocalRotation(rotation);
}

} // namespace Avatar
