#pragma once
// What the back button can reach. The panels live in scenes this area does
// not know (the session scene's asset carousel and exit confirmation, the
// quit confirmation of the screens outside a session), so each implements
// the interface for its role and InputHelper looks them up when the button is
// pressed (FindSceneInterface): a panel counts as present while its component
// is enabled on an active object of a loaded scene.
namespace Corvane::Input {

// The session's asset carousel: closed by the back button while it is open.
class IBackPressCarousel {
public:
    virtual ~IBackPressCarousel() = default;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
};

// The panel that asks whether to leave the session.
class IBackPressSessionExit {
public:
    virtual ~IBackPressSessionExit() = default;
    virtual void Show() = 0;
};

// The panel that asks whether to quit the application.
class IBackPressQuitApp {
public:
    virtual ~IBackPressQuitApp() = default;
    virtual void Show() = 0;
};

} // namespace Corvane::Input
