#include "app/services/SceneTransitionProvider.h"

#include "app/core/FadeRenderer.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/scene/World.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/framework/CameraRig.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane {

SceneTransitionProvider::SceneTransitionProvider(SceneTransitionProviderProfile profile)
    : BaseDataProvider("SceneTransitionProvider"), fadeSphereTemplate(profile.fadeSphereTemplate) {}

void SceneTransitionProvider::Initialize() {
    if (!Framework::ServiceRegistry::IsApplicationPlaying() || !fadeSphereTemplate)
        return;
    auto* rig = Framework::CameraRig::Find();
    Engine::Transform* head = rig ? rig->HeadCamera() : nullptr;
    Engine::GameObject* instance =
        Engine::GameObject::Instantiate(*fadeSphereTemplate, head ? head->gameObject() : nullptr);
    sphere = instance->GetComponent<UI::FadeRenderer>();
    instance->transform()->SetLocalPositionAndRotation(Engine::Vector3::zero, Engine::Quaternion::identity);
    instance->SetActive(false);
}

void SceneTransitionProvider::Destroy() {
    if (auto* s = sphere.Get())
        Engine::GameObject::Destroy(s->gameObject());
}

Engine::Task<void> SceneTransitionProvider::StartTransitionAsync() {
    if (isTransitioning)
        co_return;
    isTransitioning = true;
    // The registry may free the provider while the sphere fades; the fade then
    // stops without touching it.
    Engine::Ref<SceneTransitionProvider> self(this);
    if (auto* s = sphere.Get()) {
        s->gameObject()->SetActive(true);
        s->FadeIn({});
        while (sphere && sphere->IsAnimating()) {
            co_await Engine::NextFrame();
            if (!self)
                co_return;
        }
    }
    ResetCameraRig();
}

Engine::Task<void> SceneTransitionProvider::EndTransitionAsync() {
    Engine::Ref<SceneTransitionProvider> self(this);
    if (auto* s = sphere.Get()) {
        s->gameObject()->SetActive(true);
        s->FadeOut({});
        while (sphere && sphere->IsAnimating()) {
            co_await Engine::NextFrame();
            if (!self)
                co_return;
        }
        if (auto* still = sphere.Get())
            still->gameObject()->SetActive(false);
    }
    isTransitioning = false;
}

void SceneTransitionProvider::ResetCameraRig() {
    auto* rig = Framework::CameraRig::Find();
    if (!rig)
        return;
    Engine::GameObject* root = rig->gameObject();
    root->SetParent(nullptr, true);
    // Out of the scene that parented it, so that its unload leaves the rig alone.
    if (Engine::Scene* base = Engine::SceneManager::GetSceneByBuildIndex(0))
        Engine::SceneManager::MoveGameObjectToScene(root, *base);
    root->transform()->SetPositionAndRotation(Engine::Vector3::zero, Engine::Quaternion::identity);
}

SceneCameraConfigurationProvider::SceneCameraConfigurationProvider()
    : BaseDataProvider("SceneCameraConfigurationProvider") {}

void SceneCameraConfigurationProvider::Initialize() {
    if (!Framework::ServiceRegistry::IsApplicationPlaying())
        return;
    sceneService = dynamic_cast<ISceneService*>(ParentService());
    loaded = Engine::SceneManager::sceneLoaded.Subscribe([this](Engine::Scene& scene, Engine::LoadSceneMode) {
        auto* rig = Framework::CameraRig::Find();
        Engine::Transform* head = rig ? rig->HeadCamera() : nullptr;
        auto* camera = head ? head->gameObject()->GetComponent<Engine::Camera>() : nullptr;
        if (!camera || !sceneService)
            return;
        camera->SetClearFlags(scene.buildIndex() == sceneService->SplashScreenSceneIndex()
                                  ? Engine::CameraClearFlags::SolidColor
                                  : Engine::CameraClearFlags::Skybox);
        camera->SetBackgroundColor(Engine::Color::black);
    });
}

void SceneCameraConfigurationProvider::Destroy() {
    loaded.Disconnect();
}

} // namespace Corvane
