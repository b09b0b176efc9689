#include "app/input/CurvedCanvasXrInputModule.h"

#include <stdexcept>

#include "platform/engine/base/Debug.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/framework/Services.h"

namespace Corvane::Input {

namespace {

Framework::Input::InputSystem* FindInputSystem() {
    if (auto* registered = Framework::Services::TryGet<Framework::Input::InputSystem>())
        return registered;
    return Framework::Input::InputSystem::Current();
}

} // namespace

Framework::Input::InputSystem* CurvedCanvasXrInputModule::inputSystem() const {
    return system.Get();
}

void CurvedCanvasXrInputModule::Start() {
    Engine::FireAndForget(StartAsync());
}

Engine::Task<void> CurvedCanvasXrInputModule::StartAsync() {
    Engine::Ref<CurvedCanvasXrInputModule> self = this;
    try {
        if (Engine::Application::IsPlaying())
            CurvedUIInputModule::Start();
        if (controlMethod() != ControlMethod::CustomRay) {
            SetControlMethod(ControlMethod::CustomRay);
            Engine::Debug::LogWarning("CurvedCanvasXrInputModule | The control method of the curved UI input "
                                      "module must be CustomRay; the setting was corrected.");
        }
        if (!lateInitialize)
            co_return;

        const double deadline = Engine::Time::time() + kInputSystemTimeoutSeconds;
        Framework::Input::InputSystem* found = FindInputSystem();
        while (!found) {
            if (Engine::Time::time() >= deadline)
                throw std::runtime_error("CurvedCanvasXrInputModule | The input system was not available "
                                         "within 10 seconds.");
            co_await Engine::NextFrame();
            if (!self)
                co_return;
            found = FindInputSystem();
        }
        system = found->GetWeakPtr();
        lateInitialize = false;
        found->Register(gameObject());
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void CurvedCanvasXrInputModule::OnEnable() {
    if (!lateInitialize)
        if (auto* current = inputSystem())
            current->Register(gameObject());
    CurvedUIInputModule::OnEnable();
}

void CurvedCanvasXrInputModule::OnDisable() {
    UnregisterFromInputSystem();
    CurvedUIInputModule::OnDisable();
}

void CurvedCanvasXrInputModule::OnDestroy() {
    UnregisterFromInputSystem();
    CurvedUIInputModule::OnDestroy();
}

void CurvedCanvasXrInputModule::UnregisterFromInputSystem() {
    if (auto* current = inputSystem())
        current->Unregister(gameObject());
}

void CurvedCanvasXrInputModule::OnInputDown(Framework::Input::InputEventData& eventData) {
    if (!(eventData.MixedRealityInputAction() == selectInputAction))
        return;
    std::shared_ptr<Framework::Input::Controller> pressed;
    if (auto* current = inputSystem())
        for (const auto& candidate : current->DetectedControllers())
            if (candidate->GetInputSource().get() == eventData.GetInputSource()) {
                pressed = candidate;
                break;
            }
    // A select from a source without a controller (a voice command, a gaze
    // that is not tracked here) has no ray to follow.
    if (!pressed)
        return;

    controller = pressed;
    Engine::Transform* aim = pressed->VisualizerTransform();
    if (!aim)
        if (Engine::Camera* camera = Engine::Camera::main())
            aim = camera->transform();
    SetPointerTransformOverride(aim);
    SetUsedHand(pressed->ControllerHandedness() == Framework::Input::Handedness::Left ? Hand::Left
                                                                                      : Hand::Right);
    SetCustomControllerButtonState(true);
}

void CurvedCanvasXrInputModule::OnInputUp(Framework::Input::InputEventData& eventData) {
    if (!controller || eventData.SourceId() != controller->GetInputSource()->SourceId() ||
        !(eventData.MixedRealityInputAction() == selectInputAction))
        return;
    SetCustomControllerButtonState(false);
}

void CurvedCanvasXrInputModule::OnSourceDetected(Framework::Input::SourceStateEventData& /*eventData*/) {}

void CurvedCanvasXrInputModule::OnSourceLost(Framework::Input::SourceStateEventData& eventData) {
    if (!controller || eventData.SourceId() != controller->GetInputSource()->SourceId())
        return;
    controller.reset();
    SetPointerTransformOverride(nullptr);
    SetCustomControllerButtonState(false);
}

void CurvedCanvasXrInputModule::Process() {
    if (controller)
        if (Engine::Transform* aim = pointerTransformOverride())
            SetCustomControllerRay(Engine::Ray(aim->position(), aim->forward()));
    CurvedUIInputModule::Process();
    // What the UI ray rests on is what the controller's pointers focus, as the
    // framework's focus provider sets it: focused input handlers (the list's
    // thumbstick scrolling) then hear that controller.
    if (controller) {
        const auto* data = GetPointerEventData(kPointerId);
        Engine::GameObject* over = data ? data->pointerEnter.Get() : nullptr;
        for (const auto& pointer : controller->GetInputSource()->Pointers())
            pointer->SetFocusTarget(over);
    }
}

} // namespace Corvane::Input
