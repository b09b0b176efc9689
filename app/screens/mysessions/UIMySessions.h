#pragma once
// The my-sessions screen: the first screen after the splash screen and the one
// the guest returns to after a session. It checks the internet connection,
// prepares the avatar pool, has the tour browser controller load the sessions
// reserved for this device and shows them as a row of session cards, or the
// session-code panel when nothing is reserved. Joining hands the session to
// the session service, which loads the session scene.
//
// Reloads never overlap: a reload asked for while one runs (Retry in a dialog
// while a reservation is being removed) starts when the running one ends. A
// join that is under way ignores further joins; one that fails lets the next
// one through.
//
// Main thread only; the tasks resume on the main thread and stop touching the
// screen once it is gone.
#include <memory>
#include <string>
#include <string_view>

#include "app/core/SingletonComponent.h"
#include "data/models/CorvaneSession.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/Task.h"

namespace Nuvok::VirtualTour {
class VirtualTourBrowserController;
}

namespace Corvane::Sessions {
class ISessionService;
}

namespace Corvane::Sessions::UI {

class UIMySessions final : public Nuvok::VirtualTour::SingletonComponent<UIMySessions> {
public:
    using SessionPtr = std::shared_ptr<Core::Models::CorvaneSession>;

    UIMySessions() = default;
    // A copy keeps the scene settings, not the session service or the join state.
    UIMySessions(const UIMySessions& other);

    std::string_view TypeName() const override { return "UIMySessions"; }

    // ---- Scene settings ----
    Engine::Ref<Engine::GameObject> loadingIndicator;
    Engine::Ref<Nuvok::VirtualTour::VirtualTourBrowserController> virtualTourBrowserController;
    // The object holding the row of cards.
    Engine::Ref<Engine::GameObject> sessionsList;
    std::shared_ptr<Engine::AudioClip> clickSFX;

    // On: the loading indicator shows and both the list and the code panel hide.
    // Off: only the indicator goes.
    void SetIsLoading(bool value);

    // Connection check, avatar pool, load of the reserved sessions, then the
    // list or the code panel.
    Engine::Task<void> InitializeAsync(bool clearCache);
    // Joins the first reserved session whose session code (as a participant) or
    // spectator code (as a spectator) is the code.
    Engine::Task<void> JoinSessionAsync(std::string sessionCode);
    Engine::Task<void> JoinSessionAsync(SessionPtr session, bool joinAsSpectator);
    // The registry's connectivity check; false without one.
    Engine::Task<bool> IsConnectedAsync();

    void ShowAddSessionMenu();
    void HideAddSessionMenu();
    void PlayClickSFX() const;
    void ShowErrorLoadingSessionsDialog();
    void ShowNotConnectedDialog();

    // A join is under way.
    bool IsEnteringSession() const { return enteringSession; }
    ISessionService* SessionService() const { return sessionService; }

    void Start() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    // Moves the reload queue on when a reload ends, however it ends.
    struct ReloadTurn {
        Engine::Ref<UIMySessions> owner;
        ~ReloadTurn();
    };

    Sessions::ISessionService* sessionService = nullptr;
    bool enteringSession = false;
    // Reloads run in the order asked: each takes the next number and waits
    // until servingReload reaches it.
    int nextReload = 0;
    int servingReload = 0;
};

} // namespace Corvane::Sessions::UI
