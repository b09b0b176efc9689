#pragma once
// Feeds the tracked controllers into the curved-canvas UI module: the ray of
// the controller that last pressed select aims the UI pointer, and its select
// button is the pointer's button, so flat and curved world-space canvases get
// enter, exit, click, drag and scroll from that controller. Pressing select
// on another controller moves the ray there; losing the active controller's
// source removes the pointer.
//
// The input system is looked up when the module starts (it may come up a
// little later than the scene), waiting up to kInputSystemTimeoutSeconds of
// engine time; without one the module keeps working as the plain pointer
// module. Main thread only.
#include <memory>
#include <string_view>

#include "platform/engine/tasks/Task.h"
#include "platform/framework/input/InputAction.h"
#include "platform/framework/input/InputHandlers.h"
#include "platform/framework/input/InputSystem.h"
#include "platform/ui/CurvedUIInputModule.h"

namespace Corvane::Input {

class CurvedCanvasXrInputModule
    : public Engine::ComponentT<CurvedCanvasXrInputModule, Engine::UI::CurvedUIInputModule>,
      public Framework::Input::IInputHandler,
      public Framework::Input::ISourceStateHandler {
public:
    static constexpr double kInputSystemTimeoutSeconds = 10.0;

    std::string_view TypeName() const override { return "CurvedCanvasXrInputModule"; }

    // The action that clicks; set with the scene.
    Framework::Input::InputAction selectInputAction = Framework::Input::InputAction::None();
    // True until the input system was found and the module listens to it.
    bool lateInitialize = true;

    // The input system once found (null before, and after it was destroyed).
    Framework::Input::InputSystem* inputSystem() const;
    // The controller that last pressed select; null when none.
    const std::shared_ptr<Framework::Input::Controller>& activeController() const { return controller; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnInputDown(Framework::Input::InputEventData& eventData) override;
    void OnInputUp(Framework::Input::InputEventData& eventData) override;
    void OnSourceDetected(Framework::Input::SourceStateEventData& eventData) override;
    void OnSourceLost(Framework::Input::SourceStateEventData& eventData) override;

    // Aims the pointer along the active controller, then processes as the base module.
    void Process() override;

private:
    Engine::Task<void> StartAsync();
    void UnregisterFromInputSystem();

    Engine::WeakPtr<Framework::Input::InputSystem> system;
    std::shared_ptr<Framework::Input::Controller> controller;
};

} // namespace Corvane::Input
