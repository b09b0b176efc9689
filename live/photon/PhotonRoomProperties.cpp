/*
 * Brings room state into the session by two paths: OnRoomPropertiesUpdate takes a map of changes,
 * and UpdateRoomProperties re-reads the room's whole property map on a timer run by Update. Both
 * take the session id first and stop if it names another session, then parse the values and pass
 * them to the presenting, video player and microphone code. presentedAssetId and
 * webRTCSharingUserId hold what was last applied, so a value that arrives by both paths acts once.
 * Writers go through SetCurrentRoomProperty. Awake has to find the presenting service, or both
 * reading paths stay off.
 */
#include "live/photon/PhotonRoomProperties.h"

#include <charconv>
#include <exception>

#include <fmt/format.h>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "capture/interfaces/IPresentingService.h"
#include "data/core/Text.h"
#include "data/models/CorvaneSession.h"
#include "live/interfaces/IMicrophoneControls.h"
#include "live/interfaces/IWebRTCConference.h"
#include "live/photon/PhotonManager.h"
#include "live/photon/RoomText.h"
#include "media/interfaces/IVideoPlayerService.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/tasks/Task.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Photon {

namespace {

// Null when the registry or the service is absent, so callers test the result before use.
template <typename I> I* Lookup() {
    auto* registry = Framework::ServiceRegistry::Instance();
    return registry ? registry->TryGetService<I>() : nullptr;
}

const Room::RoomValue* Get(const Room::RoomValueMap& map, std::string_view key) {
    return Room::Find(map, key);
}

} // namespace

PhotonRoomProperties::PhotonRoomProperties() = default;
PhotonRoomProperties::~PhotonRoomProperties() = default;

void PhotonRoomProperties::Awake() {
    presentingService = Lookup<Presenting::IPresentingService>();
    if (!presentingService) {
        Engine::Debug::LogError("PhotonRoomProperties requires the IPresentingService to be active.");
        // Update and both readers return at once from here on, and superFreeze stays null because
        // Awake ends before creating it.
        inert = true;
        return;
    }
    sessionService = Lookup<Sessions::ISessionService>();
    // Logged but not fatal: without this service only a room that names no session passes
    // IsInRightPhotonPropertyRoomName.
    if (!sessionService)
        Engine::Debug::LogError("PhotonRoomProperties requires the ISessionService to be active.");
    timeSinceLastPoll = 0;
    currentRoomSessionId = std::string();
    // The clock starts at wake; the poll reads the presented asset only during the first ten
    // seconds counted from here.
    enteredRoomTime = Engine::Time::time();
    superFreeze = std::make_unique<SuperFreezeRoomProperties>(*this);
}

void PhotonRoomProperties::OnDestroy() {
    // The handler captures this, so it must not stay subscribed once the component is gone.
    eventSubscription.Disconnect();
}

Room::RoomClient* PhotonRoomProperties::Client() const {
    auto* manager = PhotonManager::Instance();
    if (!manager || !manager->InRoom())
        return nullptr;
    return &manager->Client();
}

// Text form, because room properties carry actor ids as text: actor 3 gives "3". Without a
// manager, or outside a room, the result is "0".
std::string PhotonRoomProperties::LocalActorText() const {
    auto* manager = PhotonManager::Instance();
    return manager ? std::to_string(manager->LocalActorNumber()) : std::string("0");
}

void PhotonRoomProperties::Update() {
    if (inert)
        return;
    auto* manager = PhotonManager::Instance();
    if (!manager)
        return;
    // Subscribed once the room client is there; the scene may wake it second.
    if (!eventSubscription.IsConnected())
        eventSubscription = manager->EventReceived.Subscribe([this](const Room::EventData& data) {
            if (superFreeze)
                superFreeze->EventReceived(data);
        });
    if (!manager->IsConnectedToServer() || !manager->InRoom())
        return;
    // Counts only time spent in a room, since the returns above skip it. With a 0.5 s period and
    // 0.2 s frames the sum goes 0.2, 0.4, 0.6 and the third frame polls; the reset to 0 drops the
    // extra 0.1 s.
    timeSinceLastPoll += static_cast<float>(Engine::Time::deltaTime());
    if (timeSinceLastPoll > updatePropertyDuration) {
        UpdateRoomProperties();
        timeSinceLastPoll = 0;
    }
}

