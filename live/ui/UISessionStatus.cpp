/*
 * Turns the state of the session, the room and the competing displays into one string per frame,
 * which decides both the text shown and whether the canvas is active. Start caches the services
 * and builds the two possible texts once; Status then picks one of them or an empty string, and
 * Update applies the result. Nothing is pushed in from outside: a change of state shows up at the
 * next Update.
 */
#include "live/ui/UISessionStatus.h"

#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "app/interfaces/IUIKit.h"
#include "capture/interfaces/IAssetCarousel.h"
#include "capture/interfaces/IPresentingService.h"
#include "capture/interfaces/IScreenshotService.h"
#include "data/core/Text.h"
#include "data/extensions/CorvaneSessionExtensions.h"
#include "data/models/CorvaneSession.h"
#include "live/photon/PhotonManager.h"
#include "live/photon/PhotonRoomProperties.h"
#include "live/stream/HostStreamPlayer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/framework/Services.h"
#include "platform/ui/Text.h"

namespace Corvane::UI {

namespace {

// Without a UI kit the key itself becomes the text, so the lobby text would end in
// "HostNotStarted".
std::string Localized(std::string_view key) {
    auto* kit = Sessions::InstanceLocator<IUIKit>::Find();
    return kit ? kit->Localized(key) : std::string(key);
}

} // namespace

bool UISessionStatus::IsOpen() const {
    return canvas && canvas->activeSelf();
}

void UISessionStatus::Start() {
    // The presenting and screenshot services may be absent; Status then skips their checks instead
    // of hiding the text.
    presentingService = Framework::Services::TryGet<Presenting::IPresentingService>();
    screenshotService = Framework::Services::TryGet<Screenshots::IScreenshotService>();
    sessionService = Framework::Services::Get<Sessions::ISessionService>();
    if (statusText)
        statusText->SetText({});
    auto session = sessionService ? sessionService->CurrentSession() : nullptr;
    if (sessionTitleText)
        sessionTitleText->SetText(session ? Core::Extensions::CorvaneSessionExtensions::Title(*session)
                                          : std::string());
    if (canvas)
        canvas->SetActive(false);
    // The designator is fixed English text, whatever the language.
    lobbyText =
        (session ? session->StartsAt.Format(startTimeFormat) : std::string()) + "\n\n" + Localized(lobbyKey);
    startedText = Localized(startedKey);
}

// Each guard returns an empty string, which makes Update hide the canvas, so the session state
// counts once nothing else claims the guest's attention.
std::string UISessionStatus::Status() const {
    if (presentingService && presentingService->IsPresenting())
        return {};
    if (screenshotService && screenshotService->IsPreviewing())
        return {};
    // Looked up on every call, so the text stays hidden until a manager with the right room's
    // properties exists and hides again if they go.
    auto* manager = Photon::PhotonManager::Instance();
    auto* properties = manager ? manager->Properties() : nullptr;
    if (!properties || !properties->IsInRightPhotonPropertyRoomName())
        return {};
    if (auto* sphere = WebRTC::HostStreamPlayer::Instance(); sphere && sphere->IsOpen())
        return {};
    if (auto* carousel = Sessions::InstanceLocator<AssetLibrary::UI::IAssetCarousel>::Find();
        carousel && carousel->IsOpen())
        return {};
    if (!sessionService)
        return {};
    switch (sessionService->State()) {
    case Sessions::SessionState::TOUR_STARTED:
        return startedText;
    case Sessions::SessionState::LOBBY:
        return lobbyText;
    default:
        return {};
    }
}

void UISessionStatus::Update() {
    const std::string status = Status();
    // Compared first so that an unchanged status doesn't set the text again every frame.
    if (statusText && statusText->text() != status)
        statusText->SetText(status);
    if (canvas)
        canvas->SetActive(!Core::Text::IsBlank(status));
}

} // namespace Corvane::UI
