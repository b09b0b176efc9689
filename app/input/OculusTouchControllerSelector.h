#pragma once
// Shows the controller model that matches the headset: the first-generation
// Quest Touch models on a Quest, the Quest 2 models on a Quest 2 (tethered or
// not), none of the four on any other headset. Main thread only.
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/framework/input/InputSource.h"

namespace Corvane::Input {

class OculusTouchControllerSelector : public Engine::ComponentT<OculusTouchControllerSelector> {
public:
    std::string_view TypeName() const override { return "OculusTouchControllerSelector"; }

    Engine::Ref<Engine::GameObject> leftOculusTouchQuest1;
    Engine::Ref<Engine::GameObject> rightOculusTouchQuest1;
    Engine::Ref<Engine::GameObject> leftOculusTouchQuest2;
    Engine::Ref<Engine::GameObject> rightOculusTouchQuest2;

    // Activates exactly the model for this headset and hand (left or right)
    // and deactivates the other three.
    void CreateController(Framework::Input::Handedness handedness);

    void RemapReferences(const Engine::InstantiateMap& map) override;
};

} // namespace Corvane::Input
