#include "app/screens/UISplashScreen.h"

#include "app/services/ISceneService.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/CameraRig.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane {

const Engine::Color UISplashScreen::visibleColor = Engine::Color::white;
const Engine::Color UISplashScreen::hiddenColor = Engine::Color::clear;

void UISplashScreen::Start() {
    if (auto* registry = Framework::ServiceRegistry::Instance())
        sceneService = registry->GetService<ISceneService>();
    stateStartTime = static_cast<float>(Engine::Time::time());
    isFadingIn = true;
    float headY = 0;
    if (auto* rig = Framework::CameraRig::Find())
        if (auto* head = rig->HeadCamera())
            headY = head->position().y;
    transform()->SetPosition({0, headY, distance});
}

void UISplashScreen::SetColor(Engine::Color color) {
    if (logoRenderer)
        logoRenderer->material()->SetColor(color);
}

void UISplashScreen::Update() {
    float now = static_cast<float>(Engine::Time::time());
    if (isFadingIn || isFadingOut) {
        // A zero duration finishes the fade at once rather than dividing by zero.
        float t = fadeDuration > 0 ? (now - stateStartTime) / fadeDuration : 1.0f;
        float clamped = Engine::Mathf::Clamp01(t);
        SetColor(isFadingIn ? Engine::Color::Lerp(hiddenColor, visibleColor, clamped)
                            : Engine::Color::Lerp(visibleColor, hiddenColor, clamped));
        if (t >= 1.0f) {
            if (isFadingIn) {
                stateStartTime = now;
                isFadingIn = false;
                isDisplaying = true;
            } else {
                isFadingIn = isDisplaying = isFadingOut = false;
                Quit();
            }
        }
    } else if (isDisplaying) {
        if (now - stateStartTime >= logoDisplayDuration) {
            stateStartTime = now;
            isDisplaying = false;
            isFadingOut = true;
        }
    }
}

void UISplashScreen::Quit() {
    if (!sceneService)
        return;
    Engine::FireAndForget(sceneService->LoadMySessionsAsync(true));
}

} // namespace Corvane
