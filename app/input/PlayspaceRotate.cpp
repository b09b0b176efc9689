#include "app/input/PlayspaceRotate.h"

#include <cmath>

#include "platform/framework/input/InputSystem.h"
#include "platform/ui/EventSystem.h"

namespace Corvane::Input {

namespace {

// A stick or pad at rest reports exactly zero; anything else is a touch.
bool IsCentred(Engine::Vector2 value) {
    return value.SqrMagnitude() < 1e-10f;
}

bool IsPointerOverUI() {
    auto* eventSystem = Engine::UI::EventSystem::current();
    return eventSystem && eventSystem->IsPointerOverGameObject();
}

} // namespace

void PlayspaceRotate::Turn(float degrees) {
    if (auto* target = rotationTarget.Get())
        target->Rotate({0.0f, degrees, 0.0f});
}

void PlayspaceRotate::RotateRight() {
    Turn(totalRotatePerSwipe);
}

void PlayspaceRotate::RotateLeft() {
    Turn(-totalRotatePerSwipe);
}

void PlayspaceRotate::EndRotation() {
    rotationDirectionInput = Engine::Vector2::zero;
    touchpadSwipeStartValue = 0.0f;
    touchpadSwipeStarted = false;
    didRotate = false;
}

void PlayspaceRotate::OnInputChanged(Framework::Input::InputEventDataOf<Engine::Vector2>& eventData) {
    if (eventData.Used() || IsPointerOverUI())
        return;
    if (!(eventData.MixedRealityInputAction() == rotateDirectionInputAction))
        return;
    auto* inputSystem = Framework::Input::InputSystem::Current();
    auto controller = inputSystem ? inputSystem->FindController(eventData.SourceId()) : nullptr;
    if (!controller)
        return;

    const Engine::Vector2 value = eventData.InputData;
    if (IsCentred(value)) {
        EndRotation();
        return;
    }
    if (controller->GetControllerType() == Framework::Input::ControllerType::PicoG24K) {
        watchForTouchpadSwipe = true;
        rotationDirectionInput = value;
        return;
    }

    watchForTouchpadSwipe = false;
    if (didRotate)
        return;
    const bool level = value.y >= -0.3f && value.y <= 0.3f;
    if (level && value.x >= 0.5f) {
        RotateRight();
        didRotate = true;
    } else if (level && value.x <= -0.5f) {
        RotateLeft();
        didRotate = true;
    }
}

void PlayspaceRotate::Update() {
    if (!watchForTouchpadSwipe || IsCentred(rotationDirectionInput) || didRotate)
        return;
    const float x = rotationDirectionInput.x;
    if (!touchpadSwipeStarted) {
        touchpadSwipeStartValue = x;
        touchpadSwipeStarted = true;
        return;
    }
    touchpadSwipeDistance = std::fabs(x - touchpadSwipeStartValue);
    if (touchpadSwipeDistance >= touchpadSwipeThreshold) {
        if (x > touchpadSwipeStartValue)
            RotateRight();
        else
            RotateLeft();
        didRotate = true;
    }
}

void PlayspaceRotate::RemapReferences(const Engine::InstantiateMap& map) {
    rotationTarget = map.Map(rotationTarget.Get());
}

} // namespace Corvane::Input
