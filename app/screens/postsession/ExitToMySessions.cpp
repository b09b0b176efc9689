#include "app/screens/postsession/ExitToMySessions.h"

#include "app/services/ISceneService.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Sessions::UI {

void ExitToMySessions(Engine::Component& panel, const std::shared_ptr<Engine::AudioClip>& clickSFX) {
    if (clickSFX)
        Engine::AudioSource::PlayClipAtPoint(clickSFX, panel.transform()->position());
    panel.gameObject()->SetActive(false);
    auto* registry = Framework::ServiceRegistry::Instance();
    if (auto* sceneService = registry ? registry->TryGetService<ISceneService>() : nullptr)
        Engine::FireAndForget(sceneService->LoadMySessionsAsync(true));
}

} // namespace Corvane::Sessions::UI