bool PhotonRoomProperties::IsLocalUserPresenting() const {
    return presentingUserId && *presentingUserId == LocalActorText();
}

bool PhotonRoomProperties::IsInRightPhotonPropertyRoomName() const {
    // A room that names no session is accepted. This test also guards the dereference of
    // currentRoomSessionId below.
    if (Core::Text::IsNullOrWhiteSpace(currentRoomSessionId))
        return true;
    auto session = sessionService ? sessionService->CurrentSession() : nullptr;
    return session && session->Id && *session->Id == *currentRoomSessionId;
}

// ---- writers ----------------------------------------------------------------

void PhotonRoomProperties::SetCurrentRoomProperty(std::string_view key, Room::RoomValue value,
                                                  bool webForward) {
    // Outside a room the write is dropped, neither queued nor logged, so a caller that needs it
    // must send it again after joining.
    auto* client = Client();
    if (!client)
        return;
    client->SetRoomProperties({{std::string(key), std::move(value)}}, webForward ? webForwardFlags : 0);
}

// Presents locally without waiting for the room. The local call records the id in
// presentedAssetId, so if the same non-blank id comes back as a room change, HandleAsset finds it
// unchanged and does not restart the asset. Outside a room only the local part takes effect.
void PhotonRoomProperties::ShowSessionAsset(const std::string& assetId) {
    SetCurrentRoomProperty(PROPERTY_PLAY_SESSION_ASSET_ID, Room::RoomValue(assetId), true);
    ShowSessionAssetLocal(assetId);
    SetCurrentRoomProperty(PROPERTY_PLAYBACK_MASTER_ID, Room::RoomValue(LocalActorText()), false);
}

void PhotonRoomProperties::ShowSessionAssetLocal(const std::string& assetId) {
    presentedAssetId = assetId;
    if (!presentingService)
        return;
    // A blank id means stop. Otherwise the asset starts playing from time 0, with the arguments in
    // the order HandleAsset uses: playing, then start time.
    if (Core::Text::IsBlank(assetId))
        presentingService->StopPresenting(true);
    else
        Engine::FireAndForget(presentingService->PresentAssetAsync(assetId, true, 0.0f));
}

void PhotonRoomProperties::SetVideoPlaybackCommand(const std::string& command) {
    SetCurrentRoomProperty(PROPERTY_VIDEO_MASTER_SYNC_COMMAND, Room::RoomValue(command), false);
    // Only the exact text "Pause" writes true; any other command, "Play" included, writes false.
    // This write is forwarded to web hooks, the command above is not.
    SetCurrentRoomProperty(PROPERTY_ASSET_PAUSED, Room::RoomValue(command == "Pause"), true);
}

void PhotonRoomProperties::SetSyncedPlaybackTime(float milliseconds) {
    // The room holds seconds: 12500 ms is written as 12.5, and the reader multiplies by 1000
    // again.
    SetCurrentRoomProperty(PROPERTY_PLAYBACK_TIMESTAMP, Room::RoomValue(milliseconds / 1000.0f), false);
}

void PhotonRoomProperties::setShareCamFeedID(const std::string& peerId) {
    SetCurrentRoomProperty(PROPERTY_SHARE_PEER_ID, Room::RoomValue(peerId), false);
}

void PhotonRoomProperties::ClearVideoMasterUserId() {
    SetCurrentRoomProperty(PROPERTY_PLAYBACK_MASTER_ID, Room::RoomValue(""), false);
}

// ---- readers ----------------------------------------------------------------

void PhotonRoomProperties::ApplySessionId(const Room::RoomValue& value) {
    // A blank id becomes null, which the session check reads as "no session named", so the room's
    // properties are accepted.
    auto text = value.ToText();
    if (Core::Text::IsBlank(text))
        currentRoomSessionId.reset();
    else
        currentRoomSessionId = std::move(text);
}

