#include "app/core/DestroyOnLoad.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"

namespace Nuvok::VirtualTour {

void DestroyOnLoad::OnEnable() {
    sceneLoaded =
        Engine::SceneManager::sceneLoaded.Subscribe([this](Engine::Scene& scene, Engine::LoadSceneMode) {
            if (scene.name() == sceneNameToDestroyObject)
                Engine::GameObject::Destroy(gameObject());
        });
}

void DestroyOnLoad::OnDisable() {
    sceneLoaded.Disconnect();
}

} // namespace Nuvok::VirtualTour
