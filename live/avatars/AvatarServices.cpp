/*
 * Registers the avatar service and then its model provider, in that order because the provider is
 * built with the service pointer that the first registration returns.
 */
#include "live/avatars/AvatarServices.h"

#include "live/avatars/AvatarRigTemplates.h"
#include "live/avatars/AvatarService.h"
#include "live/avatars/NuvokAvatarDriver.h"
#include "live/avatars/NuvokAvatarLocator.h"
#include "live/avatars/ReadyPlayerMeAvatarProvider.h"
#include "live/photon/PhotonManager.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Avatars {

void RegisterAvatarServices(Framework::ServiceRegistry& registry) {
    // Templates are scene objects: without a runtime there is nowhere to keep them.
    AvatarServiceProfile profile;
    // With no runtime the service gets a profile without templates; NuvokAvatar::CreateAvatar
    // makes no rig when it is handed none.
    if (Engine::Runtime::Current())
        profile = AvatarRigTemplates::Build();
    auto* service = registry.RegisterService<AvatarService>(std::move(profile));
    registry.RegisterDataProvider<ReadyPlayerMeAvatarProvider>(
        service, registry.LoadProfile<ReadyPlayerMeAvatarProviderProfile>());
}

void AttachToRoomClient(Photon::PhotonManager& manager) {
    manager.avatarLocator = &NuvokAvatarLocator::RoomLocator();
}

void BuildAvatars(Engine::SceneBuildContext& ctx) {
    auto* object = ctx.CreateObject("NuvokAvatarDriver");
    object->AddComponent<NuvokAvatarDriver>();
    // LocalHands looks the driver up on its own object, so both components must share this one.
    object->AddComponent<LocalHands>();
}

} // namespace Corvane::Avatars
