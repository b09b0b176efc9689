#pragma once
// Puts the session's audio into the application: WebRTCService with the media
// configuration and the headset's audio manager in the registry, the device
// volume and microphone finders, and the session scene's volume, microphone
// and headset components.
namespace Framework {
class ServiceRegistry;
}
namespace Engine {
class SceneBuildContext;
}

namespace Corvane::WebRTC {

void RegisterVoiceServices(Framework::ServiceRegistry& registry);
// How the session's parts find the device volume, the microphone controls,
// the chat volume and the conference's call audio (RegisterVoiceServices
// installs them).
void InstallVoiceFinders();
void ResetVoiceFindersForTests();
void BuildVoice(Engine::SceneBuildContext& ctx);

} // namespace Corvane::WebRTC
