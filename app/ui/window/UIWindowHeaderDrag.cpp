#include "app/ui/window/UIWindowHeaderDrag.h"

#include <algorithm>

#include "app/core/SpatialHelpers.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/CameraRig.h"
#include "platform/framework/CameraSystem.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/framework/Services.h"
#include "platform/framework/input/InputSystem.h"

namespace Corvane::UI {

using Framework::Input::InputSystem;

void UIWindowHeaderDrag::OnEnable() {
    if (!Framework::ServiceRegistry::IsApplicationPlaying())
        return;
    auto* found = Framework::Services::TryGet<InputSystem>();
    inputSystem = found ? found->GetWeakPtr() : nullptr;
    cameraSystem = Framework::Services::TryGet<Framework::ICameraSystem>();
    if (!found) {
        Engine::Debug::LogError("UIWindowHeaderDrag requires the InputSystem to be active.");
        Engine::GameObject::Destroy(this);
        return;
    }
    if (!cameraSystem) {
        Engine::Debug::LogError("UIWindowHeaderDrag requires the ICameraSystem to be active.");
        Engine::GameObject::Destroy(this);
        return;
    }
    watchForDrag = false;
    dragging = false;
}

void UIWindowHeaderDrag::OnDisable() {
    EndDrag();
}

void UIWindowHeaderDrag::OnDestroy() {
    EndDrag();
}

InputSystem* UIWindowHeaderDrag::Input() const {
    return inputSystem.Get();
}

void UIWindowHeaderDrag::SetPointersLocked(Framework::Input::InputSource* source, bool locked) {
    if (!source)
        return;
    for (const auto& pointer : source->Pointers())
        pointer->SetFocusLocked(locked);
}

void UIWindowHeaderDrag::OnInputDown(Framework::Input::InputEventData& eventData) {
    if (eventData.Used() || !(eventData.MixedRealityInputAction() == dragInputAction))
        return;
    InputSystem* input = Input();
    if (!input)
        return;
    const auto& controllers = input->DetectedControllers();
    auto found = std::find_if(controllers.begin(), controllers.end(), [&](const auto& controller) {
        return controller && controller->GetInputSource() &&
               controller->GetInputSource()->SourceId() == eventData.SourceId();
    });
    // A source that is no detected controller (the head gaze, a hand without
    // a controller) has no pose to carry the window with.
    if (found == controllers.end())
        return;
    // Another controller taking over must not leave the first one's ray stuck on the header.
    if (interactingController && interactingController != *found)
        EndDrag();
    interactingController = *found;
    watchForDrag = true;
    SetPointersLocked(eventData.GetInputSource(), true);
}

void UIWindowHeaderDrag::OnInputUp(Framework::Input::InputEventData& eventData) {
    if (!interactingController || !(eventData.MixedRealityInputAction() == dragInputAction))
        return;
    const auto& source = interactingController->GetInputSource();
    if (!source || eventData.SourceId() != source->SourceId())
        return;
    SetPointersLocked(eventData.GetInputSource(), false);
    watchForDrag = false;
    dragging = false;
    interactingController.reset();
}

void UIWindowHeaderDrag::EndDrag() {
    if (interactingController)
        SetPointersLocked(interactingController->GetInputSource().get(), false);
    interactingController.reset();
    watchForDrag = false;
    dragging = false;
}

bool UIWindowHeaderDrag::ControllerStillDetected() const {
    InputSystem* input = Input();
    if (!input || !interactingController)
        return false;
    const auto& controllers = input->DetectedControllers();
    return std::find(controllers.begin(), controllers.end(), interactingController) != controllers.end();
}

Engine::Vector3 UIWindowHeaderDrag::HeadPosition() const {
    if (auto* rig = cameraSystem ? cameraSystem->MainCameraRig() : nullptr)
        if (auto* head = rig->HeadCamera())
            return head->position();
    if (auto* camera = Engine::Camera::main())
        return camera->transform()->position();
    return Engine::Vector3::zero;
}

void UIWindowHeaderDrag::Update() {
    if (!watchForDrag && !dragging)
        return;
    if (!ControllerStillDetected()) {
        EndDrag();
        return;
    }
    Engine::Transform* target = dragTransform.Get();
    if (watchForDrag) {
        fixedDistance = target ? Engine::Vector3::Distance(HeadPosition(), target->position()) : 0.0f;
        watchForDrag = false;
        dragging = true;
        return;
    }
    if (!target)
        return;
    const Engine::Pose& pose = interactingController->GetPose();
    Engine::Vector3 p = pose.position + fixedDistance * pose.Forward();
    p.x = Engine::Mathf::Clamp(p.x, minBounds.x, maxBounds.x);
    p.y = Engine::Mathf::Clamp(p.y, minBounds.y, maxBounds.y);
    p.z = Engine::Mathf::Clamp(p.z, minBounds.z, maxBounds.z);
    target->SetPosition(p);
    Nuvok::VirtualTour::TransformExtensions::FaceCamera(*target);
}

void UIWindowHeaderDrag::RemapReferences(const Engine::InstantiateMap& map) {
    if (auto* t = dragTransform.Get())
        if (auto* copy = map.Map(t->gameObject()))
            dragTransform = copy->transform();
}

} // namespace Corvane::UI
