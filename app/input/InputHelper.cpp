#include "app/input/InputHelper.h"

#include "app/input/BackPressTargets.h"
#include "app/input/SceneInterfaceLookup.h"

namespace Corvane::Input {

void InputHelper::OnInputDown(Framework::Input::InputEventData& eventData) {
    const auto& action = eventData.MixedRealityInputAction();
    if (action == selectInputAction) {
        // Even when another handler used the event: the trigger is held all the same.
        triggerDown = true;
        activeInputSource = eventData.InputSourcePtr();
    } else if (action == backInputAction && !eventData.Used()) {
        HandleBackPress();
    }
}

void InputHelper::OnInputUp(Framework::Input::InputEventData& eventData) {
    if (!activeInputSource)
        return;
    if (eventData.MixedRealityInputAction() == selectInputAction &&
        eventData.SourceId() == activeInputSource->SourceId())
        triggerDown = false;
}

void InputHelper::OnSourceDetected(Framework::Input::SourceStateEventData& /*eventData*/) {}

void InputHelper::OnSourceLost(Framework::Input::SourceStateEventData& eventData) {
    if (activeInputSource && eventData.SourceId() == activeInputSource->SourceId()) {
        triggerDown = false;
        activeInputSource.reset();
    }
}

void InputHelper::HandleBackPress() {
    if (auto* carousel = FindSceneInterface<IBackPressCarousel>(); carousel && carousel->IsOpen()) {
        carousel->Close();
        return;
    }
    if (auto* exitConfirmation = FindSceneInterface<IBackPressSessionExit>()) {
        exitConfirmation->Show();
        return;
    }
    if (auto* quitConfirmation = FindSceneInterface<IBackPressQuitApp>())
        quitConfirmation->Show();
}

} // namespace Corvane::Input
