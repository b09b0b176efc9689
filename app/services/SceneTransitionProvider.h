#pragma once
// The fade sphere around the user's head that hides every scene switch, and
// the one-transition-at-a-time flag. A data provider of the scene service.
#include <string_view>

#include "app/services/ISceneService.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Object.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/Profile.h"

namespace Engine {
class GameObject;
}

namespace Corvane {
namespace UI {
class FadeRenderer;
}

struct SceneTransitionProviderProfile {
    static constexpr std::string_view ProfileName = "SceneTransitionProviderProfile";
    // The sphere to instantiate (an inactive template object prepared with the
    // base scene); null runs transitions without a fade.
    Engine::GameObject* fadeSphereTemplate = nullptr;
    void FromJson(const Framework::ProfileReader&) {}
};

class SceneTransitionProvider final : public Framework::BaseDataProvider, public ISceneTransitionProvider {
public:
    explicit SceneTransitionProvider(SceneTransitionProviderProfile profile = {});

    void Initialize() override;
    void Destroy() override;

    bool IsTransitioning() const override { return isTransitioning; }
    Engine::Task<void> StartTransitionAsync() override;
    Engine::Task<void> EndTransitionAsync() override;

    UI::FadeRenderer* sceneTransitionSphere() const { return sphere.Get(); }

private:
    void ResetCameraRig();

    Engine::GameObject* fadeSphereTemplate;
    Engine::Ref<UI::FadeRenderer> sphere;
    bool isTransitioning = false;
};

// Clears the head camera to solid black in the splash scene and to the skybox
// in every other scene.
class SceneCameraConfigurationProvider final : public Framework::BaseDataProvider,
                                               public ISceneCameraConfigurationProvider {
public:
    SceneCameraConfigurationProvider();
    void Initialize() override;
    void Destroy() override;

private:
    ISceneService* sceneService = nullptr;
    Engine::Connection loaded;
};

} // namespace Corvane
