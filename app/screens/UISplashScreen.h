#pragma once
// The splash scene's logo: fades in, stays, fades out, then opens the
// my-sessions scene. One pass.
#include <string_view>

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"

namespace Engine {
class Renderer;
}

namespace Corvane {

class ISceneService;

class UISplashScreen : public Engine::ComponentT<UISplashScreen> {
public:
    std::string_view TypeName() const override { return "UISplashScreen"; }

    Engine::Renderer* logoRenderer = nullptr;
    float fadeDuration = 1.0f;
    float logoDisplayDuration = 1.0f;
    float distance = 10.0f;

    static const Engine::Color visibleColor;
    static const Engine::Color hiddenColor;

    void Start() override;
    void Update() override;
    void Quit();

    bool isFadingIn = false;
    bool isDisplaying = false;
    bool isFadingOut = false;
    float stateStartTime = 0;

    void RemapReferences(const Engine::InstantiateMap& map) override { logoRenderer = map.Map(logoRenderer); }

private:
    void SetColor(Engine::Color color);
    ISceneService* sceneService = nullptr;
};

} // namespace Corvane
