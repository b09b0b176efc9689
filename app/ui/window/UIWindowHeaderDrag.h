#pragma once
// Lets the user carry a floating window by its header with a controller ray.
//
// The input system delivers to it the input down and up of pointers that
// focus the header. A down with the drag action starts a drag with the
// controller of the event's source and locks that source's pointers on the
// header; from the next frame on, the window keeps the distance from the head
// it had when the drag began, placed along the controller's ray, clamped into
// a box of world space and turned to face the user. The up of the same source
// and action ends the drag. A drag also ends when its controller is lost or
// the component is disabled; the pointer locks are released either way.
//
// Needs the registry's input system and camera system: without either it
// logs an error and removes itself. Main thread only.
#include <memory>
#include <string_view>

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/WeakPtr.h"
#include "platform/framework/input/InputAction.h"
#include "platform/framework/input/InputHandlers.h"
#include "platform/framework/input/InputSource.h"

namespace Engine {
class Transform;
}
namespace Framework {
class ICameraSystem;
}
namespace Framework::Input {
class InputSystem;
}

namespace Corvane::UI {

class UIWindowHeaderDrag final : public Engine::ComponentT<UIWindowHeaderDrag>,
                                 public Framework::Input::IInputHandler {
public:
    UIWindowHeaderDrag() = default;
    // A copy keeps the settings, not a drag or the systems it looked up.
    UIWindowHeaderDrag(const UIWindowHeaderDrag& other)
        : ComponentT(other), dragInputAction(other.dragInputAction), minBounds(other.minBounds),
          maxBounds(other.maxBounds), dragTransform(other.dragTransform) {}
    std::string_view TypeName() const override { return "UIWindowHeaderDrag"; }

    // The action that drags; the empty action (the default) drags on nothing.
    Framework::Input::InputAction dragInputAction = Framework::Input::InputAction::None();
    // World-space box, in metres, the window cannot leave while dragged.
    Engine::Vector3 minBounds{-10.0f, -5.0f, -10.0f};
    Engine::Vector3 maxBounds{10.0f, 5.0f, 10.0f};
    // The window's root, which the drag moves.
    Engine::Ref<Engine::Transform> dragTransform;

    bool IsWatchingForDrag() const { return watchForDrag; }
    bool IsDragging() const { return dragging; }
    float FixedDistance() const { return fixedDistance; }
    // The controller that drags; null when none.
    const std::shared_ptr<Framework::Input::Controller>& InteractingController() const {
        return interactingController;
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnInputDown(Framework::Input::InputEventData& eventData) override;
    void OnInputUp(Framework::Input::InputEventData& eventData) override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    // The input system looked up when enabled, while it lives.
    Framework::Input::InputSystem* Input() const;
    bool ControllerStillDetected() const;
    void SetPointersLocked(Framework::Input::InputSource* source, bool locked);
    // Forgets the drag and releases the dragging source's pointers.
    void EndDrag();
    Engine::Vector3 HeadPosition() const;

    float fixedDistance = 0.0f;
    bool watchForDrag = false;
    bool dragging = false;
    Framework::ICameraSystem* cameraSystem = nullptr;
    Engine::WeakPtr<Framework::Input::InputSystem> inputSystem;
    std::shared_ptr<Framework::Input::Controller> interactingController;
};

} // namespace Corvane::UI
