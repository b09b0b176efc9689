#pragma once
// Fades the colour of a renderer's own material between hiddenColor and
// visibleColor over fadeDuration seconds of game time, then calls a
// completion callback once: the scene-transition sphere around the user's
// head and other fading meshes.
//
// A fade jumps to its start colour at once (a fade-in replacing a half-done
// fade-out starts from hiddenColor). Asking again for the fade that already
// runs only swaps the callback. Disabling the component mid-fade ends the
// fade at once, colour left where it was. A fade may be started from inside
// the completion callback. Per-frame work runs only while a fade does. Main
// thread only.
#include <functional>
#include <memory>
#include <string_view>

#include "platform/engine/math/Math.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Corvane::UI {

class FadeRenderer final : public Engine::ComponentT<FadeRenderer> {
public:
    std::string_view TypeName() const override { return "FadeRenderer"; }

    Engine::Color visibleColor = Engine::Color::white;
    Engine::Color hiddenColor = Engine::Color(0, 0, 0, 0);
    float fadeDuration = 1.0f;
    Engine::Ref<Engine::Renderer> renderer;
    std::function<void()> onDone;
    double lerpStartTime = 0;
    bool isFadingIn = false;
    bool isFadingOut = false;

    void FadeIn(std::function<void()> done);
    void FadeOut(std::function<void()> done);
    bool IsAnimating() const { return isFadingIn || isFadingOut; }

    // The renderer's own material (null without a renderer); setting replaces it.
    std::shared_ptr<Engine::Material> Material() const;
    void SetMaterial(std::shared_ptr<Engine::Material> value);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    void Begin(bool fadeIn);
    void SetColor(Engine::Color color);
    void Finish();
};

} // namespace Corvane::UI
