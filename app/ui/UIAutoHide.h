#pragma once
// A show/hide timer for window chrome (the playback controls of the 360°
// windows): Hide is called once nothing happened for hideTimeDuration seconds
// of game time, and again every hideTimeDuration after that; a fresh press of
// the select trigger (triggerResetsTimer) calls Show and restarts the timer,
// and a UI pointer resting on any UI object (uiResetsTimer) keeps restarting
// it. Enabling the component calls Show. The owner sets Show and Hide.
// Main thread only.
#include "app/interfaces/IUIKit.h"
#include <functional>
#include <string_view>

#include "platform/engine/scene/Component.h"

namespace Corvane::UI {

class UIAutoHide final : public Engine::ComponentT<UIAutoHide>, public IAutoHide {
public:
    std::string_view TypeName() const override { return "UIAutoHide"; }

    bool triggerResetsTimer = true;
    bool uiResetsTimer = true;
    float hideTimeDuration = 3.0f;
    double currentTimerValue = 0;
    bool wasTriggerDown = false;

    const std::function<void()>& Show() const { return show; }
    void SetShow(std::function<void()> value) { show = std::move(value); }
    const std::function<void()>& Hide() const { return hide; }
    void SetHide(std::function<void()> value) { hide = std::move(value); }

    // Whether the select trigger is held now. Empty: the scene's global
    // input action handler is asked (released when there is none).
    std::function<bool()> triggerDownSource;

    void ResetHideTimer() override;
    void SetCallbacks(std::function<void()> showCallback, std::function<void()> hideCallback) override {
        show = std::move(showCallback);
        hide = std::move(hideCallback);
    }
    void SetHiding(bool value) override { SetEnabled(value); }
    void StopHideTimer();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool IsTriggerDown() const;

    std::function<void()> show;
    std::function<void()> hide;
};

} // namespace Corvane::UI
