#pragma once
// The application's UI kit as the other subsystems build their windows with
// it: the frame of a floating window (UIWindow and its title bar), the
// scene's shared virtual keyboard, toast and dialog, the tag-along that keeps
// a panel in front of the user, the console narration of a panel and the
// localization table.
// Found through Sessions::InstanceLocator<IUIKit>, null until the
// application installs it. Main thread only; what it builds belongs to the
// scene the parent object is in.
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/base/Event.h"
#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/UIEvent.h"

namespace Engine {
class GameObject;
class SceneBuildContext;
class Transform;
} // namespace Engine

namespace Corvane::UI {

// A part the kit built, reached through its interface: null once the
// component behind it is destroyed (its scene unloaded), never dangling.
template <typename I> class KitRef {
public:
    KitRef() = default;
    KitRef(I* part, Engine::Ref<Engine::Object> owner) : part(part), owner(std::move(owner)) {}
    I* Get() const { return owner ? part : nullptr; }
    I* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    I* part = nullptr;
    Engine::Ref<Engine::Object> owner;
};

// What a window's header offers; the defaults are a plain closable window.
struct WindowHeaderOptions {
    bool titleBar = true;
    bool playbackControls = false;
    bool drag = true;
    // Shown in the title bar (cut as the title bar cuts it).
    std::string title;
    bool minimizeMaximize = false;
    bool share = false;
    bool save = false;
    bool close = true;
};

// A window's playback bar (the video windows).
class IWindowPlayback {
public:
    virtual ~IWindowPlayback() = default;
    virtual bool IsPlaying() const = 0;
    // Playing shows the pause icon.
    virtual void SetIsPlaying(bool value) = 0;
    virtual bool IsInteractable() const = 0;
    virtual void SetIsInteractable(bool value) = 0;
    virtual std::string CurrentTime() const = 0;
    virtual void SetCurrentTime(const std::string& value) = 0;
    virtual std::string Duration() const = 0;
    virtual void SetDuration(const std::string& value) = 0;
    // The slider, 0..1; writes are ignored while the user drags it.
    virtual float PlaybackTime() const = 0;
    virtual void SetPlaybackTime(float value) = 0;
    // The user drags the slider.
    virtual bool IsSeeking() const = 0;
    virtual Engine::UI::UIEvent<>& PlayPauseClicked() = 0;
    // Where the user let the slider go.
    virtual Engine::UI::UIEvent<float>& PlaybackTimeChangedEvent() = 0;
};

// A floating window's frame.
class IWindowFrame {
public:
    virtual ~IWindowFrame() = default;
    // The window's object: showing and hiding it shows and hides the window.
    virtual Engine::GameObject* WindowObject() const = 0;
    // Where the window's content goes.
    virtual Engine::GameObject* ContentObject() const = 0;
    virtual void ConfigureHeader(const WindowHeaderOptions& options) = 0;
    // The title bar's close button was pressed.
    virtual Engine::UI::UIEvent<>& CloseClicked() = 0;

