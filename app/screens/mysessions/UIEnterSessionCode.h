#pragma once
// The session-code panel of the my-sessions screen: the guest types a code on
// the shared virtual keyboard and adds the session to the device's reserved
// sessions, or adds it and joins it at once. Results show as one status line
// under the code, never as dialogs.
//
// The panel looks codes up through its own repository instance (the current
// database settings, no sign-in header), built with the component; the
// reservation itself is written by the tour browser controller. While a
// lookup runs the loading indicator is on and typing and both buttons are
// ignored. A lookup or reservation that fails is logged and the panel is
// reset, so it never stays on "Adding" or "Joining".
//
// Main thread only; the tasks resume on the main thread and stop touching the
// panel once it is gone.
#include <memory>
#include <string>
#include <string_view>

#include "app/core/SingletonComponent.h"
#include "data/models/CorvaneSession.h"
#include "data/repository/IVirtualTourRepository.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/math/Math.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace Nuvok::VirtualTour {
class VirtualTourBrowserController;
}

namespace Corvane::Sessions::UI {

class UIEnterSessionCode final : public Nuvok::VirtualTour::SingletonComponent<UIEnterSessionCode> {
public:
    using SessionPtr = std::shared_ptr<Core::Models::CorvaneSession>;

    enum class State { NONE = 0, JOINING = 1, ADDING = 2 };

    static constexpr int minSessionCodeLength = 3;
    // The code field holds no more than this.
    static constexpr int maxSessionCodeLength = 5;

    UIEnterSessionCode();
    // A copy keeps the scene settings, with a repository of its own.
    UIEnterSessionCode(const UIEnterSessionCode& other);

    std::string_view TypeName() const override { return "UIEnterSessionCode"; }

    // ---- Scene settings ----
    // The panel; its own active flag is IsOpen.
    Engine::Ref<Engine::GameObject> canvas;
    Engine::Ref<Nuvok::VirtualTour::VirtualTourBrowserController> virtualTourBrowserControl;
    // Its own active flag is IsLoading.
    Engine::Ref<Engine::GameObject> loadingIndicator;
    Engine::Ref<Engine::UI::Text> inputCodeText;
    Engine::Ref<Engine::UI::Text> joinStatusText;
    Engine::Ref<Engine::Transform> keyboardAnchor;
    // The panel's buttons, wired to Add_Click, clickJoin and Cancel_Click when
    // the panel wakes (copied controls lose their subscribers).
    Engine::Ref<Engine::UI::Button> addButton;
    Engine::Ref<Engine::UI::Button> joinButton;
    Engine::Ref<Engine::UI::Button> cancelButton;

    static constexpr Engine::Color errorColor{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr Engine::Color progressColor{0.0f, 0.0f, 0.0f, 1.0f};

    // ---- State ----
    bool IsOpen() const;
    bool IsLoading() const;
    void SetIsLoading(bool value);
    State state() const { return currentState; }
    // The session last added; the list view and its cards clear it after use.
    const SessionPtr& LastAddedSession() const { return lastAddedSession; }
    void SetLastAddedSession(SessionPtr value) { lastAddedSession = std::move(value); }
    // The repository the panel looks codes up with.
    const std::shared_ptr<Core::Data::IVirtualTourRepository>& Repository() const { return _repository; }

    // ---- Panel ----
    // Empties the status line, resets, opens the panel and the keyboard at
    // keyboardAnchor, and listens to the keyboard.
    void Show();
    // Stops listening, closes the keyboard and the panel.
    void Hide();
    // Code empty, loading indicator off, state NONE.
    void ResetCanvasState();

    // ---- Buttons (fire and forget; the tasks are the flows themselves) ----
    void Add_Click();
    void clickJoin();
    void Cancel_Click();
    Engine::Task<void> AddAsync();
    Engine::Task<void> JoinAsync();

    // The lookup and reservation both buttons share; null when nothing was
    // added (or, for a join, found).
    Engine::Task<SessionPtr> AddVisitorAssignmentAsync();

    // ---- Typing (the keyboard's events) ----
    void OnKeyPressed(const std::string& key);
    void OnBackspacePressed();

    // ---- Status lines ----
    void ShowInvalidSessionCodeStatus();
    void ShowSessionNotFoundStatus();
    void ShowSessionAlreadyAddedStatus();
    void ShowJoiningStatus();
    void ShowAddingStatus();
    void noSessionFoundWithSessionCode();

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    std::string CodeText() const;
    void SetCodeText(std::string value);
    // The typed code without white space at either end.
    std::string TrimmedCode() const;
    void ShowStatus(std::string_view key, Engine::Color color);
    void PlayClickSFX() const;
    // What a failed lookup or reservation leaves, once the error is logged: the panel at rest.
    void ResetAfterFailure();

    std::shared_ptr<Core::Data::IVirtualTourRepository> _repository;
    SessionPtr lastAddedSession;
    State currentState = State::NONE;
    Engine::Connection keyPressed;
    Engine::Connection backspacePressed;
    Engine::Connection addClicks;
    Engine::Connection joinClicks;
    Engine::Connection cancelClicks;
};

} // namespace Corvane::Sessions::UI
