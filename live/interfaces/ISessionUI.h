#pragma once
// The in-session UI coordinator (UISession) as the session watchdog and the
// seat map reach it: the toast it shows its reconnect messages on, and the
// closing of the seat map. Found through
// Sessions::InstanceLocator<ISessionUI>, null while the session scene is not
// loaded. Main thread only.
namespace Corvane::UI {
class UIToast;
}

namespace Corvane::Sessions {

class ISessionUI {
public:
    virtual ~ISessionUI() = default;

    // The session's toast; null when the scene has none.
    virtual ::Corvane::UI::UIToast* Toast() const = 0;
    // Closes the seat map and its header.
    virtual void CloseSeatMap() {}
};

} // namespace Corvane::Sessions
