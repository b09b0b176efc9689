/*
 * Carries a presentation window from waking to destruction and holds the state its derived kinds
 * share. Awake finds the services, registers for requests and wires the header; the start routine
 * hides the frame after the first frame unless a presentation is already open. Derived classes
 * decide which requests to take and open through OpenFlat or in their own way. Update then
 * advances the flat size animation and keeps the label and close button current, while isOpen
 * guards against repeated closes and repeated events.
 */
#include "capture/presenting/ui/UIBasePresentingWindow.h"

#include <algorithm>
#include <cmath>

#include "app/interfaces/ISessionService.h"
#include "capture/interfaces/IPresentingService.h"
#include "capture/interfaces/IScreenshotService.h"
#include "data/models/Asset.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Presenting::UI {

namespace {

// Gives null both without a registry and without the service, so users of the three service
// pointers check them first.
template <typename I> I* Lookup() {
    auto* registry = Framework::ServiceRegistry::Instance();
    return registry ? registry->TryGetService<I>() : nullptr;
}

} // namespace

UIBasePresentingWindow::UIBasePresentingWindow() = default;
UIBasePresentingWindow::~UIBasePresentingWindow() = default;

double UIBasePresentingWindow::Now() {
    return Engine::Time::time();
}

void UIBasePresentingWindow::Awake() {
    // The lookups come before ConfigureHeader, which is virtual: the video windows' version reads
    // sessionService to decide on playback controls.
    screenshotService = Lookup<Screenshots::IScreenshotService>();
    sessionService = Lookup<Sessions::ISessionService>();
    presentingService = Lookup<IPresentingService>();
    if (presentingService)
        presentingService->Register(this);
    ConfigureHeader();
    SetupHeaderEvents();
}

void UIBasePresentingWindow::Start() {
    StartRoutine(HideAfterFirstFrame());
}

Engine::Routine UIBasePresentingWindow::HideAfterFirstFrame() {
    co_await Engine::WaitForEndOfFrame();
    AfterFirstFrame();
}

void UIBasePresentingWindow::AfterFirstFrame() {
    // A request taken in the first frame is already loading or open: its frame stays.
    if (isOpen)
        return;
    ShowFrame(false);
    ShowProgress(false);
}

void UIBasePresentingWindow::OnDestroy() {
    if (window)
        ClearHeaderEvents();
    // Looked up again: at the application's end the registry may be gone before the scene.
    if (auto* service = Lookup<IPresentingService>())
        service->Unregister(this);
    presentingService = nullptr;
    screenshotService = nullptr;
    sessionService = nullptr;
}

void UIBasePresentingWindow::ConfigureHeader() {
    auto* frame = window.Get();
    if (!frame)
        return;
    Corvane::UI::WindowHeaderOptions options;
    options.titleBar = true;
    options.playbackControls = false;
    options.drag = true;
    options.minimizeMaximize = true;
    options.share = false;
    options.save = false;
    options.close = true;
    frame->ConfigureHeader(options);
    frame->SetCanMinimizeMaximize(true);
    frame->SetCanShare(false);
    frame->SetCanSave(false);
    frame->SetCanClose(true);
}

void UIBasePresentingWindow::SetupHeaderEvents() {
    auto* frame = window.Get();
    if (!frame)
        return;
    // The handlers capture this, so the connections are kept for ClearHeaderEvents to cut.
    minimizeSubscription = frame->MinimizeMaximizeClicked().Subscribe([this] { OnMinimizeMaximize(); });
    closeSubscription = frame->CloseClicked().Subscribe([this] { Close_Click(); });
}

void UIBasePresentingWindow::ClearHeaderEvents() {
    minimizeSubscription.Disconnect();
    closeSubscription.Disconnect();
}

