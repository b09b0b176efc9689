#pragma once
// Builders of the UI kit's components with the child objects they need, for
// scenes built in code and for tests of any screen: each returns a working
// component whose fields are wired to its children before it wakes, so the
// caller needs to know nothing of the layout.
//
// The built objects lay out on a world-space canvas, one world unit per
// canvas unit; a builder adds a Canvas to its root unless the parent already
// sits on one. The caller places (and scales) the root. Under an inactive
// parent the components wake when the parent becomes active. Main thread
// only, with a runtime.
#include <functional>
#include <string>

#include "app/ui/TagalongMode.h"
#include "platform/engine/math/Math.h"

namespace Engine {
class GameObject;
class SceneBuildContext;
} // namespace Engine
namespace Engine::UI {
class Button;
class Text;
} // namespace Engine::UI

namespace Corvane::UI {

class CameraRigTagalong;
class FadeRenderer;
class UIAutoHide;
class UIFadeCanvasGroup;
class UIPopupDialog;
class UIPopupPanel;
class UIToast;
class UIVirtualKeyboard;
class UIWindow;

namespace UIKitFactory {

// "UIPopupDialog" > "MainPanel" (inactive; CanvasGroup, UIFadeCanvasGroup,
// background Image) > "Title", "Message" (Text), "CancelButton",
// "ConfirmButton", "OkButton" (Image, Button, child "Text"). The buttons are
// wired to Confirm_Click and Cancel_Click, a short "Click" clip is the click
// sound, the mode is CancelAndConfirm and the dialog is closed.
UIPopupDialog* CreatePopupDialog(Engine::GameObject* parent = nullptr, std::string name = "UIPopupDialog");

// "UIToast" > "ToastCanvas" (inactive; Canvas, CanvasGroup,
// UIFadeCanvasGroup) > "Background" (Image), "Icon" (Image, inactive),
// "Text" (Text). Closed.
UIToast* CreateToast(Engine::GameObject* parent = nullptr, std::string name = "UIToast");

// "UIPopupPanel" (UIPopupPanel, UIPopupAutoHide disabled) > "Menu"
// (inactive; CanvasGroup, UIFadeCanvasGroup, background Image). Closed.
UIPopupPanel* CreatePopupPanel(Engine::GameObject* parent = nullptr, std::string name = "UIPopupPanel");

// A label at a canvas-space centre of its parent, not a ray target.
Engine::UI::Text* CreateLabel(Engine::GameObject* parent, std::string name, std::string text,
                              Engine::Vector2 centre, Engine::Vector2 size);
// A button (Image, Button, child "Text" with the caption) at a canvas-space
// centre of its parent, calling onClick when clicked.
Engine::UI::Button* CreateLabelledButton(Engine::GameObject* parent, std::string name, std::string caption,
                                         Engine::Vector2 centre, Engine::Vector2 size,
                                         std::function<void()> onClick = nullptr);

// Adds a fade to an existing object, with a CanvasGroup of its own (the
// object's own when it has one).
UIFadeCanvasGroup* AddFadeCanvasGroup(Engine::GameObject* object);

// "FadeRenderer": a Renderer with a material of its own and a FadeRenderer
// over it, awake and hidden (the fade sphere of scene switches is built so).
FadeRenderer* CreateFadeRenderer(Engine::GameObject* parent = nullptr, std::string name = "FadeRenderer");

// Adds a UIAutoHide to object with its callbacks set before it is enabled
// (enabling calls show). triggerDown, when given, replaces the global input
// handler as the source of the trigger state.
UIAutoHide* AddAutoHide(Engine::GameObject* object, std::function<void()> show, std::function<void()> hide,
                        std::function<bool()> triggerDown = nullptr);

// Adds a CameraRigTagalong to object with its mode and offsets set before it wakes.
CameraRigTagalong* AddTagalong(Engine::GameObject* object, TagalongMode mode,
                               Engine::Vector3 offsets = Engine::Vector3::zero, bool smooth = true,
                               bool faceCamera = true);

// A floating window of that canvas size: "<name>" (UIWindow; vertical
// layout) > "TitleBar" (UIWindowHeaderTitleBar, UIWindowHeaderDrag moving
// the window) with "Title", "MinimizeMaximize", "Save", "Share", "Close";
// "Content" (size: the given size); "PlaybackControls"
// (UIWindowHeaderPlaybackControls, hidden) with "PlayPause",
// "TimeSlider", "CurrentTime", "Duration". A short "Click" clip is the bars'
// click sound. The window is active; its owner hides it until it opens.
UIWindow* CreateWindow(Engine::GameObject* parent, std::string name, Engine::Vector2 size);

// The scene's shared keyboard: "VirtualKeyboard" (UIVirtualKeyboard) >
// "Keyboard" (inactive, narrated as "virtual keyboard"; VRKeyboard) with the
// key groups "Uppercase", "Lowercase" and "Symbols", ten keys a row, each
// with a Backspace key and a key to the other case. Closed.
UIVirtualKeyboard* CreateVirtualKeyboard(Engine::SceneBuildContext& context);

} // namespace UIKitFactory
} // namespace Corvane::UI
