/*
 * Turns a request to present or to stop into a line of text appended to requests, in call order.
 * Asset and stream requests refuse a blank id by throwing before anything is recorded, and they
 * also write a log line.
 */
#include "live/photon/PresentingServiceStandIn.h"

#include <stdexcept>

#include <fmt/format.h>

#include "data/core/Text.h"
#include "platform/engine/base/Debug.h"

namespace Corvane::Photon {

Engine::Task<void> PresentingServiceStandIn::PresentAssetAsync(std::string assetId, bool autoPlay,
                                                               float playbackTimeInSeconds) {
    if (Core::Text::IsBlank(assetId))
        throw std::invalid_argument("assetId");
    // Asset "a1" with autoplay on, starting at 2.5 seconds, is kept as "PresentAssetAsync a1 true
    // 2.5".
    requests.push_back(
        fmt::format("PresentAssetAsync {0} {1} {2}", assetId, autoPlay, playbackTimeInSeconds));
    Engine::Debug::Log(fmt::format("PresentingService (stand-in) would present asset {0}.", assetId));
    co_return;
}

void PresentingServiceStandIn::PresentWebRTCStream(const std::string& userId) {
    if (Core::Text::IsBlank(userId))
        throw std::invalid_argument("userId");
    requests.push_back("PresentWebRTCStream " + userId);
    Engine::Debug::Log(fmt::format("PresentingService (stand-in) would present the stream of {0}.", userId));
}

void PresentingServiceStandIn::StopPresenting(bool localOnly) {
    requests.push_back(fmt::format("StopPresenting {0}", localOnly));
}

} // namespace Corvane::Photon
