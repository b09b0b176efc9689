#pragma once
// The session scene's coordinator of floating panels: one of the chat, the
// seat map, the profile window and the asset carousel is open at a time, and
// each of them, the shared dialog, a presentation or a screenshot capture
// coming up clears the way (the dock and the toast hide). It opens the
// profile window by itself once for a guest still named with the default
// guest name, and then the asset carousel once when the lobby allows it. It
// is the session's ISessionUI: its toast carries the watchdog's reconnect
// messages and the super-freeze notices.
//
// The panels are set with the scene; any of them may be missing (the
// carousel and the profile window are found when they exist). Main thread
// only.
#include <memory>
#include <string>
#include <string_view>

#include "app/core/SingletonComponent.h"
#include "app/interfaces/IUIKit.h"
#include "capture/interfaces/IPresentingServiceHandler.h"
#include "capture/interfaces/IScreenshotServiceHandler.h"
#include "live/interfaces/ISessionUI.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class AudioClip;
}
namespace Nuvok::VirtualTour {
class CanvasGuestChat;
}
namespace Corvane::Seats {
class UIPlayerPositionsMiniMap;
class UIPlayerPositionMiniMapHeader;
} // namespace Corvane::Seats
namespace Corvane::Presenting {
class IPresentingService;
}
namespace Corvane::Screenshots {
class IScreenshotService;
}
namespace Corvane::Sessions {
class ISessionService;
}
namespace Corvane {
class IAuthenticationService;
}
namespace Corvane::AssetLibrary::UI {
class IAssetCarousel;
}

namespace Corvane::UI {

// The profile window as the coordinator shows and hides it.
class IProfileWindow {
public:
    virtual ~IProfileWindow() = default;
    virtual bool IsOpen() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual Engine::Event<>& OpenedEvent() = 0;
};

// What the coordinator asks of the dock.
class IDockView {
public:
    virtual ~IDockView() = default;
    virtual void Open(bool reset) = 0;
    virtual void Hide() = 0;
    // The header strip shows the seat map's header, or closes every header.
    virtual void OpenSeatMapHeader() = 0;
    virtual void CloseAllHeaders() = 0;
};

class UISession final : public Nuvok::VirtualTour::SingletonComponent<UISession>,
                        public Sessions::ISessionUI,
                        public Presenting::IPresentingServiceHandler,
                        public Screenshots::IScreenshotServiceHandler {
public:
    static constexpr std::string_view superFreezeProcessingKey = "Dialog.Message.SuperFreezeProcessing";
    static constexpr std::string_view superFreezeDeclinedKey = "Dialog.Message.SuperFreezeDeclined";

    std::string_view TypeName() const override { return "UISession"; }

    // Set with the scene, before it starts.
    KitRef<IToast> toast;
    KitRef<ISharedDialogView> dialog;
    Engine::Ref<Nuvok::VirtualTour::CanvasGuestChat> chat;
    Engine::Ref<Seats::UIPlayerPositionsMiniMap> seatMap;
    // Shown through the dock's header strip when there is a dock, else directly.
    Engine::Ref<Seats::UIPlayerPositionMiniMapHeader> seatMapHeader;
    IProfileWindow* avatarSetup = nullptr;
    IDockView* dock = nullptr;
    std::shared_ptr<Engine::AudioClip> clickSFX;

    // Makes this the session's ISessionUI while it exists.
    static void Install();

    IToast* Toast() const override { return toast.Get(); }
    Nuvok::VirtualTour::CanvasGuestChat* Chat() const { return chat.Get(); }
    // The shared dialog, the asset carousel, the profile window or the chat is open.
    bool IsLocked() const;
    void PlayClickSFX() override;

    void OpenChat();
    void OpenProfile();
    void OpenSeatMap();
    void OpenAssetCarousel();
    void CloseChat();
    void CloseProfile();
    void CloseSeatMap() override;
    void CloseAssetCarousel();

    bool DidOpenProfileOnce() const { return didOpenProfileOnce; }
    bool DidOpenAssetCarouselOnce() const { return didOpenAssetCarouselOnce; }

    // Presenting handler: never takes a presentation; one starting clears the way.
    bool PresentationRequested(std::shared_ptr<Core::Models::Asset> asset, bool autoPlay,
                               float playbackTimeInSeconds) override;
    bool PresentationRequested(std::shared_ptr<WebRTC::WebRTCClient> webRTCClient) override;
    void PresentationStarted(std::shared_ptr<Core::Models::Asset> asset) override;
    void PresentationStarted(std::shared_ptr<WebRTC::WebRTCClient> webRTCClient) override;
    void PresentationStopped() override {}

    // Screenshot handler.
    void SuperFreezeRequested() override {}
    void SuperFreezeStateChanged(Core::SuperFreeze::SuperFreezeStatus state) override;
    void SuperFreezeApprovalResultChanged(Core::SuperFreeze::SuperFreezeApprovalResult result) override;
    bool ScreenshotPreviewRequested(std::shared_ptr<Files::LocalFile> file, bool is360) override;
    void ScreenshotCaptureStarted() override;
    void ScreenshotCaptureCompleted(std::shared_ptr<Files::LocalFile>) override {}
    void ScreenshotCaptureCanceled() override;
    void ScreenshotAspectRatioChanged(const std::string&) override {}
    void ScreenshotPreviewStarted(std::shared_ptr<Files::LocalFile> screenshotFile) override;
    void ScreenshotPreviewStopped() override {}

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    AssetLibrary::UI::IAssetCarousel* Carousel() const;
    void SubscribeCarousel();
    void ClearTheWay(bool hideDock, bool hideToast, bool hideProfile, bool closeChat, bool closeSeatMap,
                     bool closeCarousel);
    void CheckProfile();
    void CheckCarousel();
    std::string Localized(std::string_view key) const;

    Presenting::IPresentingService* presentingService = nullptr;
    Screenshots::IScreenshotService* screenshotService = nullptr;
    Sessions::ISessionService* sessionService = nullptr;
    IAuthenticationService* authenticationService = nullptr;
    bool didOpenProfileOnce = false;
    bool didOpenAssetCarouselOnce = false;
    Engine::Connection dialogOpened;
    Engine::Connection chatOpened;
    Engine::Connection profileOpened;
    Engine::Connection carouselOpened;
    AssetLibrary::UI::IAssetCarousel* subscribedCarousel = nullptr;
};

} // namespace Corvane::UI
