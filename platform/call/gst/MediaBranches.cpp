#include "platform/call/gst/MediaBranches.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fmt/format.h>
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/rtp/gstrtpbuffer.h>
#include <gst/video/video.h>
#include <utility>

#include "platform/call/gst/Common.h"
#include "platform/call/gst/EngineCore.h"
#include "platform/call/gst/Output.h"
#include "platform/call/gst/Peer.h"

namespace Call::Gst {

namespace {

// An element of a pipeline the engine built by name, or null (logged).
Element Named(GstElement* bin, const char* name) {
    Element found(gst_bin_get_by_name(GST_BIN(bin), name));
    if (!found)
        LogWarning(fmt::format("The media engine could not find its element {}.", name));
    return found;
}

// The incoming picture's packets, before they are depacketised: the sender's orientation.
GstPadProbeReturn OnIncomingVideo(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto self = Peer::Lock(data);
    const int id = self ? self->orientationId.load() : 0;
    if (id == 0)
        return GST_PAD_PROBE_OK;
    auto read = [&](GstBuffer* buffer) {
        GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
        if (!gst_rtp_buffer_map(buffer, GST_MAP_READ, &rtp))
            return;
        gpointer value = nullptr;
        guint size = 0;
        guint8 appBits = 0;
        if ((gst_rtp_buffer_get_extension_onebyte_header(&rtp, static_cast<guint8>(id), 0, &value, &size) ||
             gst_rtp_buffer_get_extension_twobytes_header(&rtp, &appBits, static_cast<guint8>(id), 0, &value,
                                                          &size)) &&
            size >= 1)
            self->rotation = (static_cast<const guint8*>(value)[0] & 3) * 90; // the flip bit is not kept
        gst_rtp_buffer_unmap(&rtp);
    };
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
        GstBufferList* list = GST_PAD_PROBE_INFO_BUFFER_LIST(info);
        for (guint i = 0; i < gst_buffer_list_length(list); ++i)
            read(gst_buffer_list_get(list, i));
    } else if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
        read(GST_PAD_PROBE_INFO_BUFFER(info));
    }
    return GST_PAD_PROBE_OK;
}

// The outgoing picture's packets (the payloader pushes them as lists): the last one of each
// frame says how to turn it.
GstPadProbeReturn OnOutgoingVideo(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto self = Peer::Lock(data);
    const int id = self ? self->orientationId.load() : 0;
    if (id < 1 || id > 14)
        return GST_PAD_PROBE_OK;
    const auto quarterTurns = static_cast<guint8>((self->sendRotation / 90) & 3);
    auto mark = [&](GstBuffer* buffer) {
        GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
        if (!gst_rtp_buffer_map(buffer, GST_MAP_READWRITE, &rtp))
            return;
        if (gst_rtp_buffer_get_marker(&rtp))
            gst_rtp_buffer_add_extension_onebyte_header(&rtp, static_cast<guint8>(id), &quarterTurns, 1);
        gst_rtp_buffer_unmap(&rtp);
    };
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
        GstBufferList* list = gst_buffer_list_make_writable(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
        GST_PAD_PROBE_INFO_DATA(info) = list;
        for (guint i = 0; i < gst_buffer_list_length(list); ++i)
            mark(gst_buffer_list_get_writable(list, i));
    } else if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
        GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
        GST_PAD_PROBE_INFO_DATA(info) = buffer;
        mark(buffer);
    }
    return GST_PAD_PROBE_OK;
}

