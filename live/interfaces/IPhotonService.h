#pragma once
// The room client of a session (implemented by the session scene's
// PhotonManager): connects to the room service, joins the room named by the
// current session's id and keeps track of being in it.
//
// The session services find the instance through
// Sessions::InstanceLocator<IPhotonService>, null while the session scene is
// not loaded. Main thread only; the tasks resume on the main thread.
#include <cstdint>

#include "platform/engine/tasks/Task.h"
#include "platform/room/RoomClient.h"
#include "platform/room/RoomValue.h"

namespace Corvane::Photon {

class IPhotonRoomProperties;

class IPhotonService {
public:
    virtual ~IPhotonService() = default;

    // The room-property reader of the scene; null when there is none. An
    // implementation may return its concrete reader type (covariant return).
    virtual IPhotonRoomProperties* RoomProperties() const = 0;
    // A connect or reconnect try is running.
    virtual bool IsConnecting() const = 0;
    // Connected and ready, in a room, and the room's name is the id of the
    // current session.
    virtual bool IsConnected() const = 0;
    // Connect and join; true when in the session's room at the end.
    virtual Engine::Task<bool> ConnectAsync() = 0;
    // Rejoin after a loss; true when in the session's room at the end.
    virtual Engine::Task<bool> ReconnectAsync() = 0;
    virtual void Disconnect() = 0;

    // The room-service client's own state, whatever room it is in: connected
    // to a server, and inside some room. The tour-state rule of the session
    // service reads these, not IsConnected.
    virtual bool IsConnectedToServer() const = 0;
    virtual bool InRoom() const = 0;

    // Raises a room event with the code and content; false when it cannot be
    // sent (no room).
    virtual bool RaiseEvent(std::uint8_t eventCode, const Room::RoomValue& content,
                            const Room::RaiseEventOptions& options) = 0;
};

} // namespace Corvane::Photon
