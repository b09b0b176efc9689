/*
 * Resolves a joint with two depth-first walks that break ties in opposite ways; an inactive object
 * hides its whole subtree from both.
 */
#include "live/avatars/JointGetter.h"

#include "platform/engine/scene/GameObject.h"

namespace Corvane::Avatars {

namespace {

// Goes on after a match, so a later or deeper object of the same name replaces an earlier one.
void LastNamed(Engine::GameObject* object, const std::string& name, Engine::GameObject*& found) {
    if (!object->activeInHierarchy())
        return;
    if (object->name() == name)
        found = object;
    for (const auto& child : object->children())
        LastNamed(child.get(), name, found);
}

Engine::GameObject* FirstNamed(Engine::GameObject* object, const std::string& name) {
    if (!object->activeInHierarchy())
        return nullptr;
    if (object->name() == name)
        return object;
    for (const auto& child : object->children())
        if (auto* found = FirstNamed(child.get(), name))
            return found;
    return nullptr;
}

} // namespace

Engine::GameObject* JointGetter::GetJoint(Engine::GameObject* root) {
    if (auto* cached = joint.Get())
        return cached;
    if (!root)
        return nullptr;
    Engine::GameObject* part = nullptr;
    LastNamed(root, renderParatNumberName, part);
    if (!part)
        return nullptr;
    auto* found = FirstNamed(part, renderJointName);
    // A miss is not stored, so the next call searches again and can find a joint that has become
    // active since.
    if (found)
        joint = found;
    return found;
}

} // namespace Corvane::Avatars
