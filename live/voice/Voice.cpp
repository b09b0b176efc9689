/*
 * Wires the voice parts together in two stages: application-wide services and finders first, then
 * the components of the session scene. The finders look up the current component instance on every
 * call, so they can be installed before the scene exists and follow it when it is replaced.
 */
#include "live/voice/Voice.h"

#include "app/core/InstanceLocator.h"
#include "live/interfaces/AppPlatform.h"
#include "live/voice/AndroidNativeVolumeService.h"
#include "live/voice/BaseWebRTCAudioManager.h"
#include "live/voice/ChatVolumeController.h"
#include "live/voice/HUDMicrophoneControls.h"
#include "live/voice/MediaConfigProvider.h"
#include "live/voice/MuteUserController.h"
#include "live/voice/OVRMountedUnMountedWebRTCVolume.h"
#include "live/voice/PicoWebRTCAudioManager.h"
#include "live/voice/WebRTCService.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "platform/device/Services.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::WebRTC {

namespace {

bool IsPicoHeadset() {
    // With no headset the answer is false, so the registration below falls to the Oculus audio
    // manager.
    auto headset = Device::Services::Headset();
    return headset && PlatformOfHeadset(headset->GetHeadsetType()) == AppPlatform::Pico;
}

} // namespace

void RegisterVoiceServices(Framework::ServiceRegistry& registry) {
    // The service comes first because both data providers are registered under it.
    auto* service = registry.RegisterService<WebRTCService>();
    registry.RegisterDataProvider<MediaConfigProvider>(service,
                                                       registry.LoadProfile<MediaConfigProviderProfile>());
    if (IsPicoHeadset())
        registry.RegisterDataProvider<PicoWebRTCAudioManager>(service);
    else
        registry.RegisterDataProvider<OculusWebRTCAudioManager>(service);
    InstallVoiceFinders();
}

void InstallVoiceFinders() {
    // Static, because the finder hands out its address for as long as the finder stays installed.
    static NativeVolumeService nativeVolume;
    Sessions::InstanceLocator<INativeVolumeService>::SetFinder(
        []() -> INativeVolumeService* { return &nativeVolume; });
    Sessions::InstanceLocator<IMicrophoneControls>::SetFinder(
        []() -> IMicrophoneControls* { return HUDMicrophoneControls::Instance(); });
    Sessions::InstanceLocator<IChatVolumeController>::SetFinder(
        []() -> IChatVolumeController* { return ChatVolumeController::Instance(); });
    // Yields null while no conference exists, which callers have to check, as
    // OVRMountedUnMountedWebRTCVolume does.
    Sessions::InstanceLocator<IConferenceAudio>::SetFinder(
        []() -> IConferenceAudio* { return CorvaneWebRTCConference::Instance(); });
}

// Removes the four finders set above; InstallVoiceFinders has to run again before they can be
// used.
void ResetVoiceFindersForTests() {
    Sessions::InstanceLocator<INativeVolumeService>::Reset();
    Sessions::InstanceLocator<IMicrophoneControls>::Reset();
    Sessions::InstanceLocator<IChatVolumeController>::Reset();
    Sessions::InstanceLocator<IConferenceAudio>::Reset();
}

void BuildVoice(Engine::SceneBuildContext& ctx) {
    auto* object = ctx.CreateObject("Voice");
    object->AddComponent<ChatVolumeController>();
    object->AddComponent<HUDMicrophoneControls>();
    object->AddComponent<MuteUserController>();
    // The headset must be in place before the component's Start, which reads the worn state from
    // it and subscribes there.
    object->AddComponent<OVRMountedUnMountedWebRTCVolume>()->headset = Device::Services::Headset();
}

} // namespace Corvane::WebRTC
