#pragma once
// The session's reading and writing of the shared room properties: the part
// of the room client's property reader (PhotonRoomProperties) that the other
// subsystems need. The reader implements it; the values are the last ones it
// applied, and the writers do nothing outside a room.
#include <string>

#include "app/interfaces/SessionState.h"

namespace Corvane::Photon {

class IPhotonRoomProperties {
public:
    virtual ~IPhotonRoomProperties() = default;

    // The room's "tourState" as a state (TryParseSessionState); UNDEFINED
    // when the room has none or it does not parse.
    virtual Sessions::SessionState RoomTourState() const = 0;

    // The presented video's playback command ("Play", "Pause", "FastForward",
    // "Rewind") for every participant, with "assetPaused" set to whether it
    // is "Pause".
    virtual void SetVideoPlaybackCommand(const std::string& command) = 0;
    // The presenter's playhead, given in milliseconds, stored in seconds.
    virtual void SetSyncedPlaybackTime(float milliseconds) = 0;
};

} // namespace Corvane::Photon
