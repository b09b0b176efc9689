/*
 * Works out the call volume from the current focus, headset and device state and pushes it to the
 * conference. Headset changes, focus changes and the timer in Update all end in ApplyVolume, so
 * they follow the same rule.
 */
#include "live/voice/ChatVolumeController.h"

#include "app/core/InstanceLocator.h"
#include "live/interfaces/IConferenceAudio.h"
#include "live/voice/AndroidNativeVolumeService.h"
#include "platform/engine/runtime/Runtime.h"

namespace Corvane::WebRTC {

float ChatVolumeController::EffectiveVolume() const {
    if (!IsApplicationFocused() || !mounted)
        return 0.0f;
    // A device volume of 0.8 with a chat volume of 0.5 gives 0.4.
    return AndroidNativeVolumeService::GetSystemVolume() * chatVolume;
}

void ChatVolumeController::SetHeadsetMounted(bool value) {
    mounted = value;
    ApplyVolume();
}

void ChatVolumeController::ApplyVolume() const {
    if (auto* conference = Sessions::InstanceLocator<IConferenceAudio>::Find())
        conference->SetCallVolume(EffectiveVolume());
}

bool ChatVolumeController::IsApplicationFocused() {
    auto* runtime = Engine::Runtime::Current();
    // Without a runtime the application counts as focused, so the voices stay audible.
    return !runtime || runtime->IsApplicationFocused();
}

void ChatVolumeController::Start() {
    chatVolume = defaultChatVolume;
}

void ChatVolumeController::Update() {
    timeSinceLastUpdate += static_cast<float>(Engine::Time::deltaTime());
    if (timeSinceLastUpdate < updateTime)
        return;
    timeSinceLastUpdate = 0.0f;
    ApplyVolume();
}

void ChatVolumeController::OnApplicationFocus(bool) {
    ApplyVolume();
}

} // namespace Corvane::WebRTC
