#pragma once
// The mute icon on an avatar's name tag (MuteIcon), as the participant list
// sets a web participant's reported state on it. Main thread only; owned by
// the avatar's rig.
namespace Corvane::WebRTC {

class IMuteIcon {
public:
    virtual ~IMuteIcon() = default;
    virtual bool IsWebRTCMuted() const = 0;
    virtual void SetIsWebRTCMuted(bool muted) = 0;
};

} // namespace Corvane::WebRTC
