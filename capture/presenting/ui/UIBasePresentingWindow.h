#pragma once
// The base of the presentation windows: an observer of the presenting service
// that takes the presentations of its kind and shows them in a floating
// window frame of the UI kit. It owns the frame's header configuration, the
// flat minimize and maximize (the frame's width between the minimized and the
// maximized width, its height following AspectRatio), the close button's rule
// (only a guest who may end the presentation can press it) and the is-open
// flag with its Opened and Closed events.
//
// The scene sets window, fade, tagalong and progressIndicator before the
// component wakes; without a frame the window takes requests and shows
// nothing. A scene component of the session scene; main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "app/interfaces/IUIKit.h"
#include "capture/interfaces/IPresentingServiceHandler.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/tasks/Routine.h"

namespace Engine {
class GameObject;
}
namespace Corvane::Presenting {
class IPresentingService;
}
namespace Corvane::Screenshots {
class IScreenshotService;
}
namespace Corvane::Sessions {
class ISessionService;
}

namespace Corvane::Presenting::UI {

class UIBasePresentingWindow : public Engine::Component, public IPresentingServiceHandler {
public:
    UIBasePresentingWindow();
    ~UIBasePresentingWindow() override;

    // ---- set with the scene ----
    Corvane::UI::KitRef<Corvane::UI::IWindowFrame> window;
    Corvane::UI::KitRef<Corvane::UI::IFade> fade;
    Corvane::UI::KitRef<Corvane::UI::ITagalong> tagalong;
    Engine::Ref<Engine::GameObject> progressIndicator;
    // Shown on the frame while the window is minimized, so the console reads the state.
    Engine::Ref<Engine::GameObject> minimizedLabel;
    int minimizedWidth = 1024;
    int maximizedWidth = 2048;
    float animationDuration = 0.5f;

    // ---- state ----
    double LerpStartTime = 0;
    bool IsMaximizing = false;
    bool IsMinimizing = false;
    bool OverridesMinimizeMaximizeAnimation = false;
    // Height divided by width of the shown content.
    float AspectRatio = 9.0f / 16.0f;

    Corvane::UI::IWindowFrame* Window() const { return window.Get(); }
    int MaximizedWidth() const { return maximizedWidth; }
    float AnimationDuration() const { return animationDuration; }
    bool IsOpen() const { return isOpen; }

    Engine::Event<> Opened;
    Engine::Event<> Closed;

    // ---- IPresentingServiceHandler ----
    bool PresentationRequested(std::shared_ptr<Core::Models::Asset> asset, bool autoPlay,
                               float playbackTimeInSeconds) override = 0;
    bool PresentationRequested(std::shared_ptr<WebRTC::WebRTCClient> webRTCClient) override = 0;
    void PresentationStarted(std::shared_ptr<Core::Models::Asset>) override {}
    void PresentationStarted(std::shared_ptr<WebRTC::WebRTCClient>) override {}
    void PresentationStopped() override { OnClose(); }

    virtual bool IsMinimized() const;
    virtual void OnClose();
    virtual void OnMinimizeMaximize();
    virtual void ConfigureHeader();
    virtual void SetupHeaderEvents();
    virtual void ClearHeaderEvents();

    // The title-bar close: ends the presentation for everyone, then closes.
    void Close_Click();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    // Raises Opened or Closed when the flag changes.
    void SetIsOpen(bool value);
    // Shows or hides the frame's object.
    void ShowFrame(bool shown);
    void ShowProgress(bool shown);
    // The open step of the flat kinds: full width, height from AspectRatio, faded in.
    void OpenFlat(bool refreshTagalong = true);
    // The flat kinds' close: fades out, then hides the frame and calls done.
    void CloseFlat(std::function<void()> done);
    // Engine time in seconds.
    static double Now();
    // 0..1 of the running animation; 1 when the duration is not above 0.
    float AnimationProgress() const;
    // The asset's name with its line breaks as blanks.
    static std::string TitleOf(const Core::Models::Asset& asset);
    // What the start step does once the first frame has ended.
    virtual void AfterFirstFrame();

    IPresentingService* presentingService = nullptr;
    Screenshots::IScreenshotService* screenshotService = nullptr;
    Sessions::ISessionService* sessionService = nullptr;

private:
    Engine::Routine HideAfterFirstFrame();

    bool isOpen = false;
    Engine::Connection minimizeSubscription;
    Engine::Connection closeSubscription;
};

} // namespace Corvane::Presenting::UI
