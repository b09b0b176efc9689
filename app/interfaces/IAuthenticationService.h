#pragma once
// Who the guest is: the device's identity, the display name and the chosen
// avatar, and an optional visitor-account sign-in against the tour database.
//
// A guest that is not signed in keeps name and avatar in the stored
// preferences; a signed-in visitor keeps them on its visitor record. Main
// thread only; the sign-in tasks resume on the main thread.
#include <memory>
#include <string>

#include "data/models/TourVisitor.h"
#include "data/models/UserAccount.h"
#include "platform/engine/tasks/Task.h"

namespace Corvane {

class IAuthenticationServiceHandler;

class IAuthenticationService {
public:
    virtual ~IAuthenticationService() = default;

    // An account sign-in succeeded and no Logout followed.
    virtual bool IsSignedIn() const = 0;
    // The signed-in account; null before any sign-in and after a failed one.
    virtual std::shared_ptr<Core::Models::UserAccount> Account() const = 0;
    // The signed-in visitor; null before any sign-in and after a failed one.
    virtual std::shared_ptr<Core::Models::TourVisitor> SignedInUser() const = 0;
    // The guest name of the profile ("Guest" unless the settings say otherwise).
    virtual std::string DefaultGuestUsername() const = 0;

    // The display name: the visitor's headset user field when signed in, else
    // the stored name or DefaultGuestUsername.
    virtual std::string Username() const = 0;
    virtual void SetUsername(std::string value) = 0;

    // The chosen avatar, as an index into IAvatarService::Avatars().
    virtual int AvatarIndex() const = 0;
    // A value outside the avatars is logged and ignored.
    virtual void SetAvatarIndex(int value) = 0;

    // The device's unique identifier: the guest's identity towards the room,
    // the reservations and the ratings.
    virtual std::string UserId() const = 0;
    // Both the stored e-mail and the stored password are non-blank.
    virtual bool HasStoredCredentials() const = 0;

    // Account sign-in (username is the e-mail address). Completes normally
    // whether or not the sign-in succeeded; handlers hear which.
    virtual Engine::Task<void> LoginAsync(std::string username, std::string password) = 0;
    // Sign-in with the stored credentials.
    virtual Engine::Task<void> LoginAsync() = 0;
    virtual void Logout() = 0;

    // No duplicates; Unregister removes the handler if present.
    virtual void Register(IAuthenticationServiceHandler* handler) = 0;
    virtual void Unregister(IAuthenticationServiceHandler* handler) = 0;
};

} // namespace Corvane
