#pragma once
// A call: in conference mode it listens in a room through its signalling
// network and keeps one peer connection with every other listener there.
//
// Threads: main thread only. Nothing is raised on its own: Update pumps the
// network and the peer connections and raises CallEvent for everything that
// happened since the last Update, in order, on the calling thread. Owned by
// whoever asked the factory for it; Dispose (or destruction) ends every peer
// connection and the signalling network.
#include <memory>
#include <string>
#include <string_view>

#include "platform/call/ConnectionId.h"
#include "platform/call/MediaConfig.h"
#include "platform/call/VideoFrame.h"
#include "platform/engine/base/Event.h"

namespace Call {

enum class CallEventType {
    Invalid,
    // Listening in the room: the call now accepts the room's members.
    WaitForIncomingCall,
    ListeningFailed,
    ConnectionFailed,
    // A peer connection is up.
    CallAccepted,
    // A peer connection that was up has ended.
    CallEnded,
    FrameUpdate,
    Message,
    ConfigurationComplete,
    ConfigurationFailed,
};

const char* ToString(CallEventType type);

struct CallEventArgs {
    CallEventType Type = CallEventType::Invalid;
    Call::ConnectionId ConnectionId;
    // Message: the text; failures: why.
    std::string Text;
    bool Reliable = true;
    // FrameUpdate only.
    std::shared_ptr<const VideoFrame> Frame;
    // FrameUpdate: a frame of the local camera rather than of a peer.
    bool IsLocalFrame = false;
};

class ICall {
public:
    virtual ~ICall() = default;

    // The call keeps its own copy.
    virtual void Configure(const MediaConfig& config) = 0;
    virtual void Listen(const std::string& address) = 0;
    virtual void Update() = 0;
    virtual void SetLocalFrameEvents(bool enabled) = 0;
    virtual bool LocalFrameEvents() const = 0;
    // Sends text on the data channel of one peer connection (every one for the invalid id).
    virtual bool Send(std::string_view text, bool reliable, ConnectionId id) = 0;
    // Playback volume of one peer, 0 to 1; kept for a peer that is not up yet.
    virtual void SetVolume(double volume, ConnectionId id) = 0;
    virtual void SetMute(bool muted) = 0;
    virtual bool IsMute() const = 0;
    virtual void Dispose() = 0;

    Engine::Event<const CallEventArgs&> CallEvent;
};

} // namespace Call
