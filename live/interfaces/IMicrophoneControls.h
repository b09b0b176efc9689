#pragma once
// The session's microphone controls (HUDMicrophoneControls) as the room's
// mute-all and the conference reach them. Found through
// Sessions::InstanceLocator<IMicrophoneControls>, null while none is in the
// scene. Main thread only.
namespace Room {
class Player;
}

namespace Corvane::WebRTC {

class IMicrophoneControls {
public:
    virtual ~IMicrophoneControls() = default;
    // IsMuted: the local microphone's state, re-applied to every new call.
    virtual bool IsMuted() const = 0;
    // The IsMuted setter (the host's mute-all sets true through it).
    virtual void SetMuted(bool muted) = 0;
    // Another headset's reported mute state ("isMuted" of its sync event).
    virtual void SetMute(bool muted, const Room::Player& member) = 0;
};

} // namespace Corvane::WebRTC
