#pragma once
// The platform's audio settings for a conference (BaseWebRTCAudioManager and
// its headset variants, data providers of WebRTCService). Found through the
// service registry; the conference skips these calls without one. Main
// thread only.
namespace Corvane::WebRTC {

class IWebRTCAudioManager {
public:
    virtual ~IWebRTCAudioManager() = default;

    virtual void RestorePlatformAudioDefaults() = 0;
    virtual void SetConferenceVolume(int volumeIndex) = 0;
    virtual void SetInCallAudioMode() = 0;
};

} // namespace Corvane::WebRTC