// Each picture of a camera that draws itself, drawn into the source's own buffer.
using Painter = std::function<void(const VideoCanvas&)>;
void FreePainter(gpointer data) {
    delete static_cast<Painter*>(data);
}
GstPadProbeReturn OnCanvas(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
    Caps caps(gst_pad_get_current_caps(pad));
    GstVideoInfo video;
    const bool known = caps && gst_video_info_from_caps(&video, caps.get()) &&
                       GST_VIDEO_INFO_FORMAT(&video) == GST_VIDEO_FORMAT_I420;
    if (!known)
        return GST_PAD_PROBE_OK;
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &video, buffer, GST_MAP_WRITE))
        return GST_PAD_PROBE_OK;
    VideoCanvas canvas;
    for (guint p = 0; p < 3; ++p) {
        canvas.Planes[p] = static_cast<std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, p));
        canvas.Strides[p] = static_cast<std::size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, p));
    }
    canvas.Width = GST_VIDEO_INFO_WIDTH(&video);
    canvas.Height = GST_VIDEO_INFO_HEIGHT(&video);
    if (GST_BUFFER_PTS_IS_VALID(buffer))
        canvas.Seconds = static_cast<double>(GST_BUFFER_PTS(buffer)) / GST_SECOND;
    (*static_cast<Painter*>(data))(canvas);
    gst_video_frame_unmap(&frame);
    return GST_PAD_PROBE_OK;
}

// A decoded buffer of this peer, at its volume, into its input of the mix. Only the buffer's
// description is copied (its memory is shared); the mix stamps it on arrival, since this
// pipeline's clock times mean nothing there.
GstFlowReturn OnHeard(GstAppSink* sink, gpointer data) {
    Sample sample(gst_app_sink_pull_sample(sink));
    if (!sample)
        return GST_FLOW_OK;
    GstBuffer* buffer = gst_buffer_copy(gst_sample_get_buffer(sample.get()));
    sample.reset();
    GST_BUFFER_PTS(buffer) = GST_CLOCK_TIME_NONE;
    GST_BUFFER_DTS(buffer) = GST_CLOCK_TIME_NONE;
    gst_app_src_push_buffer(GST_APP_SRC(data), buffer); // takes the buffer
    return GST_FLOW_OK;
}

// No copy here: the frame holds the decoder's buffer itself, mapped, until the main thread
// has copied it into the texture (or a newer frame replaced it).
struct MappedSample {
    Sample sample;
    GstVideoFrame frame{};
    ~MappedSample() {
        if (sample)
            gst_video_frame_unmap(&frame);
    }
};

GstFlowReturn OnSample(GstAppSink* sink, gpointer data) {
    Sample sample(gst_app_sink_pull_sample(sink));
    if (!sample)
        return GST_FLOW_OK;
    auto self = Peer::Lock(data);
    GstVideoInfo info;
    if (!self || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample.get())) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_I420)
        return GST_FLOW_OK;
    auto mapped = std::make_shared<MappedSample>();
    if (!gst_video_frame_map(&mapped->frame, &info, gst_sample_get_buffer(sample.get()), GST_MAP_READ))
        return GST_FLOW_OK;
    mapped->sample = std::move(sample);
    auto out = std::make_shared<VideoFrame>();
    out->Width = GST_VIDEO_INFO_WIDTH(&info);
    out->Height = GST_VIDEO_INFO_HEIGHT(&info);
    out->Rotation = self->rotation.load();
    out->Format = FramePixelFormat::I420p;
    for (guint p = 0; p < 3; ++p)
        out->Planes[p] = {static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, p)),
                          static_cast<std::size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, p))};
    out->Storage = std::move(mapped);
    self->observer->OnFrame(std::move(out));
    return GST_FLOW_OK;
}

// An incoming audio stream's bin: this peer's volume, then the engine's one mix. False when
// the bin is not to be played: the peer closed meanwhile, or an element is missing (logged,
// and the peer fails).
bool WireIncomingAudio(const std::shared_ptr<Peer>& self, GstElement* bin, Output* mix) {
    Element playback = Named(bin, "playback");
    if (!playback) {
        self->SetState(PeerState::Failed);
        return false;
    }
    Element into = mix ? mix->Join() : nullptr;
    if (into) {
        Element heard = Named(bin, "heard");
        if (!heard) {
            mix->Leave(std::move(into));
            self->SetState(PeerState::Failed);
            return false;
        }
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = OnHeard;
        gst_app_sink_set_callbacks(GST_APP_SINK(heard.get()), &callbacks, gst_object_ref(into.get()),
                                   gst_object_unref);
    }
    {
        std::lock_guard lock(self->mutex);
        if (!self->closed) {
            g_object_set(playback.get(), "volume", self->volume, nullptr);
            self->volumes.push_back(std::move(playback));
            if (into)
                self->mixInputs.push_back(std::move(into));
            return true;
        }
    }
    // Closed meanwhile: Close has taken what it ends already.
    if (into)
        mix->Leave(std::move(into));
    return false;
}

