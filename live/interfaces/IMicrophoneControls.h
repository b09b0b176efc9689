#pragma once
// The session's microphone controls (HUDMicrophoneControls) as the room's
// mute-all reaches them. Found through Sessions::InstanceLocator<IMicrophoneControls>,
// null while none is in the scene. Main thread only.
namespace Corvane::WebRTC {

class IMicrophoneControls {
public:
    virtual ~IMicrophoneControls() = default;
    // The host muted everybody: the local microphone goes off.
    virtual void SetMuted(bool muted) = 0;
};

} // namespace Corvane::WebRTC
