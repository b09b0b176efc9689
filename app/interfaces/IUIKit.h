#pragma once
// The application's UI kit as the other subsystems build their windows with
// it: the frame of a floating window (UIWindow and its title bar), the
// scene's shared virtual keyboard, the tag-along that keeps a panel in front
// of the user, the console narration of a panel and the localization table.
// Found through Sessions::InstanceLocator<IUIKit>, null until the
// application installs it. Main thread only; what it builds belongs to the
// scene the parent object is in.
#include <functional>
#include <string>
#include <string_view>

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
};

// The scene's one shared keyboard.
class ISharedKeyboard {
public:
    virtual ~ISharedKeyboard() = default;
    virtual void OpenAt(const Engine::Transform& anchor) = 0;
    virtual void CloseKeyboard() = 0;
    // A key that types text, with its token.
    virtual Engine::UI::UIEvent<const std::string&>& KeyPressedEvent() = 0;
    virtual Engine::UI::UIEvent<>& BackspacePressedEvent() = 0;
};

// Keeps a panel in front of the user.
class ITagalong {
public:
    virtual ~ITagalong() = default;
    // Moves the panel in front of the user now.
    virtual void MoveInFront() = 0;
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
    // The panel says what it shows on the console while visible, under this title.
    virtual void AddNarration(Engine::GameObject* panel, std::string title) = 0;
    // The text of a localization key in the active language (the key when it has none).
    virtual std::string Localized(std::string_view key) = 0;
};

} // namespace Corvane::UI
