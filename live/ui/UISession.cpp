/*
 * Coordinates the session's panels so that opening one clears others away. The Open methods close
 * the rivals before opening their own panel, and the handlers set up in Start do similar clearing
 * when a window reports that it opened by another route. Update makes the automatic openings,
 * first the profile and then the asset carousel, each governed by a flag that the matching Opened
 * event sets. Presentation and screenshot callbacks arrive from services with which the
 * coordinator registers in Start and unregisters in OnDestroy.
 */
#include "live/ui/UISession.h"

#include "app/core/InstanceLocator.h"
#include "app/interfaces/IAuthenticationService.h"
#include "app/interfaces/ISessionService.h"
#include "capture/interfaces/IAssetCarousel.h"
#include "capture/interfaces/IPresentingService.h"
#include "capture/interfaces/IScreenshotService.h"
#include "live/chat/CanvasGuestChat.h"
#include "live/seats/UIPlayerPositionMiniMapHeader.h"
#include "live/seats/UIPlayerPositionsMiniMap.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::UI {
namespace {

// Folds just A to Z and compares other bytes exactly: "Guest" equals "GUEST", but accented letters
// in different case do not match.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

// The finder holds no pointer; it asks Instance whenever it is called.
void UISession::Install() {
    Sessions::InstanceLocator<Sessions::ISessionUI>::SetFinder(
        []() -> Sessions::ISessionUI* { return Instance(); });
}

// True while the dialog, carousel, profile or chat is open. The seat map does not count, so it
// does not keep ScreenshotCaptureCanceled from reopening the dock.
bool UISession::IsLocked() const {
    if (auto* shared = dialog.Get(); shared && shared->IsOpen())
        return true;
    if (auto* carousel = Carousel(); carousel && carousel->IsOpen())
        return true;
    if (avatarSetup && avatarSetup->IsOpen())
        return true;
    if (auto* window = chat.Get(); window && window->IsOpen())
        return true;
    return false;
}

void UISession::PlayClickSFX() {
    if (clickSFX)
        Engine::AudioSource::PlayClipAtPoint(clickSFX, transform()->position());
}

// Looked up at each use rather than stored, so a carousel that appears after Start is still found.
AssetLibrary::UI::IAssetCarousel* UISession::Carousel() const {
    return Sessions::InstanceLocator<AssetLibrary::UI::IAssetCarousel>::Find();
}

// Without a UI kit the key itself is returned, so a toast still has some text.
std::string UISession::Localized(std::string_view key) const {
    auto* kit = Sessions::InstanceLocator<IUIKit>::Find();
    return kit ? kit->Localized(key) : std::string(key);
}

// ---- One panel at a time ----

void UISession::CloseChat() {
    if (auto* window = chat.Get())
        window->Close();
}

void UISession::CloseProfile() {
    if (avatarSetup)
        avatarSetup->Hide();
}

void UISession::CloseAssetCarousel() {
    if (auto* carousel = Carousel())
        carousel->Close();
}

// The header belongs to the dock when there is one; the coordinator's own header is the fallback.
// OpenSeatMap makes the same choice, and the two must agree or a header would stay behind.
void UISession::CloseSeatMap() {
    if (auto* map = seatMap.Get())
        map->gameObject()->SetActive(false);
    if (dock)
        dock->CloseAllHeaders();
    else if (auto* header = seatMapHeader.Get())
        header->Hide();
}

void UISession::OpenSeatMap() {
    CloseProfile();
    CloseChat();
    CloseAssetCarousel();
    if (auto* map = seatMap.Get())
        map->gameObject()->SetActive(true);
    if (dock)
        dock->OpenSeatMapHeader();
    else if (auto* header = seatMapHeader.Get())
        header->Open();
}

void UISession::OpenAssetCarousel() {
    CloseProfile();
    CloseChat();
    CloseSeatMap();
    if (auto* carousel = Carousel()) {
        // Must come before Open: a carousel that was absent at Start would otherwise raise Opened
        // with no handler, didOpenAssetCarouselOnce would stay false, and CheckCarousel could open
        // it again after the guest closed it.
        SubscribeCarousel();
        carousel->Open();
    }
}

void UISession::OpenProfile() {
    CloseSeatMap();
    CloseChat();
    CloseAssetCarousel();
    if (avatarSetup)
        avatarSetup->Show();
}

void UISession::OpenChat() {
    CloseSeatMap();
    CloseProfile();
    CloseAssetCarousel();
    if (auto* window = chat.Get())
        window->Open();
}

// Each flag names one thing to remove, and false leaves it as it is. An opening window passes
// false for itself: chat uses (true, true, true, false, true, false), which keeps the chat and the
// carousel. Closing the seat map also closes its header.
void UISession::ClearTheWay(bool hideDock, bool hideToast, bool hideProfile, bool closeChat,
                            bool closeSeatMap, bool closeCarousel) {
    if (hideDock && dock)
        dock->Hide();
    if (hideToast)
        if (auto* shown = toast.Get())
            shown->Hide();
    if (hideProfile)
        CloseProfile();
    if (closeChat)
        CloseChat();
    if (closeSeatMap)
        CloseSeatMap();
    if (closeCarousel)
        CloseAssetCarousel();
}

// ---- Start, the automatic openings, the end ----

void UISession::Start() {
    // Without a registry all four services stay null, and the later code tests for that. A missing
    // session service is logged, and CheckCarousel then never opens the carousel.
    auto* registry = Framework::ServiceRegistry::Instance();
    presentingService = registry ? registry->TryGetService<Presenting::IPresentingService>() : nullptr;
    if (presentingService)
        presentingService->Register(this);
    screenshotService = registry ? registry->TryGetService<Screenshots::IScreenshotService>() : nullptr;
    if (screenshotService)
        screenshotService->Register(this);
    sessionService = registry ? registry->TryGetService<Sessions::ISessionService>() : nullptr;
    if (!sessionService)
        Engine::Debug::LogError("UISession requires the ISessionService to be active.");
    authenticationService = registry ? registry->TryGetService<IAuthenticationService>() : nullptr;

    // The dialog clears the other panels but leaves the carousel open, so a guest can answer it
    // and go on browsing.
    if (auto* shared = dialog.Get())
        dialogOpened =
            shared->OpenedEvent().Subscribe([this] { ClearTheWay(true, true, true, true, true, false); });
    if (auto* window = chat.Get())
        chatOpened = window->Opened.Subscribe([this] { ClearTheWay(true, true, true, false, true, false); });
    // Besides clearing the way, this handler ends the automatic profile step, whoever opened the
    // window.
    if (avatarSetup)
        profileOpened = avatarSetup->OpenedEvent().Subscribe([this] {
            ClearTheWay(true, true, false, true, true, false);
            didOpenProfileOnce = true;
        });
    SubscribeCarousel();
    // The seat map may be active as the scene built it; the session starts with it and its header
    // closed.
    CloseSeatMap();
}

// Called at Start and before each opening by the coordinator. The pointer comparison keeps one
// carousel from getting a second handler; the stored pointer is compared here, not dereferenced.
void UISession::SubscribeCarousel() {
    auto* carousel = Carousel();
    if (!carousel || carousel == subscribedCarousel)
        return;
    subscribedCarousel = carousel;
    carouselOpened = carousel->Opened().Subscribe([this] {
        ClearTheWay(true, true, true, true, true, false);
        didOpenAssetCarouselOnce = true;
    });
}

// The steps run in strict order: the carousel is not considered until the profile step is over,
// and then from the next frame on.
void UISession::Update() {
    if (!didOpenProfileOnce)
        CheckProfile();
    else if (!didOpenAssetCarouselOnce)
        CheckCarousel();
}

void UISession::CheckProfile() {
    // The window's Opened sets the flag; without a window there is nothing to wait for.
    if (authenticationService && avatarSetup &&
        EqualsIgnoringCase(authenticationService->Username(),
                           authenticationService->DefaultGuestUsername())) {
        if (!avatarSetup->IsOpen())
            OpenProfile();
        return;
    }
    // Reached when the guest already has another name, or when the service or window is missing;
    // the carousel step can then begin.
    didOpenProfileOnce = true;
}

// Each failed condition just returns, so the check is repeated every frame until all hold at once
// or the flag is set elsewhere.
void UISession::CheckCarousel() {
    auto* carousel = Carousel();
    if (!carousel)
        return;
    auto* conference = WebRTC::CorvaneWebRTCConference::Instance();
    if (!conference || !conference->HasAccessToSessionAssets())
        return;
    if (presentingService && presentingService->IsPresenting())
        return;
    // The automatic opening is for participants in the lobby; spectators and other session states
    // are passed over.
    if (!sessionService || sessionService->State() != Sessions::SessionState::LOBBY ||
        sessionService->IsSpectator())
        return;
    // Waits for an open profile window instead of closing it, which OpenAssetCarousel would do and
    // so lose what the guest typed.
    if (carousel->IsOpen() || (avatarSetup && avatarSetup->IsOpen()))
        return;
    OpenAssetCarousel();
}

void UISession::OnDestroy() {
    // Looked up again: the registry may have torn its services down first.
    auto* registry = Framework::ServiceRegistry::Instance();
    if (auto* presenting = registry ? registry->TryGetService<Presenting::IPresentingService>() : nullptr)
        presenting->Unregister(this);
    if (auto* screenshots = registry ? registry->TryGetService<Screenshots::IScreenshotService>() : nullptr)
        screenshots->Unregister(this);
    presentingService = nullptr;
    screenshotService = nullptr;
    // The handlers capture this, so they must be cut before the coordinator is gone; the windows
    // may outlive it.
    dialogOpened.Disconnect();
    chatOpened.Disconnect();
    profileOpened.Disconnect();
    carouselOpened.Disconnect(); // safe also when the carousel went first
    SingletonComponent::OnDestroy();
}

// ---- Presenting ----

bool UISession::PresentationRequested(std::shared_ptr<Core::Models::Asset>, bool, float) {
    return false;
}

bool UISession::PresentationRequested(std::shared_ptr<WebRTC::WebRTCClient>) {
    return false;
}

// Clears everything, the carousel included. Setting the flag also cancels the pending automatic
// opening, so the carousel does not pop up by itself once the presentation ends.
void UISession::PresentationStarted(std::shared_ptr<Core::Models::Asset>) {
    ClearTheWay(true, true, true, true, true, true);
    didOpenAssetCarouselOnce = true;
}

void UISession::PresentationStarted(std::shared_ptr<WebRTC::WebRTCClient>) {
    ClearTheWay(true, true, true, true, true, true);
    didOpenAssetCarouselOnce = true;
}

// ---- Screenshots ----

void UISession::SuperFreezeStateChanged(Core::SuperFreeze::SuperFreezeStatus state) {
    using Core::SuperFreeze::SuperFreezeStatus;
    // Three states raise the processing toast; the others return without touching a toast already
    // shown.
    if (state != SuperFreezeStatus::Taking && state != SuperFreezeStatus::Uploading &&
        state != SuperFreezeStatus::Opening)
        return;
    if (auto* shown = toast.Get())
        shown->Show(Localized(superFreezeProcessingKey));
}

// Approval and other results pass silently; just a refusal is told to the guest, in red.
void UISession::SuperFreezeApprovalResultChanged(Core::SuperFreeze::SuperFreezeApprovalResult result) {
    if (result != Core::SuperFreeze::SuperFreezeApprovalResult::Declined)
        return;
    if (auto* shown = toast.Get())
        shown->Show(Localized(superFreezeDeclinedKey), Engine::Color::red);
}

bool UISession::ScreenshotPreviewRequested(std::shared_ptr<Files::LocalFile>, bool) {
    return false;
}

// Removes all panels, the dock and the toast, before the picture is taken.
void UISession::ScreenshotCaptureStarted() {
    ClearTheWay(true, true, true, true, true, true);
}

// Brings back the dock that the capture hid, unless a window has opened meanwhile. The panels
// closed at the start are not reopened.
void UISession::ScreenshotCaptureCanceled() {
    if (!IsLocked() && dock)
        dock->Open(false);
}

void UISession::ScreenshotPreviewStarted(std::shared_ptr<Files::LocalFile>) {
    // The dock is spared because it is opened right after; hiding it first would be undone at
    // once.
    ClearTheWay(false, true, true, true, true, true);
    if (dock)
        dock->Open(false);
}

} // namespace Corvane::UI
