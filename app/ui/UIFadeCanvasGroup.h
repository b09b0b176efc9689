#pragma once
// Fades a canvas group's opacity in or out over animationDuration seconds of
// game time and then calls a completion callback once. The group ignores
// clicks while a fade runs and takes them again when it ends (after a
// fade-out too: whoever asked for the fade-out deactivates the panel).
//
// FadeIn while a fade-in runs keeps its start time and only swaps the
// callback; FadeIn during a fade-out starts over from opacity 0 and the
// fade-out's callback is dropped (FadeOut likewise). Disabling the component
// mid-fade ends the fade at once, opacity left where it was. A fade may be
// started from inside the completion callback. Per-frame work runs only while
// a fade does. Main thread only.
#include "app/interfaces/IUIKit.h"
#include <functional>
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/CanvasGroup.h"

namespace Corvane::UI {

class UIFadeCanvasGroup final : public Engine::ComponentT<UIFadeCanvasGroup>, public IFade {
public:
    std::string_view TypeName() const override { return "UIFadeCanvasGroup"; }

    Engine::Ref<Engine::UI::CanvasGroup> canvasGroup;
    float animationDuration = 1.0f;
    std::function<void()> onDone;
    double lerpStartTime = 0;
    bool isFadingIn = false;
    bool isFadingOut = false;

    void FadeIn(std::function<void()> done) override;
    void FadeOut(std::function<void()> done) override;
    bool IsAnimating() const { return isFadingIn || isFadingOut; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    void Begin(bool fadeIn);
    void Finish();
};

} // namespace Corvane::UI
