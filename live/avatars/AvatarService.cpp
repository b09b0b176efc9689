/*
 * Answers avatar questions by combining the provider's list with the index kept by the
 * authentication service. Initialize looks both up; the provider is searched for again on demand,
 * but the authentication service is not, so it has to be registered before Initialize runs.
 * Without a provider the list is empty, and the chosen address and thumbnail come back empty.
 */
#include "live/avatars/AvatarService.h"

#include <cctype>

#include "app/interfaces/IAuthenticationService.h"
#include "live/avatars/IAvatarProvider.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Avatars {

namespace {

// Empty text counts as blank, since the loop finds nothing to reject. The characters are read as
// unsigned because isspace is undefined for negative values, which bytes beyond ASCII can have in
// a plain char.
bool IsBlank(const std::string& text) {
    for (unsigned char c : text)
        if (!std::isspace(c))
            return false;
    return true;
}

} // namespace

AvatarService::AvatarService(AvatarServiceProfile profile)
    : BaseService("AvatarService"), profile(std::move(profile)) {}

void AvatarService::Initialize() {
    if (!Framework::ServiceRegistry::IsApplicationPlaying())
        return;
    auto* registry = Registry();
    if (!registry)
        return;
    authenticationService = registry->TryGetService<IAuthenticationService>();
    auto providers = registry->GetDataProviders<IAvatarProvider>();
    if (providers.size() > 1)
        Engine::Debug::LogWarning(
            "AvatarService found multiple active IAvatarProviders. The first found instance will be used.");
    if (providers.empty()) {
        Engine::Debug::LogError("AvatarService requires an active IAvatarProvider.");
        return;
    }
    provider = providers.front();
}

// Once found, the provider is kept and the registry is not asked again; the member is mutable so
// that const getters can fill it.
IAvatarProvider* AvatarService::Provider() const {
    if (!provider && Framework::ServiceRegistry::IsApplicationPlaying())
        if (auto* registry = Registry()) {
            auto providers = registry->GetDataProviders<IAvatarProvider>();
            if (!providers.empty())
                provider = providers.front();
        }
    return provider;
}

const std::vector<AvatarProfile>& AvatarService::Avatars() const {
    auto* p = Provider();
    // none is a member, so the returned reference stays valid without a provider.
    return p ? p->Avatars() : none;
}

const AvatarProfile* AvatarService::Chosen() const {
    if (!authenticationService)
        return nullptr;
    const int index = authenticationService->AvatarIndex();
    const auto& list = Avatars();
    // With three avatars, 0 to 2 are accepted and -1 or 3 give null. The result points into the
    // provider's list, so the callers copy what they need at once.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

std::string AvatarService::AvatarUrl() const {
    const auto* chosen = Chosen();
    return chosen ? chosen->avatarUrl : std::string();
}

std::shared_ptr<Engine::UI::Sprite> AvatarService::AvatarThumbnail() const {
    const auto* chosen = Chosen();
    return chosen ? chosen->avatarThumbnail : nullptr;
}

void AvatarService::InitializeAvatarPool() {
    if (auto* p = Provider())
        p->InitializePool();
}

Engine::GameObject* AvatarService::GetTemplate(Core::Guests::GuestType kind,
                                               const std::string& avatarUrl) const {
    // Checked before the address, so a web guest gets the web rig even with an avatar address. For
    // other kinds, an address of spaces alone counts as none.
    if (kind == Core::Guests::GuestType::Web)
        return profile.webClientAvatarTemplate.Get();
    if (IsBlank(avatarUrl))
        return profile.defaultAvatarTemplate.Get();
    return profile.readyPlayerMeAvatarTemplate.Get();
}

std::string AvatarService::GetRandomAvatarUrl() {
    const auto& list = Avatars();
    // Has to precede the subtraction below: the count is unsigned, and zero less one would wrap to
    // a huge bound.
    if (list.empty())
        return {};
    // From 0 up to, not including, the count less one: the last avatar is
    // never drawn, and with one avatar the draw gives that one.
    const std::size_t bound = list.size() - 1;
    // The distribution includes both ends, hence bound - 1: five avatars give bound 4 and a draw
    // from 0 to 3. With one or two avatars nothing is drawn and index 0 stands.
    std::size_t index = 0;
    if (bound > 1)
        index = std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    return list[index].avatarUrl;
}

} // namespace Corvane::Avatars
