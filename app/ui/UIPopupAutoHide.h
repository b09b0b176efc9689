#pragma once
// The time-out of a UIPopupPanel: while enabled, it hides the popup once no
// UI pointer has rested on any UI object for autoHideTimeoutDuration seconds
// of game time. The popup enables it when its fade-in ends and disables it
// when it hides. Main thread only.
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Corvane::UI {

class UIPopupPanel;

class UIPopupAutoHide final : public Engine::ComponentT<UIPopupAutoHide> {
public:
    std::string_view TypeName() const override { return "UIPopupAutoHide"; }

    float autoHideTimeoutDuration = 2.0f;
    Engine::Ref<UIPopupPanel> popup;
    double autoHideStartTime = 0;

    void StartAutoHideTimer();
    void CancelAutoHideTimer();
    void Timeout();

    void Update() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;
};

} // namespace Corvane::UI
