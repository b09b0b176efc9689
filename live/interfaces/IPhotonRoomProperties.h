#pragma once
// The session's reading of the shared room properties: the part of the room
// client's property reader (PhotonRoomProperties) that the session service
// needs. The reader implements it; the values are the last ones it applied.
#include "app/interfaces/SessionState.h"

namespace Corvane::Photon {

class IPhotonRoomProperties {
public:
    virtual ~IPhotonRoomProperties() = default;

    // The room's "tourState" as a state (TryParseSessionState); UNDEFINED
    // when the room has none or it does not parse.
    virtual Sessions::SessionState RoomTourState() const = 0;
};

} // namespace Corvane::Photon
