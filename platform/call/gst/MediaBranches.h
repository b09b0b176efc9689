#pragma once
// The media branches: what the engine sends (the microphone through its
// processing into Opus, the camera into VP8, once for every peer), what each
// peer adds to it (a payloader per stream, with the picture's orientation
// marked on its packets) and what a peer receives (each incoming stream
// decoded, its audio at the peer's volume into the engine's mix, its pictures
// handed to the observer as I420 frames that hold the decoder's buffer).
//
// Threads: the send side is built on the thread that makes a peer; incoming
// streams are built and run on GStreamer's streaming threads.
#include <functional>
#include <memory>
#include <string>

#include "platform/call/GstMediaEngine.h"
#include "platform/call/gst/Handles.h"

namespace Call::Gst {

struct Peer;
class Output;

// The launch fragments of the engine's send branches: the microphone through its processing
// into Opus, the camera into VP8, each ending in a tee named "tee" that feeds every peer. The
// audio's echo canceller subtracts what the output plays, through its probe (a null output has
// none); its valve "sendvalve" is the send mute.
std::string AudioBranch(const GstMediaSettings& settings, const MediaConfig& media, const Output* mix,
                        bool muted);
std::string VideoBranch(const GstMediaSettings& settings, const MediaConfig& media);
// Has the painter draw each picture of the video branch's camera. False when the branch has
// no canvas (logged).
bool AttachCanvas(GstElement* branch, const std::function<void(const VideoCanvas&)>& paint);

// The launch fragment of a peer's bin: its webrtcbin ("webrtc") and, for each stream it sends,
// a queue (the feed a tee pushes into: "audiofeed", "videofeed") and the payloader.
std::string PeerBranches(const GstMediaSettings& settings, const MediaConfig& media);
// A ghost pad of the peer's bin onto its feed's queue, for a tee to link to; null (logged)
// without that queue.
Pad MakeFeed(GstElement* bin, const char* queue, const char* name);
// Marks the picture's orientation on the peer's outgoing video. False when its payloader is
// missing (logged).
bool AttachOrientation(const std::shared_ptr<Peer>& peer);

// webrtcbin's "pad-added": an incoming stream, built into the peer's pipeline.
void OnIncomingPad(GstElement*, GstPad* pad, gpointer data);

} // namespace Call::Gst
