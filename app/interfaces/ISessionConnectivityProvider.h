#pragma once
// The two connections a session needs at once: the room and the conference.
#include "platform/engine/tasks/Task.h"

namespace Corvane::Sessions {

class ISessionConnectivityProvider {
public:
    virtual ~ISessionConnectivityProvider() = default;

    // The room client and the conference both exist and report connected.
    virtual bool IsConnected() const = 0;
    // Both connections have been missing for some time of the current session.
    virtual bool IsReconnecting() const = 0;
    // Connects the room first and the conference second; true when both succeeded.
    virtual Engine::Task<bool> ConnectAsync() = 0;
    // Disarms the watchdog and disconnects the room client (the conference
    // ends with the session scene).
    virtual void Disconnect() = 0;
};

} // namespace Corvane::Sessions
