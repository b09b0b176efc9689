#include "app/auth/AuthenticationService.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "app/auth/GlobalRepository.h"
#include "app/interfaces/IAvatarService.h"
#include "data/core/Text.h"
#include "data/repository/KnackVirtualTourRepository.h"
#include "platform/device/DeviceId.h"
#include "platform/device/Services.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/storage/PlayerPrefs.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane {
namespace {

using Core::Data::IVirtualTourRepository;
using Core::Models::TourVisitor;
using Engine::PlayerPrefs;

// An exception text never carries the password as sent, but a sign-in failure
// is the one log line that is written right beside it: mask it should a
// server ever echo it back into an error.
std::string WithoutSecret(std::string text, const std::string& secret) {
    if (secret.empty())
        return text;
    for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
        text.replace(at, secret.size(), "***");
    return text;
}

Engine::Task<void> WriteVisitor(std::shared_ptr<IVirtualTourRepository> repository, TourVisitor visitor) {
    co_await repository->updateVisitor(std::move(visitor));
}

} // namespace

AuthenticationService::AuthenticationService(AuthenticationServiceProfile profile,
                                             IVirtualTourRepository* repository)
    : BaseService("AuthenticationService"), profile(std::move(profile)), repository(repository) {}

AuthenticationService::~AuthenticationService() = default;

template <typename F> void AuthenticationService::Notify(F&& call) {
    // One failing observer neither hides the news from the others nor changes
    // the outcome of the sign-in.
    handlers.ForEach([&](IAuthenticationServiceHandler& handler) {
        try {
            call(handler);
        } catch (...) {
            Engine::Debug::LogException(std::current_exception());
        }
    });
}

IVirtualTourRepository& AuthenticationService::Repository() {
    if (!repository)
        repository = &Core::Data::KnackVirtualTourRepository::Default();
    return *repository;
}

void AuthenticationService::Initialize() {
    if (!Framework::ServiceRegistry::IsApplicationPlaying())
        return;
    if (auto* registry = Registry())
        avatarService = registry->GetService<Avatars::IAvatarService>();
}

// ---- Name and avatar ----

std::string AuthenticationService::Username() const {
    if (isSignedIn && signedInUser)
        return signedInUser->OculusId.value_or("");
    if (PlayerPrefs::HasKey(usernameKey))
        return PlayerPrefs::GetString(usernameKey, profile.defaultGuestUsername);
    return profile.defaultGuestUsername;
}

void AuthenticationService::SetUsername(std::string value) {
    if (isSignedIn && signedInUser) {
        signedInUser->OculusId = std::move(value);
        UpdateVisitor();
        return;
    }
    PlayerPrefs::SetString(usernameKey, value);
    PlayerPrefs::Save();
}

int AuthenticationService::AvatarIndex() const {
    const bool haveAvatars = avatarService && !avatarService->Avatars().empty();
    if (!isSignedIn || !signedInUser || !haveAvatars)
        return PlayerPrefs::GetInt(selectedReadyPlayerMeAvatarIndexKey, defaultAvatarIndex);
    const auto& avatars = avatarService->Avatars();
    if (signedInUser->ReadyPlayerURL) {
        for (std::size_t i = 0; i < avatars.size(); ++i)
            if (avatars[i].avatarUrl == *signedInUser->ReadyPlayerURL)
                return static_cast<int>(i);
    }
    return defaultAvatarIndex;
}

void AuthenticationService::SetAvatarIndex(int value) {
    const std::size_t count = avatarService ? avatarService->Avatars().size() : 0;
    if (value < 0 || static_cast<std::size_t>(value) >= count) {
        Engine::Debug::LogError(fmt::format(
            "AuthenticationService | Avatar index {0} is outside the {1} avatars; the choice is ignored.",
            value, count));
        return;
    }
    if (isSignedIn && signedInUser) {
        signedInUser->ReadyPlayerURL = avatarService->Avatars()[static_cast<std::size_t>(value)].avatarUrl;
        UpdateVisitor();
        return;
    }
    PlayerPrefs::SetInt(selectedReadyPlayerMeAvatarIndexKey, value);
    PlayerPrefs::Save();
}

