#pragma once
// The in-session UI coordinator (UISession) as the session watchdog reaches
// it: the toast it shows its reconnect messages on. Found through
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
    virtual UI::UIToast* Toast() const = 0;
};

} // namespace Corvane::Sessions
