#pragma once
// Shows the guest a presentation (a session asset, or one participant's live
// video) through its handlers. What is presented is read from the shared room
// properties on every query; the service stores none of it. Main thread only.
#include <memory>
#include <string>

#include "data/models/Asset.h"
#include "platform/engine/tasks/Task.h"

namespace Corvane::WebRTC {
class WebRTCClient;
}

namespace Corvane::Presenting {

class IPresentingServiceHandler;

class IPresentingService {
public:
    virtual ~IPresentingService() = default;

    // PresentedAsset is set, or else PresentingClient is.
    virtual bool IsPresenting() const = 0;
    virtual bool IsPresenting360Asset() const = 0;
    virtual bool IsPresenting360Image() const = 0;
    virtual bool IsPresenting360Video() const = 0;
    // Presenting, and the room names the local player as the presenter.
    virtual bool IsLocalUserPresenting() const = 0;
    // Presenting, and not by the local player.
    virtual bool IsOtherUserPresenting() const = 0;
    // The session asset the room presents, when the asset cache has it.
    virtual std::shared_ptr<Core::Models::Asset> PresentedAsset() const = 0;
    // The participant whose stream the room shares, when the conference knows it.
    virtual std::shared_ptr<WebRTC::WebRTCClient> PresentingClient() const = 0;

    // Fails the task with an argument error for a blank asset id.
    virtual Engine::Task<void> PresentAssetAsync(std::string assetId, bool autoPlay,
                                                 float playbackTimeInSeconds) = 0;
    // Throws an argument error for a blank user id.
    virtual void PresentWebRTCStream(const std::string& userId) = 0;
    // Ends the presentation; with localOnly false it is also cleared in the
    // room, so it ends for every participant.
    virtual void StopPresenting(bool localOnly) = 0;

    // No duplicates; Unregister removes the handler if present.
    virtual void Register(IPresentingServiceHandler* handler) = 0;
    virtual void Unregister(IPresentingServiceHandler* handler) = 0;
};

} // namespace Corvane::Presenting