void AuthenticationService::UpdateVisitor() {
    auto* global = GlobalRepository::Instance();
    auto client = global ? global->repository() : nullptr;
    if (!client) {
        Engine::Debug::LogError("AuthenticationService | No GlobalRepository is loaded; the visitor record "
                                "was not updated.");
        return;
    }
    Engine::FireAndForget(WriteVisitor(std::move(client), *signedInUser));
}

std::string AuthenticationService::UserId() const {
    return Device::DeviceId::Get();
}

// ---- Stored credentials ----

bool AuthenticationService::HasStoredCredentials() const {
    if (Core::Text::IsBlank(PlayerPrefs::GetString(lastSignedInUserUsernameKey)))
        return false;
    auto store = Device::Services::Credentials();
    return store && !Core::Text::IsNullOrWhiteSpace(store->Get(lastSignedInUserPasswordKey));
}

void AuthenticationService::StoreCredentials(const std::string& email, const std::string& password) {
    PlayerPrefs::SetString(lastSignedInUserUsernameKey, email);
    PlayerPrefs::Save();
    // The store logs its own failure; the sign-in stands, it is only not remembered.
    if (auto store = Device::Services::Credentials())
        store->Set(lastSignedInUserPasswordKey, password);
}

void AuthenticationService::ClearStoredCredentials() {
    PlayerPrefs::DeleteKey(lastSignedInUserUsernameKey);
    PlayerPrefs::Save();
    if (auto store = Device::Services::Credentials())
        store->Delete(lastSignedInUserPasswordKey);
}

// ---- Sign-in ----

Engine::Task<void> AuthenticationService::LoginAsync(std::string username, std::string password) {
    auto alive = weakFactory.GetWeakPtr();
    std::string error;
    try {
        auto lookup = Repository().GetTourVisitorByEmail(username);
        auto visitor = co_await std::move(lookup);
        if (!alive)
            co_return;
        if (!visitor)
            throw std::runtime_error("Invalid sign in. No visitor account was found for " + username + ".");
        const std::string email = visitor->Email.value_or("");
        auto login = Repository().ClientLogin(email, password);
        auto signedIn = co_await std::move(login);
        if (!alive)
            co_return;
        if (!signedIn)
            throw std::runtime_error("Invalid sign in. The tour database answered no account for " + email +
                                     ".");
        if (signedIn->approval_status != approvedAccountStatus)
            throw std::logic_error("Invalid sign in. User account " + email + " has not been approved.");

        StoreCredentials(username, password);
        account = std::move(signedIn);
        isSignedIn = true;
        signedInUser = std::move(visitor);
        Notify([](IAuthenticationServiceHandler& h) { h.LoginCompleted(); });
        co_return;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "Unknown exception";
    }
    SignInFailed(error, password);
}

Engine::Task<void> AuthenticationService::LoginAsync() {
    if (!HasStoredCredentials()) {
        Engine::Debug::LogError("No locally cached user credentials available. Please provide provide user "
                                "credentials.");
        return Engine::CompletedTask();
    }
    auto store = Device::Services::Credentials();
    return LoginAsync(PlayerPrefs::GetString(lastSignedInUserUsernameKey),
                      store->Get(lastSignedInUserPasswordKey).value_or(""));
}

void AuthenticationService::SignInFailed(std::string_view error, const std::string& password) {
    Engine::Debug::Write(Engine::LogLevel::Exception, WithoutSecret(std::string(error), password));
    isSignedIn = false;
    account = nullptr;
    signedInUser = nullptr;
    ClearStoredCredentials();
    // The sign-in may have set a token before it was refused (an account not
    // approved); requests of a signed-out guest carry none.
    Repository().Logout();
    Notify([](IAuthenticationServiceHandler& h) { h.LoginFailed(); });
}

void AuthenticationService::Logout() {
    if (!isSignedIn)
        return;
    ClearStoredCredentials();
    isSignedIn = false;
    Repository().Logout();
}

} // namespace Corvane
