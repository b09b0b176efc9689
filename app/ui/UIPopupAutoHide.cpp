#include "app/ui/UIPopupAutoHide.h"

#include "app/core/UITiming.h"
#include "app/ui/UIPopupPanel.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/ui/EventSystem.h"

namespace Corvane::UI {

void UIPopupAutoHide::StartAutoHideTimer() {
    SetEnabled(true);
    autoHideStartTime = Engine::Time::time();
}

void UIPopupAutoHide::CancelAutoHideTimer() {
    SetEnabled(false);
}

void UIPopupAutoHide::Update() {
    double now = Engine::Time::time();
    auto* events = Engine::UI::EventSystem::current();
    if (events && events->IsPointerOverGameObject())
        autoHideStartTime = now;
    else if (ElapsedMoreThan(now, autoHideStartTime, autoHideTimeoutDuration))
        Timeout();
}

void UIPopupAutoHide::Timeout() {
    SetEnabled(false);
    if (auto* panel = popup.Get())
        panel->Hide();
}

void UIPopupAutoHide::RemapReferences(const Engine::InstantiateMap& map) {
    popup = map.Map(popup.Get());
}

} // namespace Corvane::UI
