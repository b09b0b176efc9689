#pragma once
// The conference's call (CorvaneWebRTCConference) as the session's audio
// parts reach it: the playback volume of every peer, and the local
// microphone. Found through Sessions::InstanceLocator<IConferenceAudio>, null
// while the session scene is not loaded. Main thread only.
namespace Corvane::WebRTC {

class IConferenceAudio {
public:
    virtual ~IConferenceAudio() = default;
    // Every known peer's playback volume, 0 to 1.
    virtual void SetCallVolume(float volume) = 0;
    // Mutes or unmutes what the call sends from the microphone; nothing without a call.
    virtual void toggleMute(bool muted) = 0;
};

} // namespace Corvane::WebRTC