// Keys absent from the map leave their fields as they were, unlike the poll, which resets a
// missing tour or video state. Boolean values that cannot be parsed count as false.
void PhotonRoomProperties::OnRoomPropertiesUpdate(const Room::RoomValueMap& changes) {
    if (inert)
        return;
    // The room's session id is taken before the guard, so a room that named
    // another session is followed again once its id is corrected.
    if (const auto* v = Get(changes, PROPERTY_SESSION_ID))
        ApplySessionId(*v);
    if (!IsInRightPhotonPropertyRoomName())
        return;

    if (const auto* v = Get(changes, PROPERTY_VIDEO_PAUSED))
        isHostStreamPaused = RoomText::ParseBool(*v).value_or(false);
    // True becomes "Pause" and false "Play". If the same map also carries a master sync command,
    // that one is handled further down and so has the last word.
    if (const auto* v = Get(changes, PROPERTY_ASSET_PAUSED)) {
        syncPlaybackCMD = RoomText::ParseBool(*v).value_or(false) ? "Pause" : "Play";
        SendSyncCommand(*syncPlaybackCMD);
    }
    // A value that is no integer keeps the previous level.
    if (const auto* v = Get(changes, PROPERTY_MOTION_COMFORT_LEVEL))
        if (auto level = RoomText::ParseInt(*v))
            motionComfortLevel = *level;
    // The whole map goes along so that a pause flag or timestamp sent with the asset sets how it
    // starts.
    if (const auto* v = Get(changes, PROPERTY_PLAY_SESSION_ASSET_ID))
        HandleAsset(RoomText::NoneIfBlank(*v), changes);
    // Applied at once, without the conference check the poll makes.
    if (const auto* v = Get(changes, PROPERTY_MUTE_ALL))
        ApplyMuteAll(RoomText::ParseBool(*v).value_or(false));
    if (const auto* v = Get(changes, PROPERTY_SHARE_TYPE); v && !v->IsNull())
        shareType = v->ToText();
    // The stored id is compared first, so a repeated property does not start the same stream
    // again.
    if (const auto* v = Get(changes, PROPERTY_SHARE_PEER_ID)) {
        auto peer = RoomText::NormaliseActor(*v);
        if (peer != webRTCSharingUserId) {
            webRTCSharingUserId = peer;
            HandleSharedStream(peer);
        }
    }
    // Seconds to milliseconds: 12.5 is stored and sent as 12500. Text that is no number changes
    // nothing.
    if (const auto* v = Get(changes, PROPERTY_PLAYBACK_TIMESTAMP))
        if (auto seconds = RoomText::ParseFloat(*v)) {
            masterSyncPlaybackTimeMilliseconds = *seconds * 1000.0f;
            SendSyncTime(masterSyncPlaybackTimeMilliseconds);
        }
    if (const auto* v = Get(changes, PROPERTY_PLAYBACK_MASTER_ID))
        presentingUserId = RoomText::NormaliseActor(*v);
    // A blank command clears the stored one and sends nothing to the player.
    if (const auto* v = Get(changes, PROPERTY_VIDEO_MASTER_SYNC_COMMAND)) {
        syncPlaybackCMD = RoomText::NoneIfBlank(*v);
        if (syncPlaybackCMD)
            SendSyncCommand(*syncPlaybackCMD);
    }
    if (const auto* v = Get(changes, PROPERTY_HOST_LOW_CAMERA_BATTERY))
        isHostStreamCameraBatteryLow = RoomText::ParseBool(*v).value_or(false);
    if (const auto* v = Get(changes, PROPERTY_HOST_CAMERA_DISCONNECTED))
        isHostStreamCameraDisconnected = RoomText::ParseBool(*v).value_or(false);
    if (const auto* v = Get(changes, PROPERTY_HOST_LOW_RTMP_BITRATE))
        isHostStreamRtmpBitrateLow = RoomText::ParseBool(*v).value_or(false);
}

