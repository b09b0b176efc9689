#pragma once
// Puts the live session into the application: the room client's and the
// conference's settings and the presenting stand-in in the registry (before it
// starts), the room client with its property reader, the conference with its
// participant list, the seats and the connection statistics in the session
// scene, and the finders through which the session services reach the room
// client, the conference and the seat controller.
namespace Framework {
class ServiceRegistry;
}
namespace Engine {
class SceneBuildContext;
}

namespace Corvane::Live {

// Reads "PhotonClientSettings" ({"caFile": path, "clientPlatform": 0, 1 or 2
// announced in place of the headset's platform}) and
// "WebRTCConferenceSettings" ({"caFile": path}) and "PhotonChatSettings" ({"appIdChat": the chat
// service's application id}) from the registry's settings; registers the presenting
// stand-in unless a presenting service is registered already, and the avatar service
// with its provider ("ReadyPlayerMeAvatarProviderProfile").
void RegisterServices(Framework::ServiceRegistry& registry);
// The session scene's room objects and its chat; the room client reaches the avatars.
void BuildSessionScene(Engine::SceneBuildContext& ctx);

} // namespace Corvane::Live
