#pragma once
// Holds the avatar service's place in the registry until avatars are built:
// no selectable avatars, no models to download, no templates.
#include <memory>
#include <string>
#include <vector>

#include "app/interfaces/IAvatarService.h"
#include "platform/framework/BaseService.h"

namespace Corvane {

class AvatarServiceStandIn final : public Framework::BaseService, public Avatars::IAvatarService {
public:
    AvatarServiceStandIn() : BaseService("AvatarService") {}
    std::string AvatarUrl() const override { return {}; }
    std::shared_ptr<Engine::UI::Sprite> AvatarThumbnail() const override { return nullptr; }
    const std::vector<Avatars::AvatarProfile>& Avatars() const override { return none; }
    void InitializeAvatarPool() override {}
    Engine::GameObject* GetTemplate(Core::Guests::GuestType, const std::string&) const override {
        return nullptr;
    }
    std::string GetRandomAvatarUrl() override { return {}; }

private:
    std::vector<Avatars::AvatarProfile> none;
};

} // namespace Corvane