// Catches up on state that no change announced, such as properties set before this device joined.
// It repeats the session check because it can run before any change has arrived.
void PhotonRoomProperties::UpdateRoomProperties() {
    if (inert)
        return;
    auto* client = Client();
    if (!client || !client->CurrentRoom())
        return;
    // Kept in a local for the whole pass, because the pointers Get returns refer to entries of
    // this map.
    const auto properties = client->CurrentRoom()->CustomProperties();
    if (const auto* v = Get(properties, PROPERTY_SESSION_ID))
        ApplySessionId(*v);
    if (!IsInRightPhotonPropertyRoomName())
        return;

    // A missing tour state and an unknown one both end as UNDEFINED, so an old state does not
    // linger.
    const auto* tour = Get(properties, PROPERTY_TOUR_STATE);
    roomTourState =
        tour ? Sessions::TryParseSessionState(tour->ToText()).value_or(Sessions::SessionState::UNDEFINED)
             : Sessions::SessionState::UNDEFINED;
    const auto* video = Get(properties, PROPERTY_VIDEO_STATE);
    videoPlaybackState = video ? video->ToText() : std::string();

    // At 9.5 s after wake the asset is still read here, at 10.5 s no longer; from then on room
    // changes of the asset arrive through OnRoomPropertiesUpdate.
    if (Engine::Time::time() - enteredRoomTime <= 10.0)
        if (const auto* v = Get(properties, PROPERTY_PLAY_SESSION_ASSET_ID))
            HandleAsset(RoomText::NoneIfBlank(*v), properties);
    // A missing key leaves the current stream alone; only a present value that differs from the
    // stored id starts or stops one.
    if (const auto* v = Get(properties, PROPERTY_SHARE_PEER_ID)) {
        auto peer = RoomText::NormaliseActor(*v);
        if (peer != webRTCSharingUserId) {
            webRTCSharingUserId = peer;
            HandleSharedStream(peer);
        }
    }
    if (const auto* v = Get(properties, PROPERTY_MUTE_ALL)) {
        auto* conference = Sessions::InstanceLocator<WebRTC::IWebRTCConference>::Find();
        const bool flag = RoomText::ParseBool(*v).value_or(false);
        // While the conference is not connected the difference stays open, so a later poll applies
        // the flag once it is. A flag equal to the stored one is not applied again.
        if (conference && conference->IsConnected() && flag != isMuteAllSetByHost)
            ApplyMuteAll(flag);
    }
    // Gets the full map on each poll, after the session check; room events reach it separately
    // through the subscription made in Update.
    if (superFreeze)
        superFreeze->UpdateRoomProperties(properties);
}

void PhotonRoomProperties::HandleAsset(const std::optional<std::string>& assetId,
                                       const Room::RoomValueMap& properties) {
    // Null equals null, so an absent asset does not stop the presentation on each poll.
    if (assetId == presentedAssetId)
        return;
    // Stored before the asynchronous start, so a second notice of the same id does not launch it
    // twice while it loads.
    presentedAssetId = assetId;
    if (!presentingService)
        return;
    if (!assetId) {
        presentingService->StopPresenting(true);
        return;
    }
    // With assetPaused true and playbackTimestamp 12.5 the asset opens paused at 12.5 seconds; if
    // neither is in the map, it plays from 0.
    const auto* pausedValue = Get(properties, PROPERTY_ASSET_PAUSED);
    const bool paused = pausedValue ? RoomText::ParseBool(*pausedValue).value_or(false) : false;
    const auto* timeValue = Get(properties, PROPERTY_PLAYBACK_TIMESTAMP);
    const float time = timeValue ? RoomText::ParseFloat(*timeValue).value_or(0.0f) : 0.0f;
    Engine::FireAndForget(presentingService->PresentAssetAsync(*assetId, !paused, time));
}

// Does no comparison itself: both callers store the new id first and call only when it changed.
// Null means nobody shares.
void PhotonRoomProperties::HandleSharedStream(const std::optional<std::string>& userId) {
    if (!presentingService)
        return;
    if (!userId)
        presentingService->StopPresenting(true);
    else
        presentingService->PresentWebRTCStream(*userId);
}

void PhotonRoomProperties::ApplyMuteAll(bool flag) {
    // Stored first, so the next poll compares equal and does not mute a second time.
    isMuteAllSetByHost = flag;
    // A false flag only lets the guest unmute again.
    if (flag)
        if (auto* microphone = Sessions::InstanceLocator<WebRTC::IMicrophoneControls>::Find())
            microphone->SetMuted(true);
}

// Looks the player up on each call, so one registered later is still found. Without synced
// playback the command is dropped; only syncPlaybackCMD keeps it.
void PhotonRoomProperties::SendSyncCommand(const std::string& command) {
    auto* video = Lookup<VideoPlayer::IVideoPlayerService>();
    if (auto* synced = video ? video->SyncedPlayback() : nullptr)
        synced->SyncPlayback(command);
}

// The time is likewise dropped when no synced playback exists, while
// masterSyncPlaybackTimeMilliseconds still holds it.
void PhotonRoomProperties::SendSyncTime(float milliseconds) {
    auto* video = Lookup<VideoPlayer::IVideoPlayerService>();
    if (auto* synced = video ? video->SyncedPlayback() : nullptr)
        synced->SyncedPlaybackTime_Updated(milliseconds);
}

} // namespace Corvane::Photon
