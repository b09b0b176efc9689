#include "app/screens/postsession/UIPostSession.h"

#include "app/interfaces/ISessionService.h"
#include "app/screens/postsession/UIConnectionLost.h"
#include "app/screens/postsession/UIExperienceRating.h"
#include "app/screens/postsession/UIFullSession.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Sessions::UI {

namespace {

void SetActive(Engine::Component* panel, bool value) {
    if (panel)
        panel->gameObject()->SetActive(value);
}

} // namespace

void UIPostSession::Awake() {
    auto* registry = Framework::ServiceRegistry::Instance();
    auto* sessionService = registry ? registry->TryGetService<ISessionService>() : nullptr;
    // Without the service the reason is unknown; the rating panel still leads
    // the guest back to the my-sessions screen.
    auto reason = DisconnectReason::User;
    if (sessionService)
        reason = sessionService->DisconnectReason();
    else
        Engine::Debug::LogError("UIPostSession requires the ISessionService to be active.");

    SetActive(ratingUI, reason == DisconnectReason::User);
    SetActive(fullSessionUI, reason == DisconnectReason::FullSession);
    SetActive(connectionLostUI, reason == DisconnectReason::ConnectionLost);
}

void UIPostSession::RemapReferences(const Engine::InstantiateMap& map) {
    ratingUI = map.Map(ratingUI);
    fullSessionUI = map.Map(fullSessionUI);
    connectionLostUI = map.Map(connectionLostUI);
}

} // namespace Corvane::Sessions::UI
