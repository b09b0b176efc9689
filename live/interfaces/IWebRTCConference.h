#pragma once
// The session scene's media conference (CorvaneWebRTCConference), as the
// session watchdog drives it. Found through
// Sessions::InstanceLocator<IWebRTCConference>, null while the session scene
// is not loaded. Main thread only.
#include "platform/engine/tasks/Task.h"

namespace Corvane::WebRTC {

class IWebRTCConference {
public:
    virtual ~IWebRTCConference() = default;

    // Listening on the room name; false whenever the room client is not
    // connected to its room.
    virtual bool IsConnected() const = 0;
    // A connect is running.
    virtual bool IsConnecting() const = 0;
    // Rebuilds the call and listens on the room name; true when connected in
    // time. Fails at once while another connect runs.
    virtual Engine::Task<bool> ConnectAsync() = 0;
};

} // namespace Corvane::WebRTC