bool WireIncomingVideo(const std::shared_ptr<Peer>& self, GstPad* pad, GstElement* bin) {
    Element frames = Named(bin, "frames");
    if (!frames) {
        self->SetState(PeerState::Failed);
        return false;
    }
    gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                      OnIncomingVideo, self->NewWeak(), Peer::FreeWeakNotify);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = OnSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(frames.get()), &callbacks, self->NewWeak(), Peer::FreeWeakNotify);
    return true;
}

} // namespace

std::string AudioBranch(const GstMediaSettings& settings, const MediaConfig& media, const Output* mix,
                        bool muted) {
    std::string processing;
    if (media.EchoCancellation.value_or(false) || media.NoiseSuppression.value_or(false)) {
        if (HasElement("webrtcdsp")) {
            // Without the output's probe the canceller has nothing to subtract, and fails.
            const std::string probe = mix ? mix->EchoProbe() : std::string();
            const bool echo = media.EchoCancellation.value_or(false) && !probe.empty();
            if (media.EchoCancellation.value_or(false) && !echo)
                LogWarning("Echo cancellation needs the audio output's echo probe; ignored.");
            processing = fmt::format("webrtcdsp {}echo-cancel={} noise-suppression={} ! ",
                                     echo ? "probe=" + probe + " " : std::string(), echo,
                                     media.NoiseSuppression.value_or(false));
        } else {
            LogWarning("Echo cancellation and noise suppression are not available; ignored.");
        }
    }
    // Muted, the microphone's audio stops at the valve: nothing is processed or encoded (its
    // stream's description still passes, so every peer can be offered it). Silence is sent as
    // discontinuous transmission: a packet now and then instead of fifty a second.
    return fmt::format(
        "{} ! valve name=sendvalve drop={} drop-mode=forward-sticky-events ! audioconvert ! "
        "audioresample ! {}audioconvert ! opusenc dtx=true ! tee name=tee allow-not-linked=true",
        settings.AudioSource, muted, processing);
}

std::string VideoBranch(const GstMediaSettings& settings, const MediaConfig& media) {
    const int width = media.IdealWidth.value_or(settings.Width);
    const int height = media.IdealHeight.value_or(settings.Height);
    const int rate = media.IdealFrameRate.value_or(settings.FrameRate);
    // Left to itself the encoder aims at 256 kbit/s, whatever the picture: blocks all over a
    // large one.
    const long long bitrate =
        1000LL * media.VideoBitrateKbps.value_or(DefaultVideoBitrateKbps(width, height, rate));
    // Slower settings of the encoder fall behind real time on this kind of machine.
    return fmt::format("{} ! video/x-raw,width={},height={},framerate={}/1 ! videoconvert ! queue ! "
                       "vp8enc deadline=1 cpu-used=8 keyframe-max-dist=60 target-bitrate={} ! tee name=tee "
                       "allow-not-linked=true",
                       settings.PaintVideo ? "videotestsrc is-live=true pattern=black ! "
                                             "video/x-raw,format=I420 ! identity name=canvas"
                                           : settings.VideoSource,
                       width, height, rate, std::clamp(bitrate, 1000LL, 2147483647LL));
}

bool AttachCanvas(GstElement* branch, const std::function<void(const VideoCanvas&)>& paint) {
    Element canvas = Named(branch, "canvas");
    Pad out(canvas ? gst_element_get_static_pad(canvas.get(), "src") : nullptr);
    if (!out)
        return false;
    gst_pad_add_probe(out.get(), GST_PAD_PROBE_TYPE_BUFFER, OnCanvas, new Painter(paint), FreePainter);
    return true;
}

