#pragma once
// The session's watchdog, a data provider under the session service: it makes
// both connections of a session when it is entered (the room first, the
// conference second), watches them every frame while the session runs,
// repairs whichever is lost (one side per attempt, the room first), tells the
// guest through the session toast, and leaves the session with
// ConnectionLost after 120 s without both connections.
//
// It reaches the room client, the conference and the session UI through
// InstanceLocator; all three belong to the session scene. Main thread only;
// reconnect attempts are fire-and-forget tasks, one started per disconnected
// frame, that never start a connect while either side reports connecting.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/interfaces/ISessionConnectivityProvider.h"
#include "platform/engine/math/Math.h"
#include "platform/engine/tasks/WeakPtr.h"
#include "platform/framework/BaseService.h"

namespace Corvane::Sessions {

class ISessionService;

class SessionConnectivityProvider final : public Framework::BaseDataProvider,
                                          public ISessionConnectivityProvider {
public:
    static constexpr float fullDisconnectTimeoutDuration = 120.0f;

    SessionConnectivityProvider();
    ~SessionConnectivityProvider() override;

    void Initialize() override;
    // The watchdog.
    void Update() override;

    bool IsConnected() const override;
    bool IsReconnecting() const override { return disconnectedTimePassed > 0; }
    Engine::Task<bool> ConnectAsync() override;
    void Disconnect() override;

    // One reconnect attempt; started by Update on every disconnected frame.
    Engine::Task<void> TryReconnect();

    bool WasConnectedInitially() const { return wasConnectedInitially; }
    // Seconds without both connections.
    float DisconnectedTimePassed() const { return disconnectedTimePassed; }

private:
    void ShowToast(std::string_view key, Engine::Color color) const;

    ISessionService* sessionService = nullptr;
    // The first connect of the current session succeeded: the watchdog is armed.
    bool wasConnectedInitially = false;
    float disconnectedTimePassed = 0.0f;
    // Moves on every connect and disconnect, so an attempt that outlives the
    // session it was started for (a give-up, a quit) does nothing more.
    std::uint64_t connectionEpoch = 0;
    // Last: tasks hold its handles and stop once they read as gone.
    Engine::WeakPtrFactory<SessionConnectivityProvider> weakFactory{this};
};

} // namespace Corvane::Sessions
