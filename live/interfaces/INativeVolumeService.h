#pragma once
// The device's media volume as a fraction, through the platform's audio
// manager (AndroidNativeVolumeService). Found through
// Sessions::InstanceLocator<INativeVolumeService>; null where none is installed.
namespace Corvane::WebRTC {

class INativeVolumeService {
public:
    virtual ~INativeVolumeService() = default;

    virtual int GetDeviceMaxVolume() const = 0;
    // Current media volume / maximum; 1 without an audio manager.
    virtual float GetSystemVolume() const = 0;
    // Sets the media volume to maximum x fraction, truncated toward zero.
    virtual void SetSystemVolume(float fraction) = 0;
};

} // namespace Corvane::WebRTC
