#pragma once
// The reading and writing of the shared room properties that other subsystems
// need: the part of the room client's property reader (PhotonRoomProperties)
// that the session and presenting services use. The reader implements it; the
// values are the last ones it applied. Main thread only.
#include <optional>
#include <string>

#include "app/interfaces/SessionState.h"
#include "data/superfreeze/SuperFreezeStatus.h"

namespace Corvane::Photon {

class IPhotonRoomProperties {
public:
    virtual ~IPhotonRoomProperties() = default;

    // The room's "tourState" as a state (TryParseSessionState); UNDEFINED
    // when the room has none or it does not parse.
    virtual Sessions::SessionState RoomTourState() const = 0;

    // ---- presentation ----
    // "playSessionAssetID"; none when blank.
    virtual const std::optional<std::string>& PresentedAssetId() const = 0;
    // "sharePeerId"; none when blank, "-1" or "0".
    virtual const std::optional<std::string>& WebRTCSharingUserId() const = 0;
    // "playbackMasterId"; none when blank, "-1" or "0".
    virtual const std::optional<std::string>& PresentingUserId() const = 0;
    // The local player's actor number as decimal text.
    virtual std::string LocalActorText() const = 0;
    // The room's "sessionId" is blank or names the current session.
    virtual bool IsInRightPhotonPropertyRoomName() const = 0;

    // Writes (each skipped outside a room). Writes "playSessionAssetID"
    // (web-forwarded), applies it here at once, then names the local player
    // in "playbackMasterId".
    virtual void ShowSessionAsset(const std::string& assetId) = 0;
    // "sharePeerId".
    virtual void setShareCamFeedID(const std::string& peerId) = 0;
    // "playbackMasterId" = "".
    virtual void ClearVideoMasterUserId() = 0;
    // The presented video's playback command ("Play", "Pause", "FastForward",
    // "Rewind") for every participant, with "assetPaused" set to whether it
    // is "Pause".
    virtual void SetVideoPlaybackCommand(const std::string& command) = 0;
    // The presenter's playhead, given in milliseconds, stored in seconds.
    virtual void SetSyncedPlaybackTime(float milliseconds) = 0;

    // ---- super freeze ----
    // The reader of the room's super-freeze properties exists.
    virtual bool HasSuperFreezeProperties() const = 0;
    // The room's "superFreezeState"; Ready without a reader.
    virtual Core::SuperFreeze::SuperFreezeStatus SuperFreezeState() const = 0;
};

} // namespace Corvane::Photon
