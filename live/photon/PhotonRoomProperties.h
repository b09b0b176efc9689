/*
 * Keeps a local copy of the room's properties, filled from change maps by OnRoomPropertiesUpdate
 * and from the full map by the poll that Update runs. The plain getters return this copy without
 * asking the room, so a value is as old as the last change or poll. The writers send to the room
 * and, apart from ShowSessionAsset, leave the copy to the readers. Awake must run before the rest,
 * since it looks up the services and creates the super freeze part.
 */
#pragma once
// The session's reading and writing of the room's shared properties: the
// guide drives the tour state, the presented asset and its playback, the
// shared participant stream, mute-all, the stream health flags and the super
// freeze through them, and this component turns their changes into calls on
// the presenting, video player and screenshot services. A component of the
// session scene, referenced by the room client; main thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "live/interfaces/IPhotonRoomProperties.h"
#include "live/photon/SuperFreezeRoomProperties.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Component.h"
#include "platform/room/RoomClient.h"

namespace Corvane::Presenting {
class IPresentingService;
}
namespace Corvane::Sessions {
class ISessionService;
}

namespace Corvane::Photon {

class PhotonRoomProperties final : public Engine::ComponentT<PhotonRoomProperties>,
                                   public IPhotonRoomProperties {
public:
    // These keys are names inside the room, shared with its other members; a spelling changed here
    // alone no longer matches theirs.
    static constexpr std::string_view PROPERTY_TOUR_STATE = "tourState";
    static constexpr std::string_view PROPERTY_VIDEO_STATE = "videoState";
    static constexpr std::string_view PROPERTY_VIDEO_PAUSED = "videoPaused";
    static constexpr std::string_view PROPERTY_SESSION_ID = "sessionId";
    static constexpr std::string_view PROPERTY_MOTION_COMFORT_LEVEL = "motionComfortLevel";
    static constexpr std::string_view PROPERTY_MUTE_ALL = "muteAll";
    static constexpr std::string_view PROPERTY_SHARE_TYPE = "shareType";
    static constexpr std::string_view PROPERTY_SHARE_PEER_ID = "sharePeerId";
    // A blank value means that nothing is presented.
    static constexpr std::string_view PROPERTY_PLAY_SESSION_ASSET_ID = "playSessionAssetID";
    // Actor number, as text, of the member that drives playback.
    static constexpr std::string_view PROPERTY_PLAYBACK_MASTER_ID = "playbackMasterId";
    // Holds the command as text, while assetPaused carries the pause state as a boolean; the
    // readers turn both into a player command.
    static constexpr std::string_view PROPERTY_VIDEO_MASTER_SYNC_COMMAND =
        "sessionAssetVideoMasterSyncCommand";
    static constexpr std::string_view PROPERTY_ASSET_PAUSED = "assetPaused";
    // In seconds, although the methods and the cached field of this class use milliseconds.
    static constexpr std::string_view PROPERTY_PLAYBACK_TIMESTAMP = "playbackTimestamp";
    static constexpr std::string_view PROPERTY_HOST_LOW_CAMERA_BATTERY = "hostLowCameraBattery";
    static constexpr std::string_view PROPERTY_HOST_LOW_RTMP_BITRATE = "hostLowRtmpBitrate";
    static constexpr std::string_view PROPERTY_HOST_CAMERA_DISCONNECTED = "hostCameraDisconnected";
    // Web hooks get the change (1) with the room state (8), sent asynchronously (4 off).
    static constexpr std::uint8_t webForwardFlags = 9;

    PhotonRoomProperties();
    ~PhotonRoomProperties() override;
    std::string_view TypeName() const override { return "PhotonRoomProperties"; }

    // Poll period in seconds.
    float updatePropertyDuration = 0.5f;

    // ---- state ----
    const std::optional<std::string>& PresentingUserId() const override { return presentingUserId; }
    // Names the asset last requested, by the room or locally; it is set before the presentation
    // has started.
    const std::optional<std::string>& PresentedAssetId() const override { return presentedAssetId; }
    // Either the command text from the room or "Play" / "Pause" derived from assetPaused,
    // whichever was handled last; null after a blank command.
    const std::optional<std::string>& SyncPlaybackCMD() const { return syncPlaybackCMD; }
    const std::optional<std::string>& WebRTCSharingUserId() const override { return webRTCSharingUserId; }
    const std::string& VideoPlaybackState() const { return videoPlaybackState; }
    const std::string& ShareType() const { return shareType; }
    // Refreshed only by the poll, so it can trail the room by about updatePropertyDuration.
    // UNDEFINED until the first poll that finds a known state.
    Sessions::SessionState RoomTourState() const override { return roomTourState; }
    bool IsMuteAllSetByHost() const { return isMuteAllSetByHost; }
    const std::optional<std::string>& CurrentRoomSessionId() const { return currentRoomSessionId; }
    int MotionComfortLevel() const { return motionComfortLevel; }
    bool IsHostStreamPaused() const { return isHostStreamPaused; }
    bool IsHostStreamCameraBatteryLow() const { return isHostStreamCameraBatteryLow; }
    bool IsHostStreamCameraDisconnected() const { return isHostStreamCameraDisconnected; }
    bool IsHostStreamRtmpBitrateLow() const { return isHostStreamRtmpBitrateLow; }
    SuperFreezeRoomProperties* SuperFreezeProperties() const { return superFreeze.get(); }
    bool IsLocalUserPresenting() const;
    // Also true while the room names no session; once it names one, the current session's id must
    // match exactly.
    bool IsInRightPhotonPropertyRoomName() const override;
    float MasterSyncPlaybackTimeMilliseconds() const { return masterSyncPlaybackTimeMilliseconds; }
    // Stopped at wake because a required service was missing.
    bool IsInert() const { return inert; }

    // ---- writers (only while in a room) ----
    void SetCurrentRoomProperty(std::string_view key, Room::RoomValue value, bool webForward);
    void ShowSessionAsset(const std::string& assetId) override;
    // False before Awake has run and on an inert component.
    bool HasSuperFreezeProperties() const override { return superFreeze != nullptr; }
    // Ready is also the answer when there is no super freeze part; HasSuperFreezeProperties tells
    // the two cases apart.
    Core::SuperFreeze::SuperFreezeStatus SuperFreezeState() const override {
        return superFreeze ? superFreeze->State() : Core::SuperFreeze::SuperFreezeStatus::Ready;
    }
    // Presents on this device only and tells the room nothing. A blank id stops the presentation.
    void ShowSessionAssetLocal(const std::string& assetId);
    void SetVideoPlaybackCommand(const std::string& command) override;
    // Takes milliseconds and writes seconds.
    void SetSyncedPlaybackTime(float milliseconds) override;
    void setShareCamFeedID(const std::string& peerId) override;
    void ClearVideoMasterUserId() override;

    // ---- readers ----
    void OnRoomPropertiesUpdate(const Room::RoomValueMap& changes);
    // Can be called outside the timer: it checks for itself that the component is active and in a
    // room.
    void UpdateRoomProperties();

    // The room client the writers and the poll use; null outside a room.
    Room::RoomClient* Client() const;
    std::string LocalActorText() const override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The map may be a set of changes or all properties; only the pause flag and the timestamp are
    // read from it, and each has a default.
    void HandleAsset(const std::optional<std::string>& assetId, const Room::RoomValueMap& properties);
    void HandleSharedStream(const std::optional<std::string>& userId);
    void ApplyMuteAll(bool flag);
    void SendSyncCommand(const std::string& command);
    void SendSyncTime(float milliseconds);
    // Must run before the session check, which compares the id stored here.
    void ApplySessionId(const Room::RoomValue& value);

    // Both services are looked up once in Awake and not owned, so they have to outlive this
    // component.
    Presenting::IPresentingService* presentingService = nullptr;
    Sessions::ISessionService* sessionService = nullptr;
    // Set in Awake and not cleared afterwards.
    bool inert = false;

    std::optional<std::string> presentingUserId;
    // Doubles as the guard against presenting the same asset twice, so whatever presents an asset
    // for the room must update it.
    std::optional<std::string> presentedAssetId;
    std::optional<std::string> syncPlaybackCMD;
    // Null when nobody shares; compared before each start or stop of a stream.
    std::optional<std::string> webRTCSharingUserId;
    std::string videoPlaybackState;
    std::string shareType;
    Sessions::SessionState roomTourState = Sessions::SessionState::UNDEFINED;
    bool isMuteAllSetByHost = false;
    // Null and blank both mean that the room names no session.
    std::optional<std::string> currentRoomSessionId = std::string();
    int motionComfortLevel = 0;
    bool isHostStreamPaused = false;
    bool isHostStreamCameraBatteryLow = false;
    bool isHostStreamCameraDisconnected = false;
    bool isHostStreamRtmpBitrateLow = false;
    std::unique_ptr<SuperFreezeRoomProperties> superFreeze;
    // Last time received from the room, converted from its seconds; not advanced between updates.
    float masterSyncPlaybackTimeMilliseconds = 0;
    // Seconds in a room since the last poll; Update sets it back to 0 after each poll.
    float timeSinceLastPoll = 0;
    // Engine time in seconds, taken in Awake.
    double enteredRoomTime = 0;
    // Stays unconnected until Update first finds the manager; Update tests it so that the handler
    // is added only once.
    Engine::Connection eventSubscription;
};

} // namespace Corvane::Photon
