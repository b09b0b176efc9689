#include "app/ui/CameraRigTagalong.h"

#include "app/core/SpatialHelpers.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/CameraSystem.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::UI {

bool CameraRigTagalong::LookUpRig() {
    auto* registry = Framework::ServiceRegistry::Instance();
    auto* cameraSystem = registry ? registry->TryGetService<Framework::ICameraSystem>() : nullptr;
    if (!cameraSystem)
        return false;
    rig = cameraSystem->MainCameraRig();
    return true;
}

void CameraRigTagalong::Awake() {
    if (!LookUpRig()) {
        Engine::Debug::LogError("CameraRigTagalong requires an active ICameraSystem in the scene.");
        Engine::GameObject::Destroy(this);
    }
}

void CameraRigTagalong::Start() {
    if (mode == TagalongMode::Once)
        UpdateTagalong();
}

void CameraRigTagalong::Update() {
    if (rig && mode == TagalongMode::Auto)
        UpdateTagalong();
}

void CameraRigTagalong::UpdateTagalong() {
    if (!rig)
        LookUpRig();
    auto* cameraRig = rig.Get();
    Engine::Transform* head = cameraRig ? cameraRig->HeadCamera() : nullptr;
    // Nothing to follow: the panel stays where it is.
    if (!head)
        return;

    Engine::Vector3 forward = head->forward();
    Engine::Vector3 direction = Engine::Vector3(forward.x + offsets.x, offsets.y, forward.z).Normalized();
    Engine::Vector3 target = cameraRig->Playspace()->position() + direction * offsets.z;

    Engine::Transform* self = transform();
    Engine::Vector3 current = self->position();
    if (Engine::Vector3::Distance(current, target) > distanceTolerance) {
        if (mode == TagalongMode::Auto && smooth && Engine::Application::IsPlaying())
            self->SetPosition(
                Engine::Vector3::Slerp(current, target, static_cast<float>(Engine::Time::deltaTime())));
        else
            self->SetPosition(target);
    }
    if (faceCamera)
        Nuvok::VirtualTour::TransformExtensions::FaceCamera(*self);
}

} // namespace Corvane::UI
