#pragma once
// Moves its object with a tracked controller's pose, and makes its own
// transform the controller's visual model (the UI ray starts there). Stands
// in for the service framework's pose synchroniser of controller models,
// which the framework layer does not carry.
//
// The controller is bound with SetController (the code that spawns controller
// models does so when the controller is detected); until then, and after the
// controller is gone, the object stays where it is. Main thread only.
#include <memory>
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/framework/input/InputSource.h"

namespace Corvane::Input {

class ControllerPoseSynchronizer : public Engine::ComponentT<ControllerPoseSynchronizer, Engine::Component> {
public:
    std::string_view TypeName() const override { return "ControllerPoseSynchronizer"; }

    // The hand of the controller this model stands for.
    Framework::Input::Handedness handedness = Framework::Input::Handedness::None;

    // Takes the controller's handedness and becomes its visual model.
    void SetController(const std::shared_ptr<Framework::Input::Controller>& controller);
    std::shared_ptr<Framework::Input::Controller> GetController() const { return controller.lock(); }

    void Update() override;

private:
    std::weak_ptr<Framework::Input::Controller> controller;
};

} // namespace Corvane::Input
