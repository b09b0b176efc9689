/*
 * Smooths received poses by rebuilding the shown pose on each Update from all queued poses, oldest
 * first, each weighted by its own growing alpha.
 */
#include "live/avatars/AvatarPose.h"

#include <algorithm>

namespace Corvane::Avatars {

// The cardboard rotation and flag are left alone, so they keep the values of the last full copy.
void AvatarPose::reset() {
    headPosition = Engine::Vector3::zero;
    headRotation = Engine::Quaternion::identity;
    resetHands();
}

void AvatarPose::resetHands() {
    leftHandPosition = defaultLeftHandPosition;
    leftHandRotation = Engine::Quaternion::identity;
    rightHandPosition = defaultRightHandPosition;
    rightHandRotation = Engine::Quaternion::identity;
}

void AvatarPose::copy(const AvatarPose& other) {
    *this = other;
}

void AvatarPose::blend(const AvatarPose& other, float alpha) {
    if (alpha <= 0)
        return;
    if (alpha >= 1) {
        copy(other);
        return;
    }
    headPosition = Engine::Vector3::LerpUnclamped(headPosition, other.headPosition, alpha);
    leftHandPosition = Engine::Vector3::LerpUnclamped(leftHandPosition, other.leftHandPosition, alpha);
    rightHandPosition = Engine::Vector3::LerpUnclamped(rightHandPosition, other.rightHandPosition, alpha);
    headRotation = Engine::Quaternion::Slerp(headRotation, other.headRotation, alpha);
    leftHandRotation = Engine::Quaternion::Slerp(leftHandRotation, other.leftHandRotation, alpha);
    rightHandRotation = Engine::Quaternion::Slerp(rightHandRotation, other.rightHandRotation, alpha);
}

void AvatarPoseStack::Push(const AvatarPose& received) {
    if (nodes.size() >= maxNodes)
        nodes.pop_front();
    nodes.push_back({received, 0.0f});
}

void AvatarPoseStack::Update() {
    pose.reset();
    for (auto& node : nodes) {
        // Steps of 0.25 reach exactly 1 on the fourth Update. With a full pose at x = 1 and a new
        // one at x = 2, the result runs 1.25, 1.5, 1.75, 2.
        node.alpha = std::min(1.0f, std::max(0.0f, node.alpha + alphaStep));
        pose.blend(node.pose, node.alpha);
    }
    // A full second node overwrites whatever the first contributed, so dropping the first changes
    // nothing. The last node stays and holds the pose.
    while (nodes.size() >= 2 && nodes[1].alpha >= 1.0f)
        nodes.pop_front();
}

} // namespace Corvane::Avatars
