#pragma once
// An observer of the authentication service's account sign-in. Registered
// handlers are called in registration order on the main thread; they are not
// owned, so whoever registers one unregisters it before it goes.
namespace Corvane {

class IAuthenticationServiceHandler {
public:
    virtual ~IAuthenticationServiceHandler() = default;
    virtual void LoginCompleted() = 0;
    virtual void LoginFailed() = 0;
    // Part of the contract for observers; no sign-out raises it today.
    virtual void LogoutCompleted() = 0;
};

} // namespace Corvane
