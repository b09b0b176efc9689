#include "app/core/FadeRenderer.h"

#include <utility>

#include "app/core/UITiming.h"
#include "platform/engine/runtime/Runtime.h"

namespace Corvane::UI {

std::shared_ptr<Engine::Material> FadeRenderer::Material() const {
    auto* r = renderer.Get();
    return r ? r->material() : nullptr;
}

void FadeRenderer::SetMaterial(std::shared_ptr<Engine::Material> value) {
    if (auto* r = renderer.Get())
        r->SetMaterial(std::move(value));
}

void FadeRenderer::Awake() {
    // A fade asked for before the first wake must survive the wake.
    if (IsAnimating())
        return;
    SetEnabled(false);
    SetColor(hiddenColor);
}

void FadeRenderer::FadeIn(std::function<void()> done) {
    if (!isFadingIn)
        Begin(true);
    onDone = std::move(done);
}

void FadeRenderer::FadeOut(std::function<void()> done) {
    if (!isFadingOut)
        Begin(false);
    onDone = std::move(done);
}

void FadeRenderer::Begin(bool fadeIn) {
    SetColor(fadeIn ? hiddenColor : visibleColor);
    lerpStartTime = Engine::Time::time();
    isFadingIn = fadeIn;
    isFadingOut = !fadeIn;
    SetEnabled(true);
}

void FadeRenderer::SetColor(Engine::Color color) {
    auto material = Material();
    if (!material)
        return;
    material->SetColor(color);
    SetMaterial(material);
}

void FadeRenderer::Update() {
    if (!IsAnimating()) {
        SetEnabled(false);
        return;
    }
    double now = Engine::Time::time();
    bool finished = FadeFinished(now, lerpStartTime, fadeDuration);
    float t = finished ? 1.0f : FadeProgress(now, lerpStartTime, fadeDuration);
    float clamped = Engine::Mathf::Clamp01(t);
    SetColor(isFadingIn ? Engine::Color::Lerp(hiddenColor, visibleColor, clamped)
                        : Engine::Color::Lerp(visibleColor, hiddenColor, clamped));
    if (finished)
        Finish();
}

void FadeRenderer::OnDisable() {
    if (IsAnimating())
        Finish();
}

void FadeRenderer::Finish() {
    isFadingIn = false;
    isFadingOut = false;
    // Cleared before the callback runs, so that a fade the callback starts
    // is the one left running.
    auto done = std::exchange(onDone, nullptr);
    SetEnabled(false);
    if (done)
        done();
}

void FadeRenderer::RemapReferences(const Engine::InstantiateMap& map) {
    renderer = map.Map(renderer.Get());
}

} // namespace Corvane::UI
