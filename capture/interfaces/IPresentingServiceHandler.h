#pragma once
// An observer of the presenting service. The first registered handler that
// accepts a request shows it; every handler then hears that it started.
// Handlers are not owned: whoever registers one unregisters it before it goes.
#include <memory>

#include "data/models/Asset.h"

namespace Corvane::WebRTC {
class WebRTCClient;
}

namespace Corvane::Presenting {

class IPresentingServiceHandler {
public:
    virtual ~IPresentingServiceHandler() = default;

    // True when this handler takes the asset and will show it.
    virtual bool PresentationRequested(std::shared_ptr<Core::Models::Asset> asset, bool autoPlay,
                                       float playbackTimeInSeconds) = 0;
    // True when this handler takes the participant's video.
    virtual bool PresentationRequested(std::shared_ptr<WebRTC::WebRTCClient> webRTCClient) = 0;
    virtual void PresentationStarted(std::shared_ptr<Core::Models::Asset> asset) = 0;
    virtual void PresentationStarted(std::shared_ptr<WebRTC::WebRTCClient> webRTCClient) = 0;
    virtual void PresentationStopped() = 0;
};

} // namespace Corvane::Presenting
