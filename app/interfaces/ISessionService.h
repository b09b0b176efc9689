#pragma once
// The session the guest is in: entering it (session scene, connections,
// skybox, fade), the guide's tour state, leaving it with a reason that picks
// the next screen, and the guest's rating of the session just left.
//
// Main thread only; the tasks resume on the main thread.
#include <cstdint>
#include <memory>

#include "app/interfaces/DisconnectReason.h"
#include "app/interfaces/SessionState.h"
#include "data/models/CorvaneSession.h"
#include "data/models/SessionRating.h"
#include "platform/engine/tasks/Task.h"

namespace Corvane::Sessions {

class ISessionServiceHandler;

class ISessionService {
public:
    virtual ~ISessionService() = default;

    // True from the start of QuitSessionAsync until its scene load has finished.
    virtual bool IsQuitting() const = 0;
    // The tour state; UNDEFINED outside a session.
    virtual SessionState State() const = 0;
    // The session entered; null outside a session.
    virtual std::shared_ptr<Core::Models::CorvaneSession> CurrentSession() const = 0;
    // The session last left: the one RateSessionAsync rates.
    virtual std::shared_ptr<Core::Models::CorvaneSession> PreviousSession() const = 0;
    // Why the last session ended; User until a session has been left.
    virtual Sessions::DisconnectReason DisconnectReason() const = 0;
    // The current session was entered as a spectator.
    virtual bool IsSpectator() const = 0;
    // The room capacity used when the room is created.
    virtual std::uint8_t MaxPlayersInRoom() const = 0;

    virtual Engine::Task<void> EnterSessionAsync(std::shared_ptr<Core::Models::CorvaneSession> session,
                                                 bool joinAsSpectator) = 0;
    virtual Engine::Task<void> QuitSessionAsync(Sessions::DisconnectReason reason) = 0;
    // Sends the rating of PreviousSession; never fails (errors are logged).
    virtual Engine::Task<void> RateSessionAsync(Core::Models::SessionRating rating) = 0;

    // No duplicates; Unregister removes the handler if present.
    virtual void Register(ISessionServiceHandler* handler) = 0;
    virtual void Unregister(ISessionServiceHandler* handler) = 0;
};

} // namespace Corvane::Sessions
