/*
 * Answers who or what the room presents and passes requests for a presentation on to the
 * registered handlers. Queries start from the room's properties and resolve an id there to an
 * asset or a participant, so a missing room client, service or list reads as nothing presented.
 * Both request methods resolve their id, offer the result to the handlers and announce the start
 * once one accepts; neither writes to the room. Stopping is the one operation here that does, and
 * only when it is not local. Requests and stops share requestGeneration, which lets a later call
 * end an asset look-up still under way.
 */
#include "capture/presenting/PresentingService.h"

#include <stdexcept>

#include <fmt/format.h>

#include "app/core/InstanceLocator.h"
#include "capture/interfaces/IAssetLibraryService.h"
#include "data/core/Text.h"
#include "live/interfaces/IPhotonRoomProperties.h"
#include "live/interfaces/IPhotonService.h"
#include "live/interfaces/IWebRTCGuestVisitorList.h"
#include "live/interfaces/WebRTCClient.h"
#include "media/interfaces/IVideoPlayerService.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/Object.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Presenting {

namespace {

// The participant record's name in the no-handler line, as other clients of the room log it.
constexpr const char* WebRTCClientTypeName = "Corvane.WebRTC.WebRTCClient";

// "sharePeerId" and "playbackMasterId" name nobody when blank, "-1" or "0".
bool NamesSomebody(const std::optional<std::string>& id) {
    return id && !Core::Text::IsBlank(*id) && *id != "-1" && *id != "0";
}

} // namespace

PresentingService::PresentingService(PresentingServiceProfile profile)
    : BaseService("PresentingService"), profile(profile) {}

PresentingService::~PresentingService() = default;

void PresentingService::Initialize() {
    // Outside a running application both pointers stay null. The code that uses them tests for
    // that: PresentedAsset then returns null, a request logs that the asset was not found, and
    // StopPresenting leaves out the player.
    if (!Framework::ServiceRegistry::IsApplicationPlaying())
        return;
    if (auto* registry = Registry()) {
        assetLibrary = registry->TryGetService<AssetLibrary::IAssetLibraryService>();
        videoPlayer = registry->TryGetService<VideoPlayer::IVideoPlayerService>();
    }
}

Photon::IPhotonRoomProperties* PresentingService::RoomProperties() const {
    // Looked up on each call and not kept, because the room client goes away with the session
    // scene and a stored pointer would outlive it.
    auto* photon = Sessions::InstanceLocator<Photon::IPhotonService>::Find();
    return photon ? photon->RoomProperties() : nullptr;
}

// ---- state, read from the room every time ----------------------------------

std::shared_ptr<Core::Models::Asset> PresentingService::PresentedAsset() const {
    auto* room = RoomProperties();
    if (!room || !assetLibrary)
        return nullptr;
    const auto& id = room->PresentedAssetId();
    if (!id || Core::Text::IsBlank(*id))
        return nullptr;
    AssetLibrary::IAssetLibraryService::AssetPtr asset;
    // An asset id the library cannot resolve reads as no presentation, even though the room names
    // one.
    if (!assetLibrary->TryGetSessionAsset(*id, asset))
        return nullptr;
    return asset;
}

std::shared_ptr<WebRTC::WebRTCClient> PresentingService::PresentingClient() const {
    auto* room = RoomProperties();
    auto* participants = Sessions::InstanceLocator<WebRTC::IWebRTCGuestVisitorList>::Find();
    if (!room || !participants)
        return nullptr;
    const auto& id = room->WebRTCSharingUserId();
    if (!NamesSomebody(id))
        return nullptr;
    return participants->TryGet(*id);
}

bool PresentingService::IsPresenting() const {
    // The asset comes first; the participant is looked up only when there is no asset.
    return PresentedAsset() != nullptr || PresentingClient() != nullptr;
}

bool PresentingService::IsPresenting360Asset() const {
    auto asset = PresentedAsset();
    // Only the asset counts here, so a participant's stream alone gives false. The image and video
    // variants follow the same rule.
    return asset && asset->Is360();
}

bool PresentingService::IsPresenting360Image() const {
    auto asset = PresentedAsset();
    return asset && asset->Is360() && asset->IsImage();
}

bool PresentingService::IsPresenting360Video() const {
    auto asset = PresentedAsset();
    return asset && asset->Is360() && asset->IsVideo();
}

