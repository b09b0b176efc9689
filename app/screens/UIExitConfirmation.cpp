#include "app/screens/UIExitConfirmation.h"

#include <exception>
#include <string>

#include "app/interfaces/DisconnectReason.h"
#include "app/interfaces/ISessionService.h"
#include "app/ui/UIFadeCanvasGroup.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/tasks/Cancellation.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane {

void UIExitConfirmation::Awake() {
    SingletonComponent::Awake();
    if (mainPanel)
        mainPanel->SetActive(false);
}

void UIExitConfirmation::Start() {
    if (!sessionService)
        if (auto* registry = Framework::ServiceRegistry::Instance())
            sessionService = registry->TryGetService<Sessions::ISessionService>();
}

void UIExitConfirmation::RemapReferences(const Engine::InstantiateMap& map) {
    mainPanel = map.Map(mainPanel);
    animation = map.Map(animation);
}

bool UIExitConfirmation::IsOpen() const {
    return mainPanel && mainPanel->activeSelf();
}

void UIExitConfirmation::Show() {
    if (!mainPanel)
        return;
    // During a fade-out the panel is still active: fading in again takes over
    // that fade, whose ending would otherwise hide the panel just asked for.
    if (mainPanel->activeSelf() && !(animation && animation->isFadingOut))
        return;
    mainPanel->SetActive(true);
    if (animation)
        animation->FadeIn({});
}

void UIExitConfirmation::Hide() {
    if (!mainPanel || !mainPanel->activeSelf())
        return;
    if (!animation) {
        mainPanel->SetActive(false);
        return;
    }
    Engine::Ref<Engine::GameObject> panel = mainPanel;
    animation->FadeOut([panel] {
        if (auto* p = panel.Get())
            p->SetActive(false);
    });
}

void UIExitConfirmation::PlayClick() {
    if (clickSFX)
        Engine::AudioSource::PlayClipAtPoint(clickSFX, transform()->position());
}

void UIExitConfirmation::Cancel_Click() {
    PlayClick();
    Hide();
}

void UIExitConfirmation::Exit_Click() {
    PlayClick();
    Hide();
    if (leaving)
        return;
    auto leave = Leave();
    (void)leave;
}

Engine::Task<void> UIExitConfirmation::Leave() {
    co_await Engine::BindToOwner(Engine::Ref<UIExitConfirmation>(this));
    if (!sessionService) {
        Engine::Debug::LogError("UIExitConfirmation requires the ISessionService to be active.");
        co_return;
    }
    leaving = true;
    try {
        co_await sessionService->QuitSessionAsync(Sessions::DisconnectReason::User);
    } catch (const Engine::OperationCanceled&) {
        throw;
    } catch (const std::exception& e) {
        // Leaving failed: say so, and let the guest try again.
        Engine::Debug::LogError(std::string("Leaving the session failed: ") + e.what());
    } catch (...) {
        Engine::Debug::LogError("Leaving the session failed.");
    }
    leaving = false;
}

} // namespace Corvane
