#pragma once
// The registry system that says who the guest is (see IAuthenticationService).
//
// Storage: the display name, the avatar index and the last signed-in e-mail
// are stored preferences; the sign-in password lives only in the device's
// credential store and is never logged. A sign-in talks to the shared default
// tour-database client and sets its Authorization header; Logout and every
// failed sign-in remove it again. A signed-in visitor's name and avatar are
// written back through GlobalRepository's client.
//
// Main thread only. A sign-in in flight when the service is destroyed ends
// without touching it.
#include <memory>
#include <string>
#include <string_view>

#include "app/auth/AuthenticationServiceProfile.h"
#include "app/auth/IAuthenticationServiceHandler.h"
#include "app/interfaces/IAuthenticationService.h"
#include "platform/engine/tasks/WeakPtr.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/HandlerList.h"

namespace Corvane::Core::Data {
class IVirtualTourRepository;
}
namespace Corvane::Avatars {
class IAvatarService;
}

namespace Corvane {

class AuthenticationService final : public Framework::BaseService, public IAuthenticationService {
public:
    static constexpr std::string_view lastSignedInUserUsernameKey = "emailClient";
    static constexpr std::string_view lastSignedInUserPasswordKey = "clientSavePassword";
    static constexpr std::string_view usernameKey = "PREF_STRING_LOCAL_NAME";
    static constexpr std::string_view selectedReadyPlayerMeAvatarIndexKey = "PREF_SELECTED_AVATAR_INDEX";
    static constexpr std::string_view approvedAccountStatus = "approved";
    static constexpr int defaultAvatarIndex = 0;

    // repository: the tour-database client to sign in with; null takes the
    // shared default one (KnackVirtualTourRepository::Default()). Not owned.
    explicit AuthenticationService(AuthenticationServiceProfile profile = {},
                                   Core::Data::IVirtualTourRepository* repository = nullptr);
    ~AuthenticationService() override;

    // Looks up the avatar service (only while the application is playing).
    void Initialize() override;

    bool IsSignedIn() const override { return isSignedIn; }
    std::shared_ptr<Core::Models::UserAccount> Account() const override { return account; }
    std::shared_ptr<Core::Models::TourVisitor> SignedInUser() const override { return signedInUser; }
    std::string DefaultGuestUsername() const override { return profile.defaultGuestUsername; }

    std::string Username() const override;
    void SetUsername(std::string value) override;
    int AvatarIndex() const override;
    void SetAvatarIndex(int value) override;
    std::string UserId() const override;
    bool HasStoredCredentials() const override;

    Engine::Task<void> LoginAsync(std::string username, std::string password) override;
    Engine::Task<void> LoginAsync() override;
    void Logout() override;

    void Register(IAuthenticationServiceHandler* handler) override { handlers.Register(handler); }
    void Unregister(IAuthenticationServiceHandler* handler) override { handlers.Unregister(handler); }

private:
    void StoreCredentials(const std::string& email, const std::string& password);
    void ClearStoredCredentials();
    void SignInFailed(std::string_view error, const std::string& password);
    // Writes the signed-in visitor's record back, fire-and-forget.
    void UpdateVisitor();
    template <typename F> void Notify(F&& call);
    Core::Data::IVirtualTourRepository& Repository();

    AuthenticationServiceProfile profile;
    // Null until first needed when the default client serves, so building the
    // service does not fix the default client's settings.
    Core::Data::IVirtualTourRepository* repository;
    Avatars::IAvatarService* avatarService = nullptr;
    Framework::HandlerList<IAuthenticationServiceHandler> handlers;

    bool isSignedIn = false;
    std::shared_ptr<Core::Models::UserAccount> account;
    std::shared_ptr<Core::Models::TourVisitor> signedInUser;

    // Last: sign-in tasks hold its handles and check them after every wait.
    Engine::WeakPtrFactory<AuthenticationService> weakFactory{this};
};

} // namespace Corvane
