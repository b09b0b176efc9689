#pragma once
// An older button, placed on a child of the button's background: it tints the
// background (default, selected, disabled, easing between them), grows the
// label through the background's animator when pressed, and on a press sends
// a message by name to the objects it is wired to (Engine::UI::SendMessage).
// With shouldSetSelectedState it behaves as one of a radio group: the
// ButtonStates under its grandparent are deselected before it selects itself.
//
// Its press arrives as OnOVRPressed, called directly or sent by name. Main
// thread only.
#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/Routine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/NamedHandlers.h"

namespace Nuvok::VirtualTour {

enum class ButonCommandType { DEFAULT = 0, INT = 1 };

class ButtonStates final : public Engine::ComponentT<ButtonStates>, public Engine::UI::NamedHandlers {
public:
    ButtonStates();
    std::string_view TypeName() const override { return "ButtonStates"; }

    Engine::Ref<Engine::GameObject> callObj;
    std::vector<Engine::Ref<Engine::GameObject>> callObjects;
    std::string callMethod;
    // The message's argument in DEFAULT mode; initSendObject, when set, is
    // sent as an Engine::Ref<Engine::GameObject>.
    std::any sendObject;
    Engine::Ref<Engine::GameObject> initSendObject;
    Engine::Color defaultColor;
    Engine::Color hoverColor;
    Engine::Color selectedColor;
    Engine::Color selectedHoverColor;
    bool isSelected = false;
    bool shouldSetSelectedState = false;
    Engine::Color disabledColor;
    bool isEnabled = true;
    bool set2DefaultColorAfterClick = false;
    Engine::Ref<Engine::UI::Image> bgImage;
    Engine::Color currColor;
    bool buttonStatePressed = false;
    Engine::Ref<Engine::UI::Animator> buttonAnimator;
    ButonCommandType commandType = ButonCommandType::DEFAULT;
    int commandTypeIntVariable = 0;

    void OnOVRPressed();

    void setEnabled(bool value) { isEnabled = value; }
    void setCallObject(Engine::GameObject* value) { callObj = value; }
    void setCallObjects(std::vector<Engine::Ref<Engine::GameObject>> value) {
        callObjects = std::move(value);
    }
    void setCallMethod(std::string value) { callMethod = std::move(value); }
    void setSendObject(std::any value) { sendObject = std::move(value); }

    void Start() override;
    void Update() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    // 0.3 s after a click: back to the unselected default colour.
    Engine::Routine seBG2DefaultColor();
};

} // namespace Nuvok::VirtualTour
