/*
 * Switches the controller model of a rig and turns name tags and signs to a viewer. Both
 * billboards get the point to face from TargetOr on each Update: their own target first, otherwise
 * the head camera, which is kept in the caller's mainCamera once found.
 */
#include "live/avatars/RigParts.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/CameraRig.h"

namespace Corvane::Avatars {

namespace {

Engine::Transform* TargetOr(const Engine::Ref<Engine::Transform>& target,
                            Engine::Ref<Engine::Transform>& mainCamera) {
    if (auto* t = target.Get())
        return t;
    // While no rig exists the reference stays empty, so the search repeats on the next call and
    // null is returned meanwhile.
    if (!mainCamera) {
        auto* rig = Framework::CameraRig::Find();
        mainCamera = rig ? rig->HeadCamera() : nullptr;
    }
    return mainCamera.Get();
}

} // namespace

void AvatarHandsRemoteSwitcher::Start() {
    setControllerType(0);
}

void AvatarHandsRemoteSwitcher::setControllerType(int value) {
    // The value is stored even when it has no model: with three models, 3 hides them all and
    // CurrentPlatform still returns 3.
    platform = value;
    for (auto& model : controllerModels)
        if (auto* object = model.Get())
            object->SetActive(false);
    if (value >= 0 && static_cast<std::size_t>(value) < controllerModels.size())
        if (auto* object = controllerModels[static_cast<std::size_t>(value)].Get())
            object->SetActive(true);
}

void AvatarHandsRemoteSwitcher::RemapReferences(const Engine::InstantiateMap& map) {
    for (auto& model : controllerModels)
        model = map.Map(model.Get());
}

void FaceMainVR::Update() {
    if (auto* t = TargetOr(target, mainCamera))
        transform()->LookAt(t->position());
}

void SignFaceMainVR::Update() {
    auto* t = TargetOr(target, mainCamera);
    if (!t)
        return;
    transform()->LookAt(t->position());
    const auto e = transform()->eulerAngles();
    // This has to follow LookAt, which sets the pitch that is zeroed here.
    transform()->SetEulerAngles({0.0f, e.y, e.z});
}

} // namespace Corvane::Avatars
