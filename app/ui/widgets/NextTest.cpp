/*
 * Polls for the release of Space once per Update and starts an asynchronous load of the following
 * scene.
 */
#include "app/ui/widgets/NextTest.h"

#include "platform/engine/scene/SceneManager.h"
#include "platform/framework/input/Keyboard.h"

namespace Nuvok::VirtualTour {

void NextTest::Update() {
    if (!Framework::Input::Keyboard::GetKeyUp(Framework::Input::KeyCode::Space))
        return;
    auto* active = Engine::SceneManager::GetActiveScene();
    if (!active)
        return;
    int next = active->buildIndex() + 1;
    // With three scenes, index 2 gives 3, which wraps to 0.
    if (next >= Engine::SceneManager::sceneCountInBuildSettings())
        next = 0;
    Engine::SceneManager::LoadSceneAsync(next, Engine::LoadSceneMode::Single);
}

} // namespace Nuvok::VirtualTour
