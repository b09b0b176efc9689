#pragma once
// The device's media (music stream) volume through the platform's audio
// manager, fetched on first use and kept. Without an audio manager the volume
// reads as 1 and cannot be set. NativeVolumeService offers the same to the
// session service (through INativeVolumeService). Main thread only.
#include <memory>

#include "live/interfaces/INativeVolumeService.h"

namespace Device {
class IMediaVolume;
}

namespace Corvane::WebRTC {

class AndroidNativeVolumeService {
public:
    static constexpr int FLAGSHOWUI = 1;

    // The audio manager's steps; 0 without one.
    static int GetDeviceMaxVolume();
    // Current step / maximum, 0 to 1; 1 without an audio manager.
    static float GetSystemVolume();
    // Step = maximum x fraction (fraction clamped to 0..1), truncated toward
    // zero, shown on the device's volume UI.
    static void SetSystemVolume(float fraction);

    // Forgets the audio manager, so the next use fetches it again.
    static void ResetForTests();

private:
    static Device::IMediaVolume* AudioManager();
    static inline std::shared_ptr<Device::IMediaVolume> audioManager;
    static inline bool fetched = false;
};

class NativeVolumeService final : public INativeVolumeService {
public:
    int GetDeviceMaxVolume() const override { return AndroidNativeVolumeService::GetDeviceMaxVolume(); }
    float GetSystemVolume() const override { return AndroidNativeVolumeService::GetSystemVolume(); }
    void SetSystemVolume(float fraction) override { AndroidNativeVolumeService::SetSystemVolume(fraction); }
};

} // namespace Corvane::WebRTC