bool PresentingService::IsLocalUserPresenting() const {
    if (!IsPresenting())
        return false;
    auto* room = RoomProperties();
    if (!room)
        return false;
    const auto& master = room->PresentingUserId();
    // The ids are compared as text and must match exactly. With no presenter id in the room this
    // is false, so a running presentation then counts as another user's in IsOtherUserPresenting.
    return master && *master == room->LocalActorText();
}

bool PresentingService::IsOtherUserPresenting() const {
    return IsPresenting() && !IsLocalUserPresenting();
}

// ---- requests -----------------------------------------------------------------

Engine::Task<void> PresentingService::PresentAssetAsync(std::string assetId, bool autoPlay,
                                                        float playbackTimeInSeconds) {
    if (Core::Text::IsBlank(assetId))
        throw std::invalid_argument("Argument assetId cannot be null or empty.");
    co_await Engine::BindToOwner(Engine::Ref(this));
    // Taken before the look-up suspends, so calls made meanwhile can be told apart. If this
    // request gets 1 and a second one moves the counter to 2, this look-up comes back, finds 1
    // against 2 and ends without asking a handler.
    const auto generation = ++requestGeneration;

    AssetLibrary::IAssetLibraryService::AssetPtr asset;
    if (assetLibrary) {
        auto lookup = assetLibrary->TryGetSessionAssetAsync(assetId);
        asset = co_await std::move(lookup);
    }
    // A newer request or a stop came while the look-up ran: this one is over.
    if (generation != requestGeneration)
        co_return;
    // Also reached without an asset library, since asset then keeps its initial null.
    if (!asset) {
        Engine::Debug::LogError(fmt::format("Could not find session asset {0} for presentation.", assetId));
        co_return;
    }
    auto* taker = handlers.FirstAccepting([&](IPresentingServiceHandler& handler) {
        return handler.PresentationRequested(asset, autoPlay, playbackTimeInSeconds);
    });
    // No PresentationStarted is sent when nobody accepted, so observers do not react to a
    // presentation that is not on show.
    if (!taker) {
        Engine::Debug::LogError(fmt::format(
            "There was no IPresentingServiceHandler available to answer presentation request for asset {0}.",
            assetId));
        co_return;
    }
    handlers.ForEach([&](IPresentingServiceHandler& handler) { handler.PresentationStarted(asset); });
}

void PresentingService::PresentWebRTCStream(const std::string& userId) {
    if (Core::Text::IsBlank(userId))
        throw std::invalid_argument("Argument userId cannot be null or empty.");
    // Moved before the participant is looked up, so a pending asset look-up is dropped even when
    // this request then fails. A blank id throws earlier and leaves that look-up alone.
    ++requestGeneration;
    auto* participants = Sessions::InstanceLocator<WebRTC::IWebRTCGuestVisitorList>::Find();
    auto client = participants ? participants->TryGet(userId) : nullptr;
    if (!client) {
        Engine::Debug::LogError(fmt::format("Could not find WebRTCClient for {0} for presentation.", userId));
        return;
    }
    auto* taker = handlers.FirstAccepting(
        [&](IPresentingServiceHandler& handler) { return handler.PresentationRequested(client); });
    if (!taker) {
        Engine::Debug::LogError(
            fmt::format("There was no {0} available to answer presentation request for client {1}.",
                        "IPresentingServiceHandler", WebRTCClientTypeName));
        return;
    }
    handlers.ForEach([&](IPresentingServiceHandler& handler) { handler.PresentationStarted(client); });
}

void PresentingService::StopPresenting(bool localOnly) {
    // Comes first so that an asset look-up still running cannot open a presentation after this
    // stop.
    ++requestGeneration;
    // Sent without asking whether something is presented, so a handler must accept a stop while
    // idle, and more than one in a row.
    handlers.ForEach([](IPresentingServiceHandler& handler) { handler.PresentationStopped(); });
    if (videoPlayer)
        videoPlayer->Stop(true);
    if (localOnly)
        return;
    auto* room = RoomProperties();
    if (!room)
        return;
    // Applies the empty id here too, which stops once more locally.
    room->ShowSessionAsset("");
    // The stop above may have ended the session scene's room client.
    room = RoomProperties();
    if (!room)
        return;
    // "-1" is one of the ids that NamesSomebody treats as nobody.
    room->setShareCamFeedID("-1");
    room->ClearVideoMasterUserId();
    room->SetSyncedPlaybackTime(0.0f);
}

void PresentingService::Register(IPresentingServiceHandler* handler) {
    handlers.Register(handler);
}

void PresentingService::Unregister(IPresentingServiceHandler* handler) {
    handlers.Unregister(handler);
}

} // namespace Corvane::Presenting
