/*
 * Follows whether the headset is worn and passes that on as a call volume, through
 * ChatVolumeController when there is one and straight to the conference otherwise. Headset events,
 * new connections and a timer in Update all lead to Apply, which works from the current state
 * alone and can therefore be repeated freely.
 */
#include "live/voice/OVRMountedUnMountedWebRTCVolume.h"

#include "app/core/InstanceLocator.h"
#include "live/interfaces/IConferenceAudio.h"
#include "live/voice/AndroidNativeVolumeService.h"
#include "live/voice/ChatVolumeController.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "platform/device/Headset.h"
#include "platform/engine/runtime/Runtime.h"

namespace Corvane::WebRTC {

void OVRMountedUnMountedWebRTCVolume::Start() {
    // Without a headset the state set by the scene stands, and changes come from whoever calls the
    // handlers.
    if (headset) {
        state = headset->IsMounted() ? State::MOUNTED : State::UNMOUNTED;
        Engine::Ref<OVRMountedUnMountedWebRTCVolume> self = this;
        mountedConnection = headset->Mounted.Subscribe([self] {
            if (self)
                self->HandleHMDMounted();
        });
        unmountedConnection = headset->Unmounted.Subscribe([self] {
            if (self)
                self->HandleHMDUnmounted();
        });
    }
    SubscribeToConference();
    // A worn headset needs nothing at start; an unworn one is silenced at once instead of after
    // the first repeat.
    if (state == State::UNMOUNTED)
        Apply();
}

void OVRMountedUnMountedWebRTCVolume::SubscribeToConference() {
    // Update calls this every frame, so a live connection must end it here or each frame would add
    // another subscription.
    if (connectionCreated.IsConnected())
        return;
    if (auto* conference = CorvaneWebRTCConference::Instance()) {
        Engine::Ref<OVRMountedUnMountedWebRTCVolume> self = this;
        connectionCreated = conference->NewConnectionCreated.Subscribe([self](Call::ConnectionId) {
            if (self)
                self->OnNewConnection();
        });
    }
}

void OVRMountedUnMountedWebRTCVolume::OnDestroy() {
    mountedConnection = {};
    unmountedConnection = {};
    connectionCreated = {};
}

void OVRMountedUnMountedWebRTCVolume::HandleHMDMounted() {
    state = State::MOUNTED;
    timeSinceLastApply = 0.0f;
    Apply();
}

void OVRMountedUnMountedWebRTCVolume::HandleHMDUnmounted() {
    state = State::UNMOUNTED;
    // Restarting the count puts the next repeat a full repeatTime after this application.
    timeSinceLastApply = 0.0f;
    Apply();
}

void OVRMountedUnMountedWebRTCVolume::OnNewConnection() {
    if (state == State::UNMOUNTED)
        Apply();
}

void OVRMountedUnMountedWebRTCVolume::Update() {
    // A conference that woke after this component is found here.
    SubscribeToConference();
    if (state != State::UNMOUNTED)
        return;
    timeSinceLastApply += static_cast<float>(Engine::Time::deltaTime());
    if (timeSinceLastApply < repeatTime)
        return;
    // The excess is dropped, not carried over: with repeatTime 1.0 and frames of 0.4 s the sum
    // runs 0.4, 0.8, 1.2, applies on the third frame and starts again from 0.
    timeSinceLastApply = 0.0f;
    Apply();
}

void OVRMountedUnMountedWebRTCVolume::Apply() const {
    const bool mounted = state == State::MOUNTED;
    if (auto* controller = ChatVolumeController::Instance()) {
        controller->SetHeadsetMounted(mounted);
        return;
    }
    // Without the controller the chat volume is its default.
    if (auto* conference = Sessions::InstanceLocator<IConferenceAudio>::Find())
        conference->SetCallVolume(mounted ? AndroidNativeVolumeService::GetSystemVolume() *
                                                ChatVolumeController::defaultChatVolume
                                          : 0.0f);
}

} // namespace Corvane::WebRTC
