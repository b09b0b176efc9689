#pragma once
// What every part of the GStreamer engine shares: the caps of the streams on
// the wire and of the mix, the engine's warning line, and the bus handler of
// its pipelines. Any thread.
#include <gst/gst.h>
#include <string>

namespace Call::Gst {

// Opus names its two channels on the wire whatever it carries, or a standard peer refuses it.
constexpr const char* AudioCaps =
    "application/x-rtp,media=audio,encoding-name=OPUS,clock-rate=48000,payload=111,encoding-params=(string)2";
// The picture's orientation travels in an RTP header extension (coordination of video
// orientation), offered with the id below; its byte holds the clockwise quarter turns.
constexpr const char* OrientationUri = "urn:3gpp:video-orientation";
constexpr const char* VideoCaps =
    "application/x-rtp,media=video,encoding-name=VP8,clock-rate=90000,payload=96,"
    "extmap-3=urn:3gpp:video-orientation";
// What every incoming stream is turned into before it joins the mix.
constexpr const char* MixCaps = "audio/x-raw,format=F32LE,rate=48000,channels=2,layout=interleaved";

void LogWarning(const std::string& text);
void LogError(const std::string& text);

// Nothing runs a bus watch: errors of the pipeline are logged as they are posted and every
// message dropped, so the bus never fills up.
void DropBusMessages(GstElement* pipeline);

// Whether this GStreamer has the element.
bool HasElement(const char* name);

} // namespace Call::Gst
