#pragma once
// The session scene's media conference (CorvaneWebRTCConference), as the
// session watchdog drives it and the presentation windows watch it. Found through
// Sessions::InstanceLocator<IWebRTCConference>, null while the session scene
// is not loaded. Main thread only.
#include "platform/call/ConnectionId.h"
#include "platform/call/FrameProcessor.h"
#include "platform/engine/base/Event.h"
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

    // The current session lets its guests work with session assets (seek a
    // presented video); false without a current session.
    virtual bool HasAccessToSessionAssets() const = 0;
    // Raised with every decoded video frame of a peer (OnUpdateFrame): the
    // connection it came from and the frame with its size and rotation.
    virtual Engine::Event<Call::ConnectionId, const Call::ProcessedFrame&>& UpdateFrameEvent() = 0;
};

} // namespace Corvane::WebRTC
