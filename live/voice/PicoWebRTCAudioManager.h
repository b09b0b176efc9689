#pragma once
// The Pico headsets' call audio: a video that pauses or stops leaves the call
// stream at another step, so the manager puts it back (step 10) whenever a
// video of the video player service pauses or stops. Main thread only.
#include "live/voice/BaseWebRTCAudioManager.h"
#include "media/interfaces/IVideoPlayerServiceHandler.h"

namespace Corvane::VideoPlayer {
class IVideoPlayerService;
}

namespace Corvane::WebRTC {

class PicoWebRTCAudioManager final : public BaseWebRTCAudioManager, public VideoPlayer::IVideoPlayerHandler {
public:
    static constexpr int defaultConferenceVolume = 10;

    PicoWebRTCAudioManager() : BaseWebRTCAudioManager("PicoWebRTCAudioManager") {}

    void Initialize() override;
    void Destroy() override;
    void RestorePlatformAudioDefaults() override;

    void Paused(VideoPlayer::IVideoPlayerProvider* provider) override;
    void Playing(VideoPlayer::IVideoPlayerProvider* provider) override;
    void Stopped(VideoPlayer::IVideoPlayerProvider* provider) override;

private:
    VideoPlayer::IVideoPlayerService* videoPlayerService = nullptr;
};

} // namespace Corvane::WebRTC
