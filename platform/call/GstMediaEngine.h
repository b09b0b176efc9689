#pragma once
// The real media engine: one GStreamer webrtcbin pipeline per peer connection,
// standard WebRTC on the wire (bundled SDP offer/answer, Opus and VP8,
// DTLS-SRTP, trickle ICE), so any standards-following peer that speaks the
// signalling protocol can be the other end.
//
// Headless: the microphone and the camera are GStreamer sources and the
// audio output a sink, each chosen by a setting (by default a silent test
// source, a test picture and a sink that only measures level, so tests can
// tell who is heard). Decoded video arrives as I420 frames that hold the
// decoder's buffer itself, at its strides (no copy until the texture).
//
// Threads: any thread; reports go to the observers from GStreamer's threads.
// Owned through shared_ptr by the factory that makes its calls; every peer
// connection keeps its engine alive.
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/call/IMediaEngine.h"

namespace Call {

struct GstMediaSettings {
    // A GStreamer launch fragment producing raw audio (the microphone).
    std::string AudioSource = "audiotestsrc is-live=true wave=silence";
    // A launch fragment consuming raw audio of each peer; empty for a sink that only
    // measures level.
    std::string AudioSink;
    // A launch fragment producing raw video (the camera); "videotestsrc is-live=true" by default.
    std::string VideoSource = "videotestsrc is-live=true";
    int Width = 640;
    int Height = 320;
    int FrameRate = 30;
    // Local addresses ICE may gather candidates on; empty for every interface. Tests pin
    // 127.0.0.1, since libnice otherwise skips loopback when another interface exists.
    std::vector<std::string> IceAddresses;
    // Receive jitter-buffer latency, milliseconds.
    int LatencyMs = 50;
};

class GstMediaEngine final : public IMediaEngine, public std::enable_shared_from_this<GstMediaEngine> {
public:
    // Throws std::runtime_error when GStreamer or one of the elements it needs is missing.
    static std::shared_ptr<GstMediaEngine> Create(GstMediaSettings settings = {});

    std::unique_ptr<IPeerConnection> CreatePeerConnection(const PeerConnectionConfig& config,
                                                          std::shared_ptr<IPeerObserver> observer) override;
    void SetSendMute(bool muted) override;
    bool IsSendMuted() const override { return muted; }
    std::string DefaultVideoDevice() const override { return "Test Camera"; }

    const GstMediaSettings& Settings() const { return settings; }
    // What reached the audio output since the last call (every peer's streams), then
    // starts measuring afresh.
    struct OutputLevel {
        double Peak = 0; // 0 to 1
        std::size_t Buffers = 0;
    };
    OutputLevel TakeOutputLevel();

    struct Peer;
    // Called by peers with each output buffer's peak.
    void ReportPeak(double peak);

private:
    explicit GstMediaEngine(GstMediaSettings settings) : settings(std::move(settings)) {}
    GstMediaSettings settings;
    mutable std::mutex mutex;
    std::vector<std::weak_ptr<Peer>> peers;
    std::atomic<bool> muted{false};
    OutputLevel output;
};

} // namespace Call
