#pragma once
// The real media engine: one GStreamer webrtcbin per peer connection,
// standard WebRTC on the wire (bundled SDP offer/answer, Opus and VP8,
// DTLS-SRTP, trickle ICE), so any standards-following peer that speaks the
// signalling protocol can be the other end.
//
// What it sends is captured, processed and encoded once for all its peers:
// one microphone with one echo canceller and noise suppressor into one Opus
// encoder, one camera into one VP8 encoder, each fanned out to every peer,
// which adds only its payloaders and its transport. The first peer that sends
// a stream configures it (processing, picture size and rate); the send mute
// stops the microphone's audio before anything is processed or encoded, and
// silence goes out as discontinuous transmission.
//
// Headless: the microphone and the camera are GStreamer sources and the
// audio output a sink, each chosen by a setting (by default the system's sound
// server or card where a device exists, else a silent test source and a sink
// that only measures level, so tests can tell who is heard). Every peer's
// audio passes its own volume, then one mixer, into the one output; the level
// is measured on the mix. Decoded video arrives as I420 frames that hold the
// decoder's buffer itself, at its strides (no copy until the texture). A peer
// that offers again renegotiates without an ICE restart: GStreamer 1.22's
// webrtcbin cannot restart ICE, so its fresh offer keeps the ICE credentials.
//
// Threads: any thread; reports go to the observers from GStreamer's threads.
// Owned through shared_ptr by the factory that makes its calls; every peer
// connection keeps its engine alive.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/call/IMediaEngine.h"

namespace Call {

// One picture of a camera that draws itself (see GstMediaSettings::PaintVideo): I420 planes
// to fill, each row at its plane's stride.
struct VideoCanvas {
    std::array<std::uint8_t*, 3> Planes{};
    std::array<std::size_t, 3> Strides{};
    int Width = 0;
    int Height = 0;
    // The picture's time since its stream began.
    double Seconds = 0;
};

struct GstMediaSettings {
    // The microphone when there is no capture device, and tests' microphone.
    static constexpr const char* SilentMicrophone = "audiotestsrc is-live=true wave=silence";
    // The output when there is no playback device, and tests' output: it only measures level.
    static constexpr const char* LevelOnlyOutput = "fakesink sync=true async=false";

    // A GStreamer launch fragment producing raw audio (the microphone); empty chooses the
    // sound server's or sound card's capture where a device exists, else SilentMicrophone.
    std::string AudioSource;
    // A launch fragment consuming the mix of every peer's audio (the one output); empty
    // chooses the sound server's or sound card's playback where a device exists, else
    // LevelOnlyOutput.
    std::string AudioSink;
    // A launch fragment producing raw video (the camera); "videotestsrc is-live=true" by default.
    std::string VideoSource = "videotestsrc is-live=true";
    // When set, the camera draws each picture with it instead (at the frame rate, on the
    // camera's streaming thread, once for every peer).
    std::function<void(const VideoCanvas&)> PaintVideo;
    // Clockwise degrees a receiver must turn the camera's picture (a multiple of 90); sent with
    // the picture where the other end takes the orientation extension.
    int VideoRotation = 0;
    int Width = 640;
    int Height = 320;
    int FrameRate = 30;
    // Local addresses ICE may gather candidates on; empty for every interface. Tests pin
    // 127.0.0.1, since libnice otherwise skips loopback when another interface exists.
    std::vector<std::string> IceAddresses;
    // Receive jitter-buffer latency, milliseconds.
    int LatencyMs = 50;
};

// What the automatic choice of microphone and output found on this system.
struct AudioDevices {
    bool PulseCapture = false;
    bool PulsePlayback = false;
    bool AlsaCapture = false;
    bool AlsaPlayback = false;
};
// The microphone and output fragments that empty settings become, given what was found.
std::pair<std::string, std::string> ChooseAudioFragments(const AudioDevices& found);

namespace Gst {
struct EngineCore;
}

class GstMediaEngine final : public IMediaEngine, public std::enable_shared_from_this<GstMediaEngine> {
public:
    // Throws std::runtime_error when GStreamer or one of the elements it needs is missing.
    static std::shared_ptr<GstMediaEngine> Create(GstMediaSettings settings = {});

    std::unique_ptr<IPeerConnection> CreatePeerConnection(const PeerConnectionConfig& config,
                                                          std::shared_ptr<IPeerObserver> observer) override;
    void SetSendMute(bool muted) override;
    void Prepare(const MediaConfig& media) override;
    bool IsSendMuted() const override;
    std::string DefaultVideoDevice() const override { return "Test Camera"; }

    ~GstMediaEngine() override;

    // With the automatic choices made.
    const GstMediaSettings& Settings() const;
    // What reached the audio output since the last call (the mix of every peer's streams),
    // then starts measuring afresh.
    struct OutputLevel {
        double Peak = 0; // 0 to 1
        std::size_t Buffers = 0;
    };
    OutputLevel TakeOutputLevel();

private:
    explicit GstMediaEngine(GstMediaSettings settings);
    // The pipelines, the mix and the peers (platform/call/gst/).
    std::shared_ptr<Gst::EngineCore> core;
};

} // namespace Call
