#pragma once
// The unit of avatar motion: head, left and right hand poses, and the
// rotation of a web participant's phone viewer. For a web participant
// headPosition holds a view direction, not a position. Plain value.
#include <cstddef>
#include <deque>

#include "platform/engine/math/Math.h"

namespace Corvane::Avatars {

struct AvatarPose {
    static constexpr Engine::Vector3 defaultLeftHandPosition{-0.3f, -0.5f, 0.0f};
    static constexpr Engine::Vector3 defaultRightHandPosition{0.3f, -0.5f, 0.0f};

    Engine::Vector3 headPosition;
    Engine::Quaternion headRotation;
    Engine::Vector3 leftHandPosition = defaultLeftHandPosition;
    Engine::Quaternion leftHandRotation;
    Engine::Vector3 rightHandPosition = defaultRightHandPosition;
    Engine::Quaternion rightHandRotation;
    Engine::Quaternion cardboardRotation;
    bool isCardboard = false;

    // The head to its default, then resetHands.
    void reset();
    void resetHands();
    void copy(const AvatarPose& other);
    // alpha <= 0 leaves the pose, alpha >= 1 copies the other; between, the
    // positions move linearly and the rotations spherically by alpha (the
    // cardboard rotation and flag change only through copy).
    void blend(const AvatarPose& other, float alpha);
};

// The poses received for one avatar, blended in over four frames each. The
// queue is bounded: while a rig does not update (hidden, a coarser level of
// detail, or a record that never spawns) the oldest poses are dropped, which
// the collapse to the newest fully blended pose would have dropped anyway.
class AvatarPoseStack {
public:
    static constexpr float alphaStep = 0.25f;
    static constexpr std::size_t maxNodes = 16;

    struct Node {
        AvatarPose pose;
        float alpha = 0;
    };

    // Appends a copy.
    void Push(const AvatarPose& pose);
    // Resets pose, blends every node in with its weight grown by a step, then
    // drops the first node while the second is fully in.
    void Update();

    AvatarPose pose;
    const std::deque<Node>& Nodes() const { return nodes; }

private:
    std::deque<Node> nodes;
};

} // namespace Corvane::Avatars
