#pragma once
// Where the conference takes the media configuration of its calls from
// (MediaConfigProvider, a data provider of WebRTCService). Found through the
// service registry; without one the conference uses MediaConfigDefaults.
// Main thread only.
#include "platform/call/MediaConfig.h"

namespace Corvane::WebRTC {

class IMediaConfigProvider {
public:
    virtual ~IMediaConfigProvider() = default;
    // Built anew on every call.
    virtual Call::MediaConfig GetMediaConfig() = 0;
};

// The provider profile's defaults: sound on, no picture, no data channels,
// echo cancellation and noise suppression on.
inline Call::MediaConfig MediaConfigDefaults() {
    Call::MediaConfig config;
    config.Audio = true;
    config.Video = false;
    config.VideoDeviceName.clear();
    config.Format = Call::FramePixelFormat::I420p;
    config.ParallelProcessing = true;
    config.UseDataChannels = false;
    config.EchoCancellation = true;
    config.NoiseSuppression = true;
    return config;
}

} // namespace Corvane::WebRTC