    // ---- what the presentation windows drive ----
    virtual float Width() const = 0;
    // A value at or below 0 becomes 1.
    virtual void SetWidth(float value) = 0;
    virtual float Height() const = 0;
    virtual void SetHeight(float value) = 0;
    virtual bool HasPlaybackControls() const = 0;
    virtual void SetHasPlaybackControls(bool value) = 0;
    // Cut as the title bar cuts it.
    virtual void SetTitle(const std::string& title) = 0;
    // The minimize button shows the maximize icon while minimized.
    virtual void SetIsMinimized(bool value) = 0;
    virtual void SetCanMinimizeMaximize(bool value) = 0;
    virtual void SetCanShare(bool value) = 0;
    virtual void SetCanSave(bool value) = 0;
    virtual bool CanClose() const = 0;
    virtual void SetCanClose(bool value) = 0;
    virtual Engine::UI::UIEvent<>& MinimizeMaximizeClicked() = 0;
    // The playback bar; null when the frame has none.
    virtual IWindowPlayback* Playback() = 0;
};

// Hides a window's chrome after a while without input, and shows it again on input.
class IAutoHide {
public:
    virtual ~IAutoHide() = default;
    virtual void SetCallbacks(std::function<void()> show, std::function<void()> hide) = 0;
    // Switched on, the timer runs (and show is called); off, nothing is hidden or shown.
    virtual void SetHiding(bool value) = 0;
    virtual void ResetHideTimer() = 0;
};

// Fades a panel in and out over its own duration, then calls back once.
class IFade {
public:
    virtual ~IFade() = default;
    virtual void FadeIn(std::function<void()> done) = 0;
    virtual void FadeOut(std::function<void()> done) = 0;
};

// The scene's one shared keyboard.
class ISharedKeyboard {
public:
    virtual ~ISharedKeyboard() = default;
    virtual void OpenAt(const Engine::Transform& anchor) = 0;
    // The same, with the keyboard scaled uniformly first (the scale resets when it closes).
    virtual void OpenScaledAt(const Engine::Transform& anchor, float scale) {
        (void)scale;
        OpenAt(anchor);
    }
    virtual void CloseKeyboard() = 0;
    // A key that types text, with its token.
    virtual Engine::UI::UIEvent<const std::string&>& KeyPressedEvent() = 0;
    virtual Engine::UI::UIEvent<>& BackspacePressedEvent() = 0;
};

// A scene's toast: a short message that fades out by itself.
class IToast {
public:
    virtual ~IToast() = default;
    // In the toast's default colour.
    virtual void Show(const std::string& message) = 0;
    virtual void Show(const std::string& message, Engine::Color color) = 0;
    virtual void Hide() = 0;
    virtual bool IsOpen() const = 0;
};

// A scene's shared dialog, as panels that make way for it see it.
class ISharedDialogView {
public:
    virtual ~ISharedDialogView() = default;
    // Its panel is shown.
    virtual bool IsOpen() const = 0;
    // Raised when it has come up.
    virtual Engine::Event<>& OpenedEvent() = 0;
};

// Keeps a panel in front of the user.
class ITagalong {
public:
    virtual ~ITagalong() = default;
    // Moves the panel in front of the user now.
    virtual void MoveInFront() = 0;
    // Off, the panel stays where it is until switched on again.
    virtual void SetFollowing(bool value) = 0;
};

class IUIKit {
public:
    virtual ~IUIKit() = default;
    // A closed window of that canvas size under parent, with a content area.
    virtual KitRef<IWindowFrame> CreateWindow(Engine::GameObject* parent, std::string name,
                                              Engine::Vector2 size) = 0;
    // The scene's shared keyboard, built once per scene by whichever builder needs it first.
    virtual KitRef<ISharedKeyboard> SharedKeyboard(Engine::SceneBuildContext& context) = 0;
    virtual KitRef<ITagalong> AddTagalong(Engine::GameObject* panel) = 0;
    // A fade of the panel's canvas group (one is added when it has none).
    virtual KitRef<IFade> AddFade(Engine::GameObject* panel) = 0;
    // An auto-hide of the panel, switched off until its owner switches it on.
    virtual KitRef<IAutoHide> AddAutoHide(Engine::GameObject* panel) = 0;
    // The scene's shared dialog with one button, labelled from the localization key, and no callback.
    virtual void ShowNotice(std::string title, std::string message, std::string_view confirmKey) = 0;
    // The panel says what it shows on the console while visible, under this title.
    virtual void AddNarration(Engine::GameObject* panel, std::string title) = 0;
    // The scene's toast and shared dialog, when its builder made them; empty otherwise.
    virtual KitRef<IToast> SceneToast(Engine::SceneBuildContext& context) = 0;
    virtual KitRef<ISharedDialogView> SceneDialog(Engine::SceneBuildContext& context) = 0;
    // The text of a localization key in the active language (the key when it has none).
    virtual std::string Localized(std::string_view key) = 0;
};

} // namespace Corvane::UI
