#pragma once
// The media branches of a peer's pipeline: what it sends (the microphone
// through its processing into Opus, the camera into VP8, with the picture's
// orientation marked on its packets) and what it receives (each incoming
// stream decoded, its audio at the peer's volume into the engine's mix, its
// pictures handed to the observer as I420 frames that hold the decoder's
// buffer).
//
// Threads: the send side is built on the thread that makes the peer; incoming
// streams are built and run on GStreamer's streaming threads.
#include <functional>
#include <memory>
#include <string>

#include "platform/call/GstMediaEngine.h"
#include "platform/call/gst/Handles.h"

namespace Call::Gst {

struct Peer;
class Output;

// The launch fragments that send the microphone and the camera into the pipeline's
// webrtcbin (named "webrtc"). The audio's echo canceller subtracts what the output plays,
// through its probe (a null output has none).
std::string AudioSendBranch(const GstMediaSettings& settings, const MediaConfig& media, const Output* mix,
                            bool muted);
std::string VideoSendBranch(const GstMediaSettings& settings, const MediaConfig& media);

// Sets up the probes of a built send side: the painter's camera and the picture's
// orientation. False when an element the branches name is missing (logged).
bool AttachSendProbes(const std::shared_ptr<Peer>& peer, const GstMediaSettings& settings);

// webrtcbin's "pad-added": an incoming stream, built into the peer's pipeline.
void OnIncomingPad(GstElement*, GstPad* pad, gpointer data);

} // namespace Call::Gst
