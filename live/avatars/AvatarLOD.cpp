/*
 * Compares squared distances, which spares a square root per frame, and passes on only changes of
 * level. Awake prepares the squared limits and confirms the camera system; until it has succeeded,
 * Update does nothing.
 */
#include "live/avatars/AvatarLOD.h"

#include <cmath>

#include "live/avatars/AvatarDriver.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/CameraRig.h"
#include "platform/framework/CameraSystem.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Avatars {

void AvatarLOD::Awake() {
    // The limits are read once here: 5 m becomes 25 and 100 m becomes 10000, and later changes to
    // the distances have no effect. A camera 6 m away gives 36, which is LOD1.
    lod0Squared = lod0MaxDistance * lod0MaxDistance;
    lod1Squared = lod1MaxDistance * lod1MaxDistance;
    auto* registry = Framework::ServiceRegistry::Instance();
    if (!registry || !registry->TryGetService<Framework::ICameraSystem>()) {
        Engine::Debug::LogError("AvatarLOD requires an active IMixedRealityCameraSystem in the scene.");
        // usable stays false on this path, so an Update that still arrives returns at once.
        Engine::GameObject::Destroy(this);
        return;
    }
    usable = true;
}

LevelOfDetail AvatarLOD::LevelAt(float squaredDistance) const {
    if (std::isnan(squaredDistance))
        return LevelOfDetail::LOD2;
    if (squaredDistance <= lod0Squared)
        return LevelOfDetail::LOD0;
    if (squaredDistance <= lod1Squared)
        return LevelOfDetail::LOD1;
    return LevelOfDetail::LOD2;
}

void AvatarLOD::Update() {
    if (!usable)
        return;
    auto* registry = Framework::ServiceRegistry::Instance();
    auto* cameras = registry ? registry->TryGetService<Framework::ICameraSystem>() : nullptr;
    auto* rig = cameras ? cameras->MainCameraRig() : nullptr;
    auto* head = rig ? rig->HeadCamera() : nullptr;
    auto* driver = GetComponent<AvatarDriver>();
    if (!head || !driver)
        return;
    auto* visuals = driver->AvatarVisualsRoot();
    const Engine::Vector3 at = visuals ? visuals->transform()->position() : transform()->position();
    const LevelOfDetail level = LevelAt((head->position() - at).SqrMagnitude());
    if (level == currentLOD)
        return;
    // Stored only once the camera and driver are known, so a change is not lost while either is
    // missing.
    currentLOD = level;
    driver->SetLevelOfDetail(level);
}

} // namespace Corvane::Avatars
