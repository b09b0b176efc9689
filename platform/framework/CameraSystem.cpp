/*
 * Ties a camera rig to the service's lifetime through two members: rig, which refers to it, and
 * builtRig, which records whether Destroy may remove it. The profile's head position is applied
 * only to a rig built here; an adopted one keeps the pose it has.
 */
#include "platform/framework/CameraSystem.h"

#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"

namespace Framework {

void CameraSystem::Initialize() {
    if (!Engine::Runtime::Current()) {
        Engine::Debug::LogWarning("CameraSystem: no runtime, so no camera rig.");
        return;
    }
    if (CameraRig* existing = CameraRig::Find()) {
        rig = existing;
        return;
    }
    Engine::Scene* scene = Engine::SceneManager::GetSceneByBuildIndex(0);
    if (!scene)
        scene = Engine::SceneManager::GetActiveScene();
    CameraRig* built = CameraRig::Create(scene);
    if (Engine::Transform* head = built->HeadCamera())
        head->SetLocalPosition(profile.headLocalPosition);
    rig = built;
    builtRig = true;
}

void CameraSystem::Destroy() {
    // An adopted rig is left in its scene; one built here may already be gone, and then Get gives
    // null.
    if (builtRig)
        if (CameraRig* r = rig.Get())
            Engine::GameObject::DestroyImmediate(r->gameObject());
    rig.Reset();
    builtRig = false;
}

} // namespace Framework
