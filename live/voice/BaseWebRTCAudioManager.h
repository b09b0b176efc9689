#pragma once
// The headset platform's audio routing for calls: the in-call audio mode of
// the device's audio manager and the call stream's volume step. The Meta
// Quest manager is this base as it stands; the Pico one restores its volume
// step after videos (PicoWebRTCAudioManager.h). Failures of the platform are
// logged and change nothing. Main thread only.
#include <optional>
#include <string>

#include "live/interfaces/IWebRTCAudioManager.h"
#include "platform/framework/BaseService.h"

namespace Corvane::WebRTC {

class BaseWebRTCAudioManager : public Framework::BaseDataProvider, public IWebRTCAudioManager {
public:
    explicit BaseWebRTCAudioManager(std::string name) : BaseDataProvider(std::move(name)) {}

    void RestorePlatformAudioDefaults() override {}
    void SetConferenceVolume(int volume) override;
    void SetInCallAudioMode() override;

    // The last call stream step set; none before the first.
    std::optional<int> ConferenceVolume() const { return conferenceVolume; }

private:
    std::optional<int> conferenceVolume;
};

class OculusWebRTCAudioManager final : public BaseWebRTCAudioManager {
public:
    OculusWebRTCAudioManager() : BaseWebRTCAudioManager("OculusWebRTCAudioManager") {}
};

} // namespace Corvane::WebRTC
