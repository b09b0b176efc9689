#pragma once
// The media under a call: peer connections with their session descriptions,
// ICE candidates, a text data channel, decoded remote video, per-peer playback
// volume and the local send mute.
//
// The call drives a peer connection from the main thread. The engine reports
// through the peer's observer from any thread it likes (its own media threads,
// or inline from inside a call into the peer); an observer must therefore only
// queue what it is told and return. A peer may report after Close; the call
// ignores such reports. The call owns its peer connections; the engine outlives
// every peer connection it made.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/call/MediaConfig.h"
#include "platform/call/NetworkConfig.h"
#include "platform/call/VideoFrame.h"

namespace Call {

struct SessionDescription {
    enum class Kind { Offer, Answer };
    Kind Type = Kind::Offer;
    std::string Sdp;
};

struct IceCandidate {
    std::string Candidate;
    std::string SdpMid;
    int SdpMLineIndex = 0;
};

enum class PeerState { New, Connecting, Connected, Failed, Closed };

class IPeerObserver {
public:
    virtual ~IPeerObserver() = default;
    virtual void OnLocalDescription(SessionDescription description) = 0;
    virtual void OnLocalCandidate(IceCandidate candidate) = 0;
    virtual void OnStateChanged(PeerState state) = 0;
    virtual void OnText(std::string text, bool reliable) = 0;
    virtual void OnFrame(std::shared_ptr<const VideoFrame> frame) = 0;
};

class IPeerConnection {
public:
    virtual ~IPeerConnection() = default;
    // Answered by OnLocalDescription (an offer), then local candidates. Called again
    // on a connected or failed peer it renegotiates, restarting ICE where the engine can.
    virtual void CreateOffer() = 0;
    // A remote offer is answered by OnLocalDescription (the answer).
    virtual void SetRemoteDescription(const SessionDescription& description) = 0;
    virtual void AddRemoteCandidate(const IceCandidate& candidate) = 0;
    // False when the data channel is not open.
    virtual bool SendText(std::string_view text, bool reliable) = 0;
    // Playback volume of this peer's audio, 0 to 1.
    virtual void SetVolume(double volume) = 0;
    // Ends the peer connection; the remote end sees it close. Idempotent.
    virtual void Close() = 0;
};

struct PeerConnectionConfig {
    MediaConfig Media;
    std::vector<IceServer> IceServers;
};

class IMediaEngine {
public:
    virtual ~IMediaEngine() = default;
    virtual std::unique_ptr<IPeerConnection>
    CreatePeerConnection(const PeerConnectionConfig& config, std::shared_ptr<IPeerObserver> observer) = 0;
    // Silences (or restores) what every peer connection sends from the microphone.
    virtual void SetSendMute(bool muted) = 0;
    virtual bool IsSendMuted() const = 0;
    // Name of the capture device calls use by default; empty when there is none.
    virtual std::string DefaultVideoDevice() const = 0;
    // Builds ahead what every peer connection of this configuration shares (the
    // sound output, the microphone's and camera's encoders), so the frame that
    // makes the first peer does not pay for it. Optional: a peer connection
    // builds what is missing; a failure here is left for it to report.
    virtual void Prepare(const MediaConfig& media) { (void)media; }
};

} // namespace Call
