#include "app/ui/UIAutoHide.h"

#include "app/core/UITiming.h"
#include "app/input/GlobalInputActionHandler.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/ui/EventSystem.h"

namespace Corvane::UI {

void UIAutoHide::ResetHideTimer() {
    SetEnabled(true);
    currentTimerValue = 0;
}

void UIAutoHide::StopHideTimer() {
    SetEnabled(false);
}

void UIAutoHide::OnEnable() {
    if (show)
        show();
}

void UIAutoHide::OnDisable() {
    currentTimerValue = 0;
}

bool UIAutoHide::IsTriggerDown() const {
    if (triggerDownSource)
        return triggerDownSource();
    auto* input = Corvane::Input::GlobalInputActionHandler::Instance();
    return input && input->TriggerDown();
}

void UIAutoHide::Update() {
    bool triggerDown = IsTriggerDown();
    if (uiResetsTimer) {
        auto* events = Engine::UI::EventSystem::current();
        if (events && events->IsPointerOverGameObject()) {
            // The remembered trigger state stays as it was: a press held
            // from the UI onto empty space counts as a fresh press there.
            ResetHideTimer();
            return;
        }
    }
    if (triggerResetsTimer && triggerDown && !wasTriggerDown) {
        if (show)
            show();
        ResetHideTimer();
    }
    currentTimerValue += Engine::Time::deltaTime();
    if (ElapsedMoreThan(currentTimerValue, 0, hideTimeDuration)) {
        if (hide)
            hide();
        ResetHideTimer();
    }
    wasTriggerDown = triggerDown;
}

} // namespace Corvane::UI
