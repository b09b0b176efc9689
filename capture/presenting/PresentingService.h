#pragma once
// The registry system behind IPresentingService. It stores no presentation:
// every query reads the room's properties (through the session scene's room
// client) and looks the asset up in the asset library's cache, or the
// participant in the conference's list. Requests go to the handlers in
// registration order, and the first that accepts shows the presentation.
//
// A slow asset look-up that returns after a newer request or a stop shows
// nothing: each request and each stop moves a generation counter, and a
// look-up that comes back to another generation ends quietly.
//
// Owned by the registry; main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "capture/interfaces/IPresentingService.h"
#include "capture/interfaces/IPresentingServiceHandler.h"
#include "capture/presenting/PresentingServiceProfile.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/HandlerList.h"

namespace Corvane::AssetLibrary {
class IAssetLibraryService;
}
namespace Corvane::VideoPlayer {
class IVideoPlayerService;
}
namespace Corvane::Photon {
class IPhotonRoomProperties;
}

namespace Corvane::Presenting {

class PresentingService final : public Framework::BaseService, public IPresentingService {
public:
    explicit PresentingService(PresentingServiceProfile profile = {});
    ~PresentingService() override;

    void Initialize() override;

    bool IsPresenting() const override;
    bool IsPresenting360Asset() const override;
    bool IsPresenting360Image() const override;
    bool IsPresenting360Video() const override;
    bool IsLocalUserPresenting() const override;
    bool IsOtherUserPresenting() const override;
    std::shared_ptr<Core::Models::Asset> PresentedAsset() const override;
    std::shared_ptr<WebRTC::WebRTCClient> PresentingClient() const override;

    Engine::Task<void> PresentAssetAsync(std::string assetId, bool autoPlay,
                                         float playbackTimeInSeconds) override;
    void PresentWebRTCStream(const std::string& userId) override;
    void StopPresenting(bool localOnly) override;

    void Register(IPresentingServiceHandler* handler) override;
    void Unregister(IPresentingServiceHandler* handler) override;

    const Framework::HandlerList<IPresentingServiceHandler>& Handlers() const { return handlers; }

private:
    // The room client's property reader; null without a room client.
    Photon::IPhotonRoomProperties* RoomProperties() const;

    PresentingServiceProfile profile;
    Framework::HandlerList<IPresentingServiceHandler> handlers;
    AssetLibrary::IAssetLibraryService* assetLibrary = nullptr;
    VideoPlayer::IVideoPlayerService* videoPlayer = nullptr;
    std::uint64_t requestGeneration = 0;
};

} // namespace Corvane::Presenting
