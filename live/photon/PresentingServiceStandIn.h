#pragma once
// Holds the presenting service's place until presentations are built: it
// records what the room asks for and presents nothing, so the room's property
// reader (which needs a presenting service) follows the tour state, mute-all
// and sharing meanwhile. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "capture/interfaces/IPresentingService.h"
#include "platform/framework/BaseService.h"

namespace Corvane::Photon {

class PresentingServiceStandIn final : public Framework::BaseService, public Presenting::IPresentingService {
public:
    PresentingServiceStandIn() : BaseService("PresentingService") {}

    bool IsPresenting() const override { return false; }
    bool IsPresenting360Asset() const override { return false; }
    bool IsPresenting360Image() const override { return false; }
    bool IsPresenting360Video() const override { return false; }
    bool IsLocalUserPresenting() const override { return false; }
    bool IsOtherUserPresenting() const override { return false; }
    std::shared_ptr<Core::Models::Asset> PresentedAsset() const override { return nullptr; }
    std::shared_ptr<WebRTC::WebRTCClient> PresentingClient() const override { return nullptr; }
    Engine::Task<void> PresentAssetAsync(std::string assetId, bool autoPlay,
                                         float playbackTimeInSeconds) override;
    void PresentWebRTCStream(const std::string& userId) override;
    void StopPresenting(bool localOnly) override;
    void Register(Presenting::IPresentingServiceHandler*) override {}
    void Unregister(Presenting::IPresentingServiceHandler*) override {}

    // What was asked, oldest first.
    std::vector<std::string> requests;
};

} // namespace Corvane::Photon
