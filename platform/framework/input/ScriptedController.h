#pragma once
// The stand-in for a headset's tracked controller: a right-hand controller of
// the input system that a script points and presses, where a real one is
// moved by a hand. It is detected when made and lost when destroyed.
//
// Aim places the transform that drives its visual model (what the UI input
// module follows) at an origin, looking at a target; Press and Release raise
// input down and up of an action of the input system's profile ("Select" for
// the trigger, "Back"); Push raises a two-axis change ("Thumbstick"). The
// events go through the input system exactly as a real controller's do.
//
// Owned by whoever runs the script; main thread only. The aim object lives
// in the scene that was active when it was made, marked to survive scene
// loads.
#include <memory>
#include <string>

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/WeakPtr.h"
#include "platform/framework/input/InputSource.h"
#include "platform/framework/input/InputSystem.h"

namespace Framework::Input {

class ScriptedController {
public:
    explicit ScriptedController(InputSystem& input);
    ~ScriptedController();
    ScriptedController(const ScriptedController&) = delete;
    ScriptedController& operator=(const ScriptedController&) = delete;

    const std::shared_ptr<Controller>& GetController() const { return controller; }
    Pointer* GetPointer() const;
    Engine::Transform* AimTransform() const;

    void Aim(Engine::Vector3 origin, Engine::Vector3 target);
    // False when the profile has no action of that name.
    bool Press(const std::string& action);
    bool Release(const std::string& action);
    bool Push(const std::string& action, Engine::Vector2 value);

private:
    Engine::WeakPtr<InputSystem> input;
    std::shared_ptr<Controller> controller;
    Engine::Ref<Engine::GameObject> aim;
};

} // namespace Framework::Input
