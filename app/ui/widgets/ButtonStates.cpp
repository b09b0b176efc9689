#include "app/ui/widgets/ButtonStates.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/engine/tasks/Routine.h"

namespace Nuvok::VirtualTour {

ButtonStates::ButtonStates() {
    ExposeHandler("OnOVRPressed", &ButtonStates::OnOVRPressed);
}

void ButtonStates::RemapReferences(const Engine::InstantiateMap& map) {
    callObj = map.Map(callObj.Get());
    for (auto& object : callObjects)
        object = map.Map(object.Get());
    initSendObject = map.Map(initSendObject.Get());
    bgImage = map.Map(bgImage.Get());
    buttonAnimator = map.Map(buttonAnimator.Get());
}

void ButtonStates::Start() {
    if (auto* background = gameObject()->parent()) {
        buttonAnimator = background->GetComponent<Engine::UI::Animator>();
        bgImage = background->GetComponent<Engine::UI::Image>();
    }
    if (auto* image = bgImage.Get())
        image->SetColor(defaultColor);
    if (initSendObject)
        sendObject = initSendObject;
}

void ButtonStates::Update() {
    auto* image = bgImage.Get();
    if (!isEnabled) {
        if (image)
            image->SetColor(disabledColor);
        return;
    }
    if (buttonStatePressed) {
        buttonStatePressed = false;
        if (auto* animator = buttonAnimator.Get())
            animator->SetTrigger("Text Grow");
    }
    currColor = Engine::Color::Lerp(currColor, isSelected ? selectedColor : defaultColor, 0.1f);
    if (image)
        image->SetColor(currColor);
}

void ButtonStates::OnOVRPressed() {
    buttonStatePressed = true;
    if (shouldSetSelectedState) {
        auto* background = gameObject()->parent();
        auto* group = background ? background->parent() : nullptr;
        if (group)
            for (auto* sibling : group->GetComponentsInChildren<ButtonStates>())
                sibling->isSelected = false;
        isSelected = true;
    }
    const std::any argument =
        commandType == ButonCommandType::INT ? std::any(commandTypeIntVariable) : sendObject;
    // Receivers may rewire or destroy this button; send with what was set at the press.
    const Engine::Ref<ButtonStates> self = this;
    const auto primary = callObj;
    const auto others = callObjects;
    const std::string method = callMethod;
    if (auto* target = primary.Get())
        Engine::UI::SendMessage(target, method, argument,
                                Engine::UI::SendMessageOptions::DontRequireReceiver);
    for (const auto& other : others)
        if (auto* target = other.Get())
            Engine::UI::SendMessage(target, method, argument,
                                    Engine::UI::SendMessageOptions::DontRequireReceiver);
    if (self && !others.empty() && set2DefaultColorAfterClick && isActiveAndEnabled())
        StartRoutine(seBG2DefaultColor());
}

Engine::Routine ButtonStates::seBG2DefaultColor() {
    co_await Engine::WaitForSeconds(0.3);
    isSelected = false;
    currColor = defaultColor;
}

} // namespace Nuvok::VirtualTour