std::string PeerBranches(const GstMediaSettings& settings, const MediaConfig& media) {
    // A feed drops its oldest data rather than hold up the tee: webrtcbin holds what it is
    // given until the peer has negotiated, and the other peers must not wait for that.
    constexpr const char* feed =
        "leaky=downstream max-size-buffers=0 max-size-bytes=0 max-size-time=250000000";
    std::string launch =
        fmt::format("webrtcbin name=webrtc bundle-policy=max-bundle latency={} ", settings.LatencyMs);
    if (media.Audio)
        launch += fmt::format("queue name=audiofeed {} ! rtpopuspay pt=111 dtx=true ! {} ! webrtc. ", feed,
                              AudioCaps);
    if (media.Video)
        launch += fmt::format("queue name=videofeed {} ! rtpvp8pay name=videopay pt=96 ! {} ! webrtc. ", feed,
                              VideoCaps);
    return launch;
}

Pad MakeFeed(GstElement* bin, const char* queue, const char* name) {
    Element element = Named(bin, queue);
    Pad target(element ? gst_element_get_static_pad(element.get(), "sink") : nullptr);
    if (!target)
        return nullptr;
    GstPad* ghost = gst_ghost_pad_new(name, target.get());
    if (!ghost || !gst_element_add_pad(bin, ghost)) // takes the ghost's floating reference
        return nullptr;
    return Retain(ghost);
}

bool AttachOrientation(const std::shared_ptr<Peer>& peer) {
    // Nothing is sent for an upright picture: without the extension a receiver takes it so.
    if (!peer->media.Video || peer->sendRotation == 0)
        return true;
    Element pay = Named(peer->bin.get(), "videopay");
    Pad out(pay ? gst_element_get_static_pad(pay.get(), "src") : nullptr);
    if (!out)
        return false;
    gst_pad_add_probe(out.get(), GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                      OnOutgoingVideo, peer->NewWeak(), Peer::FreeWeakNotify);
    return true;
}

// An incoming stream: its decoder and output, built here on the streaming thread into the
// peer's bin.
void OnIncomingPad(GstElement*, GstPad* pad, gpointer data) {
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC)
        return; // request sink pads are reported too
    auto self = Peer::Lock(data);
    if (!self)
        return;
    Caps caps(gst_pad_get_current_caps(pad));
    if (!caps)
        caps.reset(gst_pad_query_caps(pad, nullptr));
    const char* kind = caps && !gst_caps_is_empty(caps.get())
                           ? gst_structure_get_string(gst_caps_get_structure(caps.get(), 0), "media")
                           : nullptr;
    const bool audio = kind && std::strcmp(kind, "audio") == 0;
    const bool video = kind && std::strcmp(kind, "video") == 0;
    caps.reset();
    if (!audio && !video)
        return;
    auto engine = self->engine.lock();
    if (!engine)
        return;
    std::string description;
    Output* mix = audio ? engine->MixedOutput() : nullptr;
    if (audio) {
        description =
            fmt::format("queue ! rtpopusdepay ! opusdec ! audioconvert ! audioresample ! "
                        "volume name=playback ! audioconvert ! audioresample ! {} ! {}",
                        MixCaps, mix ? "appsink name=heard sync=false" : "fakesink sync=false async=false");
    } else {
        description = "queue ! rtpvp8depay ! vp8dec ! videoconvert ! video/x-raw,format=I420 ! "
                      "appsink name=frames sync=false max-buffers=1 drop=true";
    }
    Error error;
    Element bin = Sink(gst_parse_bin_from_description(description.c_str(), TRUE, Out(error)));
    if (error) {
        LogWarning(fmt::format("The media engine could not play an incoming stream: {}", MessageOf(error)));
        return;
    }
    if (!(audio ? WireIncomingAudio(self, bin.get(), mix) : WireIncomingVideo(self, pad, bin.get())))
        return;
    Element into;
    {
        std::lock_guard lock(self->mutex);
        if (!self->closed && self->bin)
            into = Retain(self->bin.get());
    }
    if (!into)
        return; // closed meanwhile; its inputs of the mix were ended with the peer
    gst_bin_add(GST_BIN(into.get()), bin.get());
    gst_element_sync_state_with_parent(bin.get());
    Pad sink(gst_element_get_static_pad(bin.get(), "sink"));
    if (!sink || gst_pad_link(pad, sink.get()) != GST_PAD_LINK_OK)
        LogWarning("The media engine could not link an incoming stream.");
}

} // namespace Call::Gst