// With a duration of 0.5 s, 0.2 s after LerpStartTime gives 0.4; anything past the end stays at 1.
// The early return also avoids a division by zero.
float UIBasePresentingWindow::AnimationProgress() const {
    if (animationDuration <= 0)
        return 1.0f;
    const double t = (Now() - LerpStartTime) / animationDuration;
    return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

void UIBasePresentingWindow::Update() {
    auto* frame = window.Get();
    if (frame && (IsMaximizing || IsMinimizing) && !OverridesMinimizeMaximizeAnimation) {
        const float t = AnimationProgress();
        const float from = static_cast<float>(IsMaximizing ? minimizedWidth : maximizedWidth);
        const float to = static_cast<float>(IsMaximizing ? maximizedWidth : minimizedWidth);
        // Maximizing from 1024 to 2048 at t = 0.25 gives a width of 1280 and, at 9/16, a height of
        // 720. Minimizing at the same t gives 1792.
        const float width = from + (to - from) * t;
        frame->SetWidth(width);
        frame->SetHeight(width * AspectRatio);
        // The end width has been written by now, so IsMinimized can recognise it once the flags
        // drop.
        if (t >= 1.0f)
            IsMaximizing = IsMinimizing = false;
    }
    if (auto* label = minimizedLabel.Get()) {
        // The label waits for the animation to finish, and SetActive is called only when the state
        // differs.
        const bool shown = isOpen && !IsMaximizing && !IsMinimizing && IsMinimized();
        if (label->activeSelf() != shown)
            label->SetActive(shown);
    }
    // Only a guest who may end the presentation can press close: not a
    // spectator, and the presenter or nobody presents.
    if (frame) {
        const bool spectator = sessionService && sessionService->IsSpectator();
        const bool mayClose = !presentingService || !presentingService->IsPresenting() ||
                              presentingService->IsLocalUserPresenting();
        frame->SetCanClose(!spectator && mayClose);
    }
}

// Judged by the frame's actual width, with a small tolerance for float rounding. A width in
// mid-animation, such as 1280, does not count as minimized, nor does a window without a frame.
bool UIBasePresentingWindow::IsMinimized() const {
    auto* frame = window.Get();
    return frame && std::abs(frame->Width() - static_cast<float>(minimizedWidth)) < 0.01f;
}

void UIBasePresentingWindow::OnMinimizeMaximize() {
    LerpStartTime = Now();
    // Read before the flags change, as it picks the direction: a minimized window maximizes, any
    // other minimizes. The call is virtual, so the 360-degree windows answer from their sphere.
    const bool maximize = IsMinimized();
    IsMaximizing = maximize;
    IsMinimizing = !maximize;
    if (auto* frame = window.Get())
        frame->SetIsMinimized(!maximize);
}

void UIBasePresentingWindow::Close_Click() {
    // If stopping already leads to PresentationStopped, the OnClose below finds the window closed
    // and returns at once.
    if (presentingService)
        presentingService->StopPresenting(false);
    OnClose();
}

void UIBasePresentingWindow::OnClose() {
    if (!isOpen)
        return;
    IsMaximizing = IsMinimizing = false;
    CloseFlat(nullptr);
    SetIsOpen(false);
}

void UIBasePresentingWindow::SetIsOpen(bool value) {
    if (value == isOpen)
        return;
    // Set before the event is raised, so a handler that asks IsOpen gets the new value.
    isOpen = value;
    if (value)
        Opened.Invoke();
    else
        Closed.Invoke();
}

void UIBasePresentingWindow::ShowFrame(bool shown) {
    if (auto* frame = window.Get())
        if (auto* object = frame->WindowObject())
            object->SetActive(shown);
}

void UIBasePresentingWindow::ShowProgress(bool shown) {
    if (auto* object = progressIndicator.Get())
        object->SetActive(shown);
}

// AspectRatio must be set by the caller beforehand, since the height comes from it: 2048 wide at
// 9/16 is 1152 high. Size and position are settled before the frame is shown, and a window left
// minimized returns to full width.
void UIBasePresentingWindow::OpenFlat(bool refreshTagalong) {
    if (auto* frame = window.Get()) {
        frame->SetWidth(static_cast<float>(maximizedWidth));
        frame->SetHeight(static_cast<float>(maximizedWidth) * AspectRatio);
        frame->SetIsMinimized(false);
    }
    if (refreshTagalong && tagalong)
        tagalong->MoveInFront();
    ShowFrame(true);
    if (fade)
        fade->FadeIn(nullptr);
    SetIsOpen(true);
}

void UIBasePresentingWindow::CloseFlat(std::function<void()> done) {
    // The fade may call back after the window is destroyed, so the callback holds a Ref and tests
    // it rather than capturing this alone.
    Engine::Ref<UIBasePresentingWindow> self(this);
    auto finish = [self, done = std::move(done)] {
        if (!self)
            return;
        // A request taken during the fade-out keeps its frame.
        if (!self->isOpen)
            self->ShowFrame(false);
        if (done)
            done();
    };
    if (fade)
        fade->FadeOut(std::move(finish));
    else
        finish();
}

std::string UIBasePresentingWindow::TitleOf(const Core::Models::Asset& asset) {
    std::string title = asset.Name.value_or("");
    // Each break character becomes one blank, so "\r\n" leaves two and the length stays the same.
    // A missing name gives an empty title.
    for (auto& c : title)
        if (c == '\n' || c == '\r')
            c = ' ';
    return title;
}

} // namespace Corvane::Presenting::UI
