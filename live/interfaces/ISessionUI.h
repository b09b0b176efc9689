#pragma once
// The in-session UI coordinator (UISession) as the session watchdog, the seat
// map and the in-session panels reach it: the toast it shows its reconnect
// messages on, the closing of the seat map and the controls' click. Found through
// Sessions::InstanceLocator<ISessionUI>, null while the session scene is not
// loaded. Main thread only.
namespace Corvane::UI {
class IToast;
}

namespace Corvane::Sessions {

class ISessionUI {
public:
    virtual ~ISessionUI() = default;

    // The session's toast; null when the scene has none.
    virtual ::Corvane::UI::IToast* Toast() const = 0;
    // Closes the seat map and its header.
    virtual void CloseSeatMap() {}
    // The click every in-session control makes, played once.
    virtual void PlayClickSFX() {}
};

} // namespace Corvane::Sessions
