#pragma once
// Snap turn: turns the playspace by a fixed angle per flick of a thumbstick
// or per swipe across a touchpad (the Pico G2 4K controller has no stick).
// Holding the stick turns once; it must come back to the centre (0, 0)
// before the next turn. A thumbstick moved while a pointer rests on UI, or an
// event another handler used, turns nothing, so scrolling a list with the
// stick does not turn the user.
//
// Thumbsticks are judged per input event, touchpads per frame (the swipe is
// the distance the touch travelled since it began). Main thread only.
#include <string_view>

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/input/GlobalInputListener.h"
#include "platform/framework/input/InputAction.h"
#include "platform/framework/input/InputHandlers.h"

namespace Corvane::Input {

class PlayspaceRotate : public Engine::ComponentT<PlayspaceRotate, Framework::Input::GlobalInputListener>,
                        public Framework::Input::IInputChangedHandler<Engine::Vector2> {
public:
    std::string_view TypeName() const override { return "PlayspaceRotate"; }

    // The two-axis action of the thumbstick or touchpad; set with the scene.
    Framework::Input::InputAction rotateDirectionInputAction = Framework::Input::InputAction::None();
    // Degrees per flick or swipe.
    float totalRotatePerSwipe = 30.0f;
    // The transform that is turned (the playspace or the camera rig).
    Engine::Ref<Engine::Transform> rotationTarget;

    float touchpadSwipeDistance = 0.0f;
    bool watchForTouchpadSwipe = false;
    bool touchpadSwipeStarted = false;
    bool didRotate = false;
    float touchpadSwipeStartValue = 0.0f;
    // A swipe across most of the pad's width (from -1 to 1).
    static constexpr float touchpadSwipeThreshold = 1.5f;
    // The last touchpad value.
    Engine::Vector2 rotationDirectionInput;

    // Clockwise seen from above, about the target's own up axis.
    void RotateRight();
    void RotateLeft();
    // Ready for the next flick or swipe.
    void EndRotation();

    void OnInputChanged(Framework::Input::InputEventDataOf<Engine::Vector2>& eventData) override;
    void Update() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    void Turn(float degrees);
};

} // namespace Corvane::Input
