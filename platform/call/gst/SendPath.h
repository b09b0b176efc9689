#pragma once
// The engine's one pipeline and what it sends: the microphone through its
// processing into one Opus encoder, the camera into one VP8 encoder, each
// encoded stream fanned out by a tee to every peer's bin (a payloader and a
// webrtcbin), which joins this pipeline. So a new peer adds a payloader and a
// transport, never an encoder, and one echo canceller serves every peer.
//
// Each branch is built when the first peer that sends it arrives, with that
// peer's media configuration (processing, picture size and rate); later peers
// share it as it is. The send mute drops the microphone's audio before its
// processing, so a muted microphone is neither processed nor encoded; a silent
// one passes its silence on only now and then (SilenceGate), which the encoder
// sends as discontinuous transmission.
//
// Threads: any thread (one lock). Owned by the engine's core, which stops it
// after every peer has left it.
#include <mutex>
#include <string>

#include "platform/call/GstMediaEngine.h"
#include "platform/call/gst/Handles.h"

namespace Call::Gst {

class Output;

// The microphone's digital silence (a gap, or every sample zero) is not worth
// processing: a silent buffer goes on only once every Every of stream time, so
// the stream stays known to every peer while the echo canceller, the noise
// suppressor and the encoder sleep. Any sound passes at once, and so does the
// first silence after it. One streaming thread calls Pass; a plain value.
class SilenceGate {
public:
    static constexpr GstClockTime Every = 400 * GST_MSECOND;
    // Whether buffer goes on.
    bool Pass(GstBuffer* buffer);

private:
    GstClockTime lastPassed = GST_CLOCK_TIME_NONE;
};

class SendPath {
public:
    SendPath() = default;
    ~SendPath();
    SendPath(const SendPath&) = delete;
    SendPath& operator=(const SendPath&) = delete;

    // The pipeline peers join, playing; made on first use. Null when it cannot start (logged).
    GstElement* Pipeline();
    // The tee of the encoded microphone or camera, its branch built and started on first use;
    // throws std::runtime_error when it cannot be (a later call tries again).
    GstElement* AudioTee(const GstMediaSettings& settings, const MediaConfig& media, const Output* mix);
    GstElement* VideoTee(const GstMediaSettings& settings, const MediaConfig& media);
    void SetMute(bool muted);

private:
    // Under the lock.
    GstElement* StartedPipeline();
    // Builds a branch of a launch fragment that ends in a tee named "tee" into the playing
    // pipeline, and returns the tee; throws std::runtime_error (the engine's message) when it
    // cannot.
    Element AddBranch(const std::string& launch);

    std::mutex mutex;
    Element pipeline;
    Element audioTee;
    Element valve; // the send mute
    bool muted = false;
    Element videoTee;
};

} // namespace Call::Gst
