/*
 * Opens the jaw joint in proportion to the voice amplitude. SetAmplitude only stores the value;
 * Update applies it on the next frame.
 */
#include "platform/avatar/VoiceHandler.h"

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"

namespace Avatar {

namespace {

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

void VoiceHandler::SetAmplitude(float value) {
    // Clamping keeps the jaw between closed and maxJawAngle; 0.5 opens it halfway.
    amplitude = Engine::Mathf::Clamp01(value);
}

void VoiceHandler::OnEnable() {
    jaw = FindDeep(gameObject(), "Jaw");
}

void VoiceHandler::Update() {
    if (auto* joint = jaw.Get())
        joint->SetLocalRotation(Engine::Quaternion::Euler(amplitude * maxJawAngle, 0, 0));
}

// Closes the jaw but keeps the amplitude, so Update opens it again once enabled.
void VoiceHandler::OnDisable() {
    if (auto* joint = jaw.Get())
        joint->SetLocalRotation(Engine::Quaternion::identity);
}

} // namespace Avatar
