#pragma once
// Names one joint of an avatar model: the model part (renderParatNumberName)
// and the joint inside it (renderJointName). GetJoint searches the active
// objects under a root for the part (the last match wins), then the part's
// active objects for the first joint of the name, and keeps what it found;
// ClearCache forgets it (the rig's model changed). Main thread only.
#include <string>

#include "platform/engine/scene/Object.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Avatars {

struct JointGetter {
    JointGetter() = default;
    JointGetter(std::string part, std::string jointName)
        : renderParatNumberName(std::move(part)), renderJointName(std::move(jointName)) {}

    std::string renderParatNumberName;
    std::string renderJointName;
    bool lookForJoint = true;

    Engine::GameObject* GetJoint(Engine::GameObject* root);
    void ClearCache() { joint.Reset(); }

    Engine::Ref<Engine::GameObject> joint;
};

} // namespace Corvane::Avatars
