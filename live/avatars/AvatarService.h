#pragma once
// The avatars a guest can choose, the three rig templates, and the chosen
// avatar. Forwards to the first active avatar provider (ReadyPlayerMe's);
// the chosen avatar is the entry at the authentication service's AvatarIndex.
// Main thread only; owned by the service registry.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/interfaces/IAvatarService.h"
#include "live/avatars/AvatarServiceProfile.h"
#include "platform/framework/BaseService.h"

namespace Corvane {
class IAuthenticationService;
}

namespace Corvane::Avatars {

class IAvatarProvider;

class AvatarService final : public Framework::BaseService, public IAvatarService {
public:
    explicit AvatarService(AvatarServiceProfile profile = {});

    void Initialize() override;

    std::string AvatarUrl() const override;
    std::shared_ptr<Engine::UI::Sprite> AvatarThumbnail() const override;
    const std::vector<AvatarProfile>& Avatars() const override;
    void InitializeAvatarPool() override;
    Engine::GameObject* GetTemplate(Core::Guests::GuestType kind,
                                    const std::string& avatarUrl) const override;
    std::string GetRandomAvatarUrl() override;

    // Seeds the draw of GetRandomAvatarUrl.
    void SetSeed(unsigned seed) { random.seed(seed); }
    const AvatarServiceProfile& Profile() const { return profile; }

private:
    // The chosen entry; null when the index is outside the list.
    const AvatarProfile* Chosen() const;
    // The provider found at Initialize, else one registered since (found quietly).
    IAvatarProvider* Provider() const;

    AvatarServiceProfile profile;
    IAuthenticationService* authenticationService = nullptr;
    mutable IAvatarProvider* provider = nullptr;
    std::mt19937 random{std::random_device{}()};
    std::vector<AvatarProfile> none;
};

} // namespace Corvane::Avatars
