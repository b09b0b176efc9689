#include "app/ui/UIFadeCanvasGroup.h"

#include <utility>

#include "app/core/UITiming.h"
#include "platform/engine/math/Math.h"
#include "platform/engine/runtime/Runtime.h"

namespace Corvane::UI {

void UIFadeCanvasGroup::Awake() {
    // A fade asked for before the first wake (a panel activated and faded in
    // the same moment) must survive the wake.
    if (IsAnimating())
        return;
    SetEnabled(false);
    if (auto* group = canvasGroup.Get())
        group->SetInteractable(true);
}

void UIFadeCanvasGroup::FadeIn(std::function<void()> done) {
    if (!isFadingIn)
        Begin(true);
    onDone = std::move(done);
}

void UIFadeCanvasGroup::FadeOut(std::function<void()> done) {
    if (!isFadingOut)
        Begin(false);
    onDone = std::move(done);
}

void UIFadeCanvasGroup::Begin(bool fadeIn) {
    if (auto* group = canvasGroup.Get())
        group->SetInteractable(false);
    lerpStartTime = Engine::Time::time();
    isFadingIn = fadeIn;
    isFadingOut = !fadeIn;
    SetEnabled(true);
}

void UIFadeCanvasGroup::Update() {
    if (!IsAnimating()) {
        SetEnabled(false);
        return;
    }
    double now = Engine::Time::time();
    bool finished = FadeFinished(now, lerpStartTime, animationDuration);
    float t = finished ? 1.0f : FadeProgress(now, lerpStartTime, animationDuration);
    if (auto* group = canvasGroup.Get()) {
        float clamped = Engine::Mathf::Clamp01(t);
        group->SetAlpha(isFadingIn ? Engine::Mathf::Lerp(0.0f, 1.0f, clamped)
                                   : Engine::Mathf::Lerp(1.0f, 0.0f, clamped));
    }
    if (finished)
        Finish();
}

void UIFadeCanvasGroup::OnDisable() {
    if (IsAnimating())
        Finish();
}

void UIFadeCanvasGroup::Finish() {
    if (auto* group = canvasGroup.Get())
        group->SetInteractable(true);
    isFadingIn = false;
    isFadingOut = false;
    // Everything is cleared before the callback runs, so that a fade the
    // callback starts is the one left running.
    auto done = std::exchange(onDone, nullptr);
    SetEnabled(false);
    if (done)
        done();
}

void UIFadeCanvasGroup::RemapReferences(const Engine::InstantiateMap& map) {
    canvasGroup = map.Map(canvasGroup.Get());
}

} // namespace Corvane::UI
