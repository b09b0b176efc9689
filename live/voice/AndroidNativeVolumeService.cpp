/*
 * Converts between the device's whole volume steps and a fraction from 0 to 1. Reading and setting
 * both go through AudioManager, which asks the device once and shares the result between all
 * callers.
 */
#include "live/voice/AndroidNativeVolumeService.h"

#include <algorithm>
#include <cmath>

#include "platform/device/Services.h"
#include "platform/engine/base/Debug.h"

namespace Corvane::WebRTC {

Device::IMediaVolume* AndroidNativeVolumeService::AudioManager() {
    if (!fetched) {
        // Set before the lookup, so a failure is remembered too: it is logged once and not retried
        // until ResetForTests.
        fetched = true;
        audioManager = Device::Services::MediaVolume();
        if (audioManager)
            Engine::Debug::Log("[AndroidNativeVolumeService] Android Audio Manager successfully set up");
        else
            Engine::Debug::LogError("[AndroidNativeVolumeService] Could not read Audio Manager");
    }
    return audioManager.get();
}

int AndroidNativeVolumeService::GetDeviceMaxVolume() {
    auto* audio = AudioManager();
    return audio ? audio->GetMaxVolume() : 0;
}

float AndroidNativeVolumeService::GetSystemVolume() {
    auto* audio = AudioManager();
    if (!audio)
        return 1.0f;
    // A device that reports no steps would otherwise divide by zero.
    const int maximum = std::max(audio->GetMaxVolume(), 1);
    // Step 3 of 15 reads as 0.2.
    return std::clamp(static_cast<float>(audio->GetVolume()) / static_cast<float>(maximum), 0.0f, 1.0f);
}

void AndroidNativeVolumeService::SetSystemVolume(float fraction) {
    auto* audio = AudioManager();
    if (!audio)
        return;
    // NaN would pass through the clamp, and converting it to int is undefined, so it becomes
    // silence.
    if (std::isnan(fraction))
        fraction = 0.0f;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    // With 15 steps, 0.5 gives 7.5 and so step 7, which reads back as about 0.47.
    const int index = static_cast<int>(static_cast<float>(audio->GetMaxVolume()) * fraction);
    audio->SetVolume(index, FLAGSHOWUI);
}

void AndroidNativeVolumeService::ResetForTests() {
    audioManager.reset();
    fetched = false;
}

} // namespace Corvane::WebRTC
