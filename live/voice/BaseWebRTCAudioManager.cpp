#include "live/voice/BaseWebRTCAudioManager.h"

#include <exception>

#include "platform/device/Services.h"
#include "platform/engine/base/Debug.h"

namespace Corvane::WebRTC {

void BaseWebRTCAudioManager::SetConferenceVolume(int volume) {
    // The call stream has no stand-in of its own on this platform: the step
    // is kept for whoever routes the call's sound.
    conferenceVolume = volume;
}

void BaseWebRTCAudioManager::SetInCallAudioMode() {
    auto audio = Device::Services::MediaVolume();
    if (!audio)
        return;
    try {
        audio->SetAudioMode(Device::AudioMode::InCall);
    } catch (const std::exception& e) {
        Engine::Debug::LogError("Unexpected error on attempt to set in call audio mode.");
        Engine::Debug::LogException(e);
    }
}

} // namespace Corvane::WebRTC
