#pragma once
// Puts the avatars into the application: the avatar service with its rig
// templates and the ReadyPlayerMe provider (its profile from the settings
// file) in the registry, and the avatar registry as the room client's
// locator in the session scene.
namespace Framework {
class ServiceRegistry;
}
namespace Engine {
class SceneBuildContext;
}
namespace Corvane::Photon {
class PhotonManager;
}

namespace Corvane::Avatars {

void RegisterAvatarServices(Framework::ServiceRegistry& registry);
// Hands the session's room client the avatar registry.
void AttachToRoomClient(Photon::PhotonManager& manager);
// The session scene's pose synchronisation (NuvokAvatarDriver with LocalHands).
void BuildAvatars(Engine::SceneBuildContext& ctx);

} // namespace Corvane::Avatars
