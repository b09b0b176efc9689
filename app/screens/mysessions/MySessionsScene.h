#pragma once
// Builds the my-sessions screen into a scene: the screen with its tour browser
// controller, the row of reserved sessions (list view, paging carousel, card
// template), the session-code panel, the header with its add-session button
// and the language buttons,
// and, when the world holds none yet, the shared dialog and a plain virtual
// keyboard (letters, digits, backspace). Meant as the my-sessions scene's
// builder extension; tests build the same screen with it.
//
// Everything is built under one root that is inactive while it is built, so
// the components wake with their fields set, whether the context stages the
// scene or creates objects in it at once. Main thread only, with a runtime.
#include "platform/engine/scene/GameObject.h"

namespace Engine {
class SceneBuildContext;
}
namespace Engine::UI {
class Button;
class ScrollRect;
} // namespace Engine::UI
namespace Corvane::Localization {
class LanguageSelection;
}
namespace Corvane::UI {
class UIPopupDialog;
class UIVirtualKeyboard;
} // namespace Corvane::UI
namespace Nuvok::VirtualTour {
class UICarouselBehavior;
class VirtualTourBrowserController;
} // namespace Nuvok::VirtualTour

namespace Corvane::Sessions::UI {

class ReservedToursListView;
class UIEnterSessionCode;
class UIMySessions;
class UISessionCard;
class UISessionsMenuHeader;

// What was built (or found, for the shared dialog, keyboard and controller).
struct MySessionsSceneObjects {
    Engine::GameObject* root = nullptr;
    UIMySessions* screen = nullptr;
    Nuvok::VirtualTour::VirtualTourBrowserController* controller = nullptr;
    ReservedToursListView* listView = nullptr;
    Nuvok::VirtualTour::UICarouselBehavior* carousel = nullptr;
    Engine::UI::ScrollRect* scrollView = nullptr;
    // Inactive, outside the row.
    UISessionCard* cardTemplate = nullptr;
    Engine::GameObject* cardContainer = nullptr;
    UIEnterSessionCode* codeEntry = nullptr;
    UISessionsMenuHeader* header = nullptr;
    Engine::UI::Button* addSessionButton = nullptr;
    Localization::LanguageSelection* languageSelection = nullptr;
    ::Corvane::UI::UIPopupDialog* dialog = nullptr;
    ::Corvane::UI::UIVirtualKeyboard* keyboard = nullptr;
};

class MySessionsScene {
public:
    static MySessionsSceneObjects Build(Engine::SceneBuildContext& context);
};

} // namespace Corvane::Sessions::UI
