#define GST_USE_UNSTABLE_API
#include "platform/call/GstMediaEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/rtp/gstrtpbuffer.h>
#include <gst/sdp/sdp.h>
#include <gst/video/video.h>
#include <gst/webrtc/webrtc.h>
#include <map>
#include <nice/agent.h>
#include <stdexcept>
#include <utility>

#include "platform/engine/Debug.h"

namespace Call {

namespace {

constexpr const char* AudioCaps =
    "application/x-rtp,media=audio,encoding-name=OPUS,clock-rate=48000,payload=111";
// The picture's orientation travels in an RTP header extension (coordination of video
// orientation), offered with the id below; its byte holds the clockwise quarter turns.
constexpr const char* OrientationUri = "urn:3gpp:video-orientation";
constexpr const char* VideoCaps =
    "application/x-rtp,media=video,encoding-name=VP8,clock-rate=90000,payload=96,"
    "extmap-3=urn:3gpp:video-orientation";

// The id a description gives the orientation extension of its video, or 0 without one.
int OrientationIdOf(const GstSDPMessage* sdp) {
    for (guint i = 0; i < gst_sdp_message_medias_len(sdp); ++i) {
        const GstSDPMedia* media = gst_sdp_message_get_media(sdp, i);
        if (std::strcmp(gst_sdp_media_get_media(media), "video") != 0)
            continue;
        for (guint a = 0; a < gst_sdp_media_attributes_len(media); ++a) {
            const GstSDPAttribute* attribute = gst_sdp_media_get_attribute(media, a);
            if (!attribute->key || !attribute->value || std::strcmp(attribute->key, "extmap") != 0 ||
                !std::strstr(attribute->value, OrientationUri))
                continue;
            // "id[/direction] uri": the one-byte form takes ids 1 to 14, the two-byte form up to 255.
            const int id = std::atoi(attribute->value);
            if (id >= 1 && id <= 255)
                return id;
        }
    }
    return 0;
}
// What every incoming stream is turned into before it joins the mix.
constexpr const char* MixCaps = "audio/x-raw,format=F32LE,rate=48000,channels=2,layout=interleaved";

// The largest absolute sample of a buffer of 32-bit floats.
float PeakOf(GstBuffer* buffer) {
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return 0;
    float peak = 0;
    const std::size_t count = map.size / sizeof(float);
    for (std::size_t i = 0; i < count; ++i) {
        float sample;
        std::memcpy(&sample, map.data + i * sizeof(float), sizeof sample);
        peak = std::max(peak, std::fabs(sample));
    }
    gst_buffer_unmap(buffer, &map);
    return peak;
}

void LogWarning(const std::string& text) {
    Engine::Debug::LogWarning("[Call] " + text);
}

// "stun:host:port" as webrtcbin wants it ("stun://host:port"); TURN with its credentials,
// escaped, since a password may hold any character.
std::string StunUrl(const std::string& url) {
    auto colon = url.find(':');
    return "stun://" + url.substr(colon + 1);
}

std::string TurnUrl(const IceServer& server) {
    auto colon = server.Url.find(':');
    std::string scheme = server.Url.substr(0, colon);
    std::string rest = server.Url.substr(colon + 1);
    gchar* user = g_uri_escape_string(server.UserName.c_str(), nullptr, FALSE);
    gchar* pass = g_uri_escape_string(server.Password.c_str(), nullptr, FALSE);
    std::string out = fmt::format("{}://{}:{}@{}", scheme, user, pass, rest);
    g_free(user);
    g_free(pass);
    return out;
}

// Frees an element nobody has taken yet (its reference still floating).
void Drop(GstElement* element) {
    gst_object_unref(gst_object_ref_sink(element));
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Nothing runs a bus watch: errors are logged as they are posted and every message dropped,
// so the bus never fills up.
GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        LogWarning(fmt::format("The media engine reported an error: {}", error ? error->message : "unknown"));
        if (error)
            g_error_free(error);
    }
    return GST_BUS_DROP;
}

} // namespace

// The one audio output: a mixer that every incoming stream joins through an input of its
// own, a silent live source that keeps it running (and the level measured) while nobody
// speaks, the level meter, then the output sink. Made on the main thread; streams join from
// streaming threads and leave from the thread that closes their peer.
struct GstMediaEngine::Output {
    GstElement* pipeline = nullptr;
    GstElement* mixer = nullptr;
    // The name of the output's echo probe; empty without one.
    std::string echoProbe;

    ~Output() {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(mixer);
        gst_object_unref(pipeline);
    }

    static std::unique_ptr<Output> Make(const std::string& sink, GstMediaEngine* engine) {
        // Echo cancellation of the sending side subtracts what this output plays: its probe
        // is found by a name unique to the engine.
        std::string probe;
        if (GstElementFactory* factory = gst_element_factory_find("webrtcechoprobe")) {
            gst_object_unref(factory);
            probe = fmt::format("echoprobe{0}", reinterpret_cast<std::uintptr_t>(engine));
        }
        const std::string echo =
            probe.empty() ? std::string()
                          : fmt::format("audioconvert ! audioresample ! webrtcechoprobe name={0} ! ", probe);
        // Incoming streams are stamped as they arrive: the mixer's latency absorbs their jitter.
        const std::string launch =
            fmt::format("audiotestsrc is-live=true wave=silence ! {0} ! mix. "
                        "audiomixer name=mix latency=40000000 ! {2}audioconvert ! audio/x-raw,format=F32LE ! "
                        "identity name=meter ! {1}",
                        MixCaps, sink, echo);
        GError* error = nullptr;
        GstElement* pipeline = gst_parse_launch(launch.c_str(), &error);
        if (error) {
            LogWarning(fmt::format("The media engine could not build its audio output: {}", error->message));
            g_error_free(error);
            if (pipeline)
                gst_object_unref(pipeline);
            return nullptr;
        }
        auto out = std::make_unique<Output>();
        out->pipeline = pipeline;
        out->echoProbe = probe;
        out->mixer = gst_bin_get_by_name(GST_BIN(pipeline), "mix");
        GstBus* bus = gst_element_get_bus(pipeline);
        gst_bus_set_sync_handler(bus, OnBusMessage, nullptr, nullptr);
        gst_object_unref(bus);
        GstElement* meter = gst_bin_get_by_name(GST_BIN(pipeline), "meter");
        GstPad* pad = gst_element_get_static_pad(meter, "src");
        // The engine stops this pipeline before it goes, so the probe never outlives it.
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, OnMixed, engine, nullptr);
        gst_object_unref(pad);
        gst_object_unref(meter);
        if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
            LogWarning("The media engine could not start its audio output.");
            return nullptr; // the destructor stops and frees it
        }
        return out;
    }

    static GstPadProbeReturn OnMixed(GstPad*, GstPadProbeInfo* info, gpointer data) {
        static_cast<GstMediaEngine*>(data)->ReportPeak(PeakOf(GST_PAD_PROBE_INFO_BUFFER(info)));
        return GST_PAD_PROBE_OK;
    }

    // A new input of the mix, referenced for the caller.
    GstElement* Join() {
        GstElement* input = gst_element_factory_make("appsrc", nullptr);
        GstCaps* caps = gst_caps_from_string(MixCaps);
        // A quarter of a second queued at most: older audio goes first. The input says so when
        // asked for its latency: left to its default it claims it can hold nothing (a maximum of
        // 0), below the silent source's minimum, so the mixer cannot configure its latency, stops
        // treating its inputs as live and waits for every one of them, and a single input that
        // falls silent (a peer that leaves) stops the whole output.
        constexpr GstClockTime queued = GST_SECOND / 4;
        g_object_set(input, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE, "caps", caps,
                     "max-bytes", static_cast<guint64>(48000 * 2 * sizeof(float) * queued / GST_SECOND),
                     "min-latency", static_cast<gint64>(0), "max-latency", static_cast<gint64>(queued),
                     nullptr);
        gst_caps_unref(caps);
        gst_util_set_object_arg(G_OBJECT(input), "leaky-type", "downstream");
        gst_object_ref(input);
        gst_bin_add(GST_BIN(pipeline), input);
        GstPad* to = gst_element_request_pad_simple(mixer, "sink_%u");
        GstPad* from = gst_element_get_static_pad(input, "src");
        if (gst_pad_link(from, to) != GST_PAD_LINK_OK)
            LogWarning("The media engine could not mix an incoming stream.");
        gst_object_unref(from);
        gst_object_unref(to);
        gst_element_sync_state_with_parent(input);
        return input;
    }

    // Takes the caller's reference.
    void Leave(GstElement* input) {
        GstPad* from = gst_element_get_static_pad(input, "src");
        GstPad* to = gst_pad_get_peer(from);
        // The mixer's side first: a push of this input that waits there for the mixer to take
        // its buffer returns flushing, and the input's thread can stop; stopping the input first
        // would wait on that push for as long as the mixer does not take it.
        if (to)
            gst_pad_set_active(to, FALSE);
        gst_element_set_state(input, GST_STATE_NULL);
        if (to) {
            gst_pad_unlink(from, to);
            gst_element_release_request_pad(mixer, to);
            gst_object_unref(to);
        }
        gst_object_unref(from);
        gst_bin_remove(GST_BIN(pipeline), input);
        gst_object_unref(input);
    }
};

// One webrtcbin pipeline. Its GStreamer objects are made and torn down on the caller's
// thread; GStreamer's threads reach it only through weak references, and find it closed
// once Close has begun.
struct GstMediaEngine::Peer : std::enable_shared_from_this<GstMediaEngine::Peer> {
    std::weak_ptr<GstMediaEngine> engine;
    std::shared_ptr<IPeerObserver> observer;
    MediaConfig media;
    GstElement* pipeline = nullptr;
    GstElement* webrtc = nullptr;

    std::mutex mutex;
    bool closed = false;
    PeerState state = PeerState::New;
    double volume = 1.0;
    std::vector<GstElement*> volumes;                      // one per incoming audio stream, referenced
    std::vector<GstElement*> mixInputs;                    // their inputs of the mix, referenced
    std::map<std::string, GstWebRTCDataChannel*> channels; // open ones by label, referenced
    std::vector<GstWebRTCDataChannel*> allChannels;        // every one seen, referenced
    std::map<guint, std::string> mids;
    // Of the incoming picture, as its sender last said (0 until it does).
    std::atomic<int> rotation{0};
    // The orientation extension's id both ends agreed on, 0 for none; and what this end sends.
    std::atomic<int> orientationId{0};
    int sendRotation = 0;

    using Weak = std::weak_ptr<Peer>;
    static void FreeWeak(gpointer data, GClosure*) { delete static_cast<Weak*>(data); }
    static void FreeWeakNotify(gpointer data) { delete static_cast<Weak*>(data); }
    static std::shared_ptr<Peer> Lock(gpointer data) {
        auto self = static_cast<Weak*>(data)->lock();
        if (!self)
            return nullptr;
        std::lock_guard lock(self->mutex);
        return self->closed ? nullptr : self;
    }
    Weak* NewWeak() { return new Weak(weak_from_this()); }
    template <typename F> void Connect(gpointer instance, const char* signal, F handler) {
        g_signal_connect_data(instance, signal, G_CALLBACK(handler), NewWeak(), FreeWeak, GConnectFlags(0));
    }

    void SetState(PeerState next) {
        {
            std::lock_guard lock(mutex);
            if (closed || state == next)
                return;
            state = next;
        }
        observer->OnStateChanged(next);
    }

    // Everything below runs on GStreamer's threads; nothing waits on a promise there.

    static void OnNegotiationNeeded(GstElement*, gpointer) {}

    static void OnIceCandidate(GstElement*, guint index, gchar* candidate, gpointer data) {
        auto self = Lock(data);
        if (!self || !candidate)
            return;
        std::string mid;
        {
            std::lock_guard lock(self->mutex);
            auto found = self->mids.find(index);
            if (found != self->mids.end())
                mid = found->second;
        }
        self->observer->OnLocalCandidate({candidate, mid, static_cast<int>(index)});
    }

    static void OnConnectionState(GObject* object, GParamSpec*, gpointer data) {
        auto self = Lock(data);
        if (!self)
            return;
        GstWebRTCPeerConnectionState value;
        g_object_get(object, "connection-state", &value, nullptr);
        switch (value) {
        case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTING:
            self->SetState(PeerState::Connecting);
            break;
        case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED:
            self->SetState(PeerState::Connected);
            break;
        case GST_WEBRTC_PEER_CONNECTION_STATE_FAILED:
            self->SetState(PeerState::Failed);
            break;
        case GST_WEBRTC_PEER_CONNECTION_STATE_CLOSED:
            self->SetState(PeerState::Closed);
            break;
        default:
            // Disconnected may recover by itself; the signalling link says when a peer is gone.
            break;
        }
    }

    void RememberMids(const GstSDPMessage* sdp) {
        std::lock_guard lock(mutex);
        for (guint i = 0; i < gst_sdp_message_medias_len(sdp); ++i) {
            const char* mid = gst_sdp_media_get_attribute_val(gst_sdp_message_get_media(sdp, i), "mid");
            if (mid)
                mids[i] = mid;
        }
    }

    // The reply of create-offer or create-answer: set it locally and hand it on.
    static void OnDescriptionCreated(GstPromise* promise, gpointer data) {
        auto self = Lock(data);
        if (!self || gst_promise_wait(promise) != GST_PROMISE_RESULT_REPLIED) {
            gst_promise_unref(promise);
            return;
        }
        const GstStructure* reply = gst_promise_get_reply(promise);
        GstWebRTCSessionDescription* description = nullptr;
        const char* field = gst_structure_has_field(reply, "offer") ? "offer" : "answer";
        gst_structure_get(reply, field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &description, nullptr);
        gst_promise_unref(promise);
        if (!description) {
            LogWarning("The media engine could not make a session description.");
            self->SetState(PeerState::Failed);
            return;
        }
        self->RememberMids(description->sdp);
        g_signal_emit_by_name(self->webrtc, "set-local-description", description, nullptr);
        gchar* text = gst_sdp_message_as_text(description->sdp);
        const bool offer = description->type == GST_WEBRTC_SDP_TYPE_OFFER;
        gst_webrtc_session_description_free(description);
        self->observer->OnLocalDescription(
            {offer ? SessionDescription::Kind::Offer : SessionDescription::Kind::Answer, text});
        g_free(text);
    }

    static void OnRemoteOfferSet(GstPromise* promise, gpointer data) {
        gst_promise_unref(promise);
        auto self = Lock(data);
        if (!self)
            return;
        auto* next = gst_promise_new_with_change_func(OnDescriptionCreated, self->NewWeak(), FreeWeakNotify);
        g_signal_emit_by_name(self->webrtc, "create-answer", nullptr, next);
    }

    // An incoming stream: its decoder and output, built here on the streaming thread.
    static void OnPadAdded(GstElement*, GstPad* pad, gpointer data) {
        if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC)
            return; // request sink pads are reported too
        auto self = Lock(data);
        if (!self)
            return;
        GstCaps* caps = gst_pad_get_current_caps(pad);
        if (!caps)
            caps = gst_pad_query_caps(pad, nullptr);
        const char* kind = gst_structure_get_string(gst_caps_get_structure(caps, 0), "media");
        const bool audio = kind && std::strcmp(kind, "audio") == 0;
        const bool video = kind && std::strcmp(kind, "video") == 0;
        gst_caps_unref(caps);
        if (!audio && !video)
            return;
        auto engine = self->engine.lock();
        if (!engine)
            return;
        std::string description;
        Output* mix = audio ? engine->MixedOutput() : nullptr;
        if (audio) {
            // This peer's volume, then the engine's one mix.
            description = fmt::format(
                "queue ! rtpopusdepay ! opusdec ! audioconvert ! audioresample ! "
                "volume name=playback ! audioconvert ! audioresample ! {} ! {}",
                MixCaps, mix ? "appsink name=heard sync=false" : "fakesink sync=false async=false");
        } else {
            description = "queue ! rtpvp8depay ! vp8dec ! videoconvert ! video/x-raw,format=I420 ! "
                          "appsink name=frames sync=false max-buffers=1 drop=true";
        }
        GError* error = nullptr;
        GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
        if (error) {
            LogWarning(fmt::format("The media engine could not play an incoming stream: {}", error->message));
            g_error_free(error);
            if (bin)
                Drop(bin);
            return;
        }
        if (audio) {
            GstElement* playback = gst_bin_get_by_name(GST_BIN(bin), "playback");
            GstElement* into = mix ? mix->Join() : nullptr;
            if (into) {
                GstElement* heard = gst_bin_get_by_name(GST_BIN(bin), "heard");
                GstAppSinkCallbacks callbacks{};
                callbacks.new_sample = OnHeard;
                gst_app_sink_set_callbacks(GST_APP_SINK(heard), &callbacks, gst_object_ref(into),
                                           gst_object_unref);
                gst_object_unref(heard);
            }
            bool late = false;
            {
                std::lock_guard lock(self->mutex);
                late = self->closed;
                if (!late) {
                    g_object_set(playback, "volume", self->volume, nullptr);
                    self->volumes.push_back(playback); // keeps the reference
                    if (into)
                        self->mixInputs.push_back(into); // keeps the reference
                }
            }
            if (late) { // closed meanwhile: Close has taken what it ends already
                gst_object_unref(playback);
                if (into)
                    mix->Leave(into);
                Drop(bin);
                return;
            }
        } else {
            gst_pad_add_probe(pad,
                              GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                              OnIncomingVideo, self->NewWeak(), FreeWeakNotify);
            GstElement* frames = gst_bin_get_by_name(GST_BIN(bin), "frames");
            GstAppSinkCallbacks callbacks{};
            callbacks.new_sample = OnSample;
            gst_app_sink_set_callbacks(GST_APP_SINK(frames), &callbacks, self->NewWeak(), FreeWeakNotify);
            gst_object_unref(frames);
        }
        GstElement* pipeline = nullptr;
        {
            std::lock_guard lock(self->mutex);
            if (!self->closed && self->pipeline)
                pipeline = GST_ELEMENT(gst_object_ref(self->pipeline));
        }
        if (!pipeline) {
            Drop(bin); // closed meanwhile; its inputs of the mix were ended with the peer
            return;
        }
        gst_bin_add(GST_BIN(pipeline), bin);
        gst_object_unref(pipeline);
        gst_element_sync_state_with_parent(bin);
        GstPad* sink = gst_element_get_static_pad(bin, "sink");
        if (gst_pad_link(pad, sink) != GST_PAD_LINK_OK)
            LogWarning("The media engine could not link an incoming stream.");
        gst_object_unref(sink);
    }

    // A decoded buffer of this peer, at its volume, into its input of the mix. Only the
    // buffer's description is copied (its memory is shared); the mix stamps it on arrival,
    // since this pipeline's clock times mean nothing there.
    static GstFlowReturn OnHeard(GstAppSink* sink, gpointer data) {
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_OK;
        GstBuffer* buffer = gst_buffer_copy(gst_sample_get_buffer(sample));
        gst_sample_unref(sample);
        GST_BUFFER_PTS(buffer) = GST_CLOCK_TIME_NONE;
        GST_BUFFER_DTS(buffer) = GST_CLOCK_TIME_NONE;
        gst_app_src_push_buffer(GST_APP_SRC(data), buffer); // takes the buffer
        return GST_FLOW_OK;
    }

    // The incoming picture's packets, before they are depacketised: the sender's orientation.
    static GstPadProbeReturn OnIncomingVideo(GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto self = Lock(data);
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
            if ((gst_rtp_buffer_get_extension_onebyte_header(&rtp, static_cast<guint8>(id), 0, &value,
                                                             &size) ||
                 gst_rtp_buffer_get_extension_twobytes_header(&rtp, &appBits, static_cast<guint8>(id), 0,
                                                              &value, &size)) &&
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
    static GstPadProbeReturn OnOutgoingVideo(GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto self = Lock(data);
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
    static void FreePainter(gpointer data) { delete static_cast<Painter*>(data); }
    static GstPadProbeReturn OnCanvas(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
        GstCaps* caps = gst_pad_get_current_caps(pad);
        GstVideoInfo video;
        const bool known = caps && gst_video_info_from_caps(&video, caps) &&
                           GST_VIDEO_INFO_FORMAT(&video) == GST_VIDEO_FORMAT_I420;
        if (caps)
            gst_caps_unref(caps);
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

    // No copy here: the frame holds the decoder's buffer itself, mapped, until the main thread
    // has copied it into the texture (or a newer frame replaced it).
    struct MappedSample {
        GstSample* sample = nullptr;
        GstVideoFrame frame{};
        ~MappedSample() {
            if (!sample)
                return;
            gst_video_frame_unmap(&frame);
            gst_sample_unref(sample);
        }
    };

    static GstFlowReturn OnSample(GstAppSink* sink, gpointer data) {
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_OK;
        auto self = Lock(data);
        GstVideoInfo info;
        if (!self || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) ||
            GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_I420) {
            gst_sample_unref(sample);
            return GST_FLOW_OK;
        }
        auto mapped = std::make_shared<MappedSample>();
        if (!gst_video_frame_map(&mapped->frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
            gst_sample_unref(sample);
            return GST_FLOW_OK;
        }
        mapped->sample = sample;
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

    // Data channels. An answerer's channel may arrive already open and report opening too:
    // opening twice only records it twice.
    void ChannelOpened(GstWebRTCDataChannel* channel) {
        gchar* label = nullptr;
        g_object_get(channel, "label", &label, nullptr);
        std::string name = label ? label : "";
        g_free(label);
        std::lock_guard lock(mutex);
        if (closed || !media.UseDataChannels || channels.count(name))
            return;
        channels[name] = GST_WEBRTC_DATA_CHANNEL(gst_object_ref(channel));
    }

    static void OnChannelOpen(GstWebRTCDataChannel* channel, gpointer data) {
        if (auto self = Lock(data))
            self->ChannelOpened(channel);
    }

    static void OnChannelText(GstWebRTCDataChannel* channel, gchar* text, gpointer data) {
        auto self = Lock(data);
        if (!self || !text || !self->media.UseDataChannels)
            return;
        gchar* label = nullptr;
        g_object_get(channel, "label", &label, nullptr);
        const bool reliable = !label || std::strcmp(label, "unreliable") != 0;
        g_free(label);
        self->observer->OnText(text, reliable);
    }

    void WatchChannel(GstWebRTCDataChannel* channel) {
        {
            std::lock_guard lock(mutex);
            allChannels.push_back(GST_WEBRTC_DATA_CHANNEL(gst_object_ref(channel)));
        }
        Connect(channel, "on-open", OnChannelOpen);
        Connect(channel, "on-message-string", OnChannelText);
        GstWebRTCDataChannelState ready;
        g_object_get(channel, "ready-state", &ready, nullptr);
        if (ready == GST_WEBRTC_DATA_CHANNEL_STATE_OPEN)
            ChannelOpened(channel);
    }

    static void OnDataChannel(GstElement*, GstWebRTCDataChannel* channel, gpointer data) {
        if (auto self = Lock(data))
            self->WatchChannel(channel);
    }
};

namespace {

class GstPeerConnection final : public IPeerConnection {
public:
    GstPeerConnection(std::shared_ptr<GstMediaEngine> engine, std::shared_ptr<GstMediaEngine::Peer> peer)
        : engine(std::move(engine)), peer(std::move(peer)) {}
    ~GstPeerConnection() override { Close(); }

    void CreateOffer() override {
        if (IsClosed())
            return;
        bool makeChannels = false;
        {
            std::lock_guard lock(peer->mutex);
            makeChannels = peer->media.UseDataChannels && !offered;
            offered = true;
        }
        if (makeChannels) {
            for (const char* label : {"reliable", "unreliable"}) {
                GstStructure* options =
                    std::strcmp(label, "reliable") == 0
                        ? gst_structure_new("options", "ordered", G_TYPE_BOOLEAN, TRUE, nullptr)
                        : gst_structure_new("options", "ordered", G_TYPE_BOOLEAN, FALSE, "max-retransmits",
                                            G_TYPE_INT, 0, nullptr);
                GstWebRTCDataChannel* channel = nullptr;
                g_signal_emit_by_name(peer->webrtc, "create-data-channel", label, options, &channel);
                gst_structure_free(options);
                if (channel) {
                    peer->WatchChannel(channel);
                    gst_object_unref(channel);
                } else {
                    LogWarning("The media engine could not open a data channel.");
                }
            }
        }
        peer->SetState(PeerState::Connecting);
        // A renegotiation after a failure would ask for an ICE restart here, but webrtcbin of
        // GStreamer 1.22 takes no "ice-restart" option (nor any other way to new credentials):
        // the fresh offer keeps them, and ICE goes on checking the pairs it has.
        auto* promise =
            gst_promise_new_with_change_func(GstMediaEngine::Peer::OnDescriptionCreated, peer->NewWeak(),
                                             GstMediaEngine::Peer::FreeWeakNotify);
        g_signal_emit_by_name(peer->webrtc, "create-offer", nullptr, promise);
    }

    void SetRemoteDescription(const SessionDescription& description) override {
        if (IsClosed())
            return;
        GstSDPMessage* sdp = nullptr;
        gst_sdp_message_new_from_text(description.Sdp.c_str(), &sdp);
        if (!sdp || gst_sdp_message_medias_len(sdp) == 0) {
            if (sdp)
                gst_sdp_message_free(sdp);
            LogWarning("The media engine was given a session description it cannot read.");
            peer->SetState(PeerState::Failed);
            return;
        }
        peer->orientationId = OrientationIdOf(sdp);
        const bool offer = description.Type == SessionDescription::Kind::Offer;
        auto* remote =
            gst_webrtc_session_description_new(offer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER,
                                               sdp); // takes the message
        if (offer)
            peer->SetState(PeerState::Connecting);
        GstPromise* promise =
            offer ? gst_promise_new_with_change_func(GstMediaEngine::Peer::OnRemoteOfferSet, peer->NewWeak(),
                                                     GstMediaEngine::Peer::FreeWeakNotify)
                  : gst_promise_new();
        g_signal_emit_by_name(peer->webrtc, "set-remote-description", remote, promise);
        if (!offer)
            gst_promise_unref(promise);
        gst_webrtc_session_description_free(remote);
    }

    void AddRemoteCandidate(const IceCandidate& candidate) override {
        if (IsClosed() || candidate.Candidate.empty() || candidate.SdpMLineIndex < 0)
            return;
        g_signal_emit_by_name(peer->webrtc, "add-ice-candidate", static_cast<guint>(candidate.SdpMLineIndex),
                              candidate.Candidate.c_str());
    }

    bool SendText(std::string_view text, bool reliable) override {
        GstWebRTCDataChannel* channel = nullptr;
        {
            std::lock_guard lock(peer->mutex);
            if (peer->closed || peer->state != PeerState::Connected)
                return false;
            auto found = peer->channels.find(reliable ? "reliable" : "unreliable");
            if (found == peer->channels.end())
                found = peer->channels.find("reliable");
            if (found == peer->channels.end())
                return false;
            channel = GST_WEBRTC_DATA_CHANNEL(gst_object_ref(found->second));
        }
        std::string copy(text);
        GError* error = nullptr;
        const bool sent = gst_webrtc_data_channel_send_string_full(channel, copy.c_str(), &error);
        if (error) {
            LogWarning(fmt::format("The media engine could not send a text: {}", error->message));
            g_error_free(error);
        }
        gst_object_unref(channel);
        return sent;
    }

    void SetVolume(double volume) override {
        volume = std::clamp(volume, 0.0, 1.0);
        std::lock_guard lock(peer->mutex);
        peer->volume = volume;
        for (auto* element : peer->volumes)
            g_object_set(element, "volume", volume, nullptr);
    }

    void Close() override {
        GstElement* pipeline = nullptr;
        std::vector<GstElement*> volumes;
        std::vector<GstElement*> mixInputs;
        std::vector<GstWebRTCDataChannel*> channels;
        {
            std::lock_guard lock(peer->mutex);
            if (peer->closed)
                return;
            peer->closed = true;
            pipeline = std::exchange(peer->pipeline, nullptr);
            volumes = std::move(peer->volumes);
            mixInputs = std::move(peer->mixInputs);
            channels = std::move(peer->allChannels);
            for (auto& [label, channel] : peer->channels)
                gst_object_unref(channel);
            peer->channels.clear();
        }
        for (auto* channel : channels) {
            gst_webrtc_data_channel_close(channel);
            gst_object_unref(channel);
        }
        // Not under the lock: stopping joins the streaming threads, which may be waiting for it.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        for (auto* element : volumes)
            gst_object_unref(element);
        // The peer's streaming threads have stopped: nothing pushes into its inputs any more.
        for (auto* input : mixInputs) {
            if (auto* mix = engine->MixedOutput())
                mix->Leave(input);
            else
                gst_object_unref(input);
        }
        gst_object_unref(peer->webrtc);
        gst_object_unref(pipeline);
        peer->observer->OnStateChanged(PeerState::Closed);
    }

private:
    bool IsClosed() {
        std::lock_guard lock(peer->mutex);
        return peer->closed;
    }

    std::shared_ptr<GstMediaEngine> engine;
    std::shared_ptr<GstMediaEngine::Peer> peer;
    bool offered = false;
};

void EnsureGstreamer() {
    static const std::string failure = [] {
        GError* error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) {
            std::string why = error ? error->message : "unknown";
            if (error)
                g_error_free(error);
            return "GStreamer could not start: " + why;
        }
        for (const char* name : {"webrtcbin", "nicesrc", "opusenc", "opusdec", "vp8enc", "vp8dec",
                                 "rtpopuspay", "rtpvp8pay", "rtpopusdepay", "rtpvp8depay", "audiotestsrc",
                                 "videotestsrc", "appsink", "appsrc", "volume", "audiomixer"}) {
            GstElementFactory* factory = gst_element_factory_find(name);
            if (!factory)
                return fmt::format("The GStreamer element {} is missing.", name);
            gst_object_unref(factory);
        }
        return std::string();
    }();
    if (!failure.empty())
        throw std::runtime_error(failure);
}

} // namespace

std::pair<std::string, std::string> ChooseAudioFragments(const AudioDevices& found) {
    std::string source = found.PulseCapture  ? "pulsesrc"
                         : found.AlsaCapture ? "alsasrc"
                                             : GstMediaSettings::SilentMicrophone;
    std::string sink = found.PulsePlayback  ? "pulsesink"
                       : found.AlsaPlayback ? "alsasink"
                                            : GstMediaSettings::LevelOnlyOutput;
    return {std::move(source), std::move(sink)};
}

namespace {

bool HasElement(const char* name) {
    GstElementFactory* factory = gst_element_factory_find(name);
    if (factory)
        gst_object_unref(factory);
    return factory != nullptr;
}

// Looks once a process where the sound server and the sound cards show themselves, without
// connecting to anything (the sound server's device provider leaks its context when no
// server answers): the server's socket, and the cards' capture and playback device nodes.
const AudioDevices& FoundAudioDevices() {
    static const AudioDevices found = [] {
        namespace fs = std::filesystem;
        AudioDevices out;
        std::error_code error;
        bool server = false;
        if (const char* address = std::getenv("PULSE_SERVER"); address && *address)
            server = true;
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
            server = server || fs::exists(fs::path(runtime) / "pulse" / "native", error);
        server = server || fs::exists("/run/pulse/native", error);
        out.PulseCapture = server && HasElement("pulsesrc");
        out.PulsePlayback = server && HasElement("pulsesink");
        bool capture = false, playback = false;
        for (fs::directory_iterator it("/dev/snd", error), end; !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (name.rfind("pcmC", 0) != 0 || name.empty())
                continue;
            capture = capture || name.back() == 'c';
            playback = playback || name.back() == 'p';
        }
        out.AlsaCapture = capture && HasElement("alsasrc");
        out.AlsaPlayback = playback && HasElement("alsasink");
        return out;
    }();
    return found;
}

} // namespace

GstMediaEngine::GstMediaEngine(GstMediaSettings s) : settings(std::move(s)) {}

GstMediaEngine::~GstMediaEngine() {
    // Stopped before the members its probe reports into go.
    output.reset();
}

std::shared_ptr<GstMediaEngine> GstMediaEngine::Create(GstMediaSettings settings) {
    EnsureGstreamer();
    if (settings.AudioSource.empty() || settings.AudioSink.empty()) {
        auto [source, sink] = ChooseAudioFragments(FoundAudioDevices());
        if (settings.AudioSource.empty())
            settings.AudioSource = std::move(source);
        if (settings.AudioSink.empty())
            settings.AudioSink = std::move(sink);
    }
    return std::shared_ptr<GstMediaEngine>(new GstMediaEngine(std::move(settings)));
}

GstMediaEngine::Output* GstMediaEngine::MixedOutput() {
    std::lock_guard lock(outputMutex);
    if (!output && !outputFailed) {
        output = Output::Make(settings.AudioSink, this);
        outputFailed = output == nullptr;
    }
    return output.get();
}

void GstMediaEngine::ReportPeak(double peak) {
    std::lock_guard lock(mutex);
    level.Peak = std::max(level.Peak, peak);
    ++level.Buffers;
}

GstMediaEngine::OutputLevel GstMediaEngine::TakeOutputLevel() {
    std::lock_guard lock(mutex);
    return std::exchange(level, OutputLevel{});
}

void GstMediaEngine::SetSendMute(bool value) {
    muted = value;
    std::vector<std::shared_ptr<Peer>> live;
    {
        std::lock_guard lock(mutex);
        for (auto& weak : peers)
            if (auto p = weak.lock())
                live.push_back(std::move(p));
    }
    for (auto& p : live) {
        std::lock_guard lock(p->mutex);
        if (p->closed || !p->pipeline)
            continue;
        if (GstElement* send = gst_bin_get_by_name(GST_BIN(p->pipeline), "sendvolume")) {
            g_object_set(send, "mute", value ? TRUE : FALSE, nullptr);
            gst_object_unref(send);
        }
    }
}

std::unique_ptr<IPeerConnection>
GstMediaEngine::CreatePeerConnection(const PeerConnectionConfig& config,
                                     std::shared_ptr<IPeerObserver> observer) {
    const auto& media = config.Media;
    // Every peer hears the others: the mix is made here rather than on a streaming thread.
    Output* mix = MixedOutput();
    std::string launch =
        fmt::format("webrtcbin name=webrtc bundle-policy=max-bundle latency={} ", settings.LatencyMs);
    if (media.Audio) {
        std::string processing;
        if (media.EchoCancellation.value_or(false) || media.NoiseSuppression.value_or(false)) {
            if (GstElementFactory* dsp = gst_element_factory_find("webrtcdsp")) {
                gst_object_unref(dsp);
                // Without the output's probe the canceller has nothing to subtract, and fails.
                const std::string probe = mix ? mix->echoProbe : std::string();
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
        launch += fmt::format("{} ! audioconvert ! audioresample ! {}volume name=sendvolume mute={} ! "
                              "audioconvert ! opusenc ! rtpopuspay pt=111 ! {} ! webrtc. ",
                              settings.AudioSource, processing, muted.load(), AudioCaps);
    }
    if (media.Video) {
        const int width = media.IdealWidth.value_or(settings.Width);
        const int height = media.IdealHeight.value_or(settings.Height);
        const int rate = media.IdealFrameRate.value_or(settings.FrameRate);
        // Slower settings of the encoder fall behind real time on this kind of machine.
        launch += fmt::format("{} ! video/x-raw,width={},height={},framerate={}/1 ! videoconvert ! queue ! "
                              "vp8enc deadline=1 cpu-used=8 keyframe-max-dist=60 ! rtpvp8pay name=videopay "
                              "pt=96 ! {} ! webrtc. ",
                              settings.PaintVideo ? "videotestsrc is-live=true pattern=black ! "
                                                    "video/x-raw,format=I420 ! identity name=canvas"
                                                  : settings.VideoSource,
                              width, height, rate, VideoCaps);
    }
    GError* error = nullptr;
    // A pipeline comes back even when a link failed: the error decides.
    GstElement* pipeline = gst_parse_launch(launch.c_str(), &error);
    if (error) {
        std::string why = error->message;
        g_error_free(error);
        if (pipeline)
            gst_object_unref(pipeline);
        throw std::runtime_error("The media engine could not build a peer connection: " + why);
    }
    if (!GST_IS_PIPELINE(pipeline)) {
        // A peer that sends nothing is webrtcbin alone, which comes back bare.
        GstElement* bare = pipeline;
        pipeline = gst_pipeline_new(nullptr);
        gst_bin_add(GST_BIN(pipeline), bare);
    }

    auto peer = std::make_shared<Peer>();
    peer->engine = weak_from_this();
    peer->observer = std::move(observer);
    peer->media = media;
    peer->pipeline = pipeline;
    peer->webrtc = gst_bin_get_by_name(GST_BIN(pipeline), "webrtc");
    if (media.Video && settings.PaintVideo) {
        GstElement* canvas = gst_bin_get_by_name(GST_BIN(pipeline), "canvas");
        GstPad* out = gst_element_get_static_pad(canvas, "src");
        gst_pad_add_probe(out, GST_PAD_PROBE_TYPE_BUFFER, Peer::OnCanvas,
                          new Peer::Painter(settings.PaintVideo), Peer::FreePainter);
        gst_object_unref(out);
        gst_object_unref(canvas);
    }
    peer->sendRotation = ((settings.VideoRotation % 360) + 360) % 360 / 90 * 90;
    if (media.Video && peer->sendRotation != 0) {
        // Nothing is sent for an upright picture: without the extension a receiver takes it so.
        GstElement* pay = gst_bin_get_by_name(GST_BIN(pipeline), "videopay");
        GstPad* out = gst_element_get_static_pad(pay, "src");
        gst_pad_add_probe(out, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                          Peer::OnOutgoingVideo, peer->NewWeak(), Peer::FreeWeakNotify);
        gst_object_unref(out);
        gst_object_unref(pay);
    }

    // A spectator sends neither sound nor picture, but hears and sees the others.
    auto receiveOnly = [&](const char* caps) {
        GstCaps* parsed = gst_caps_from_string(caps);
        GstWebRTCRTPTransceiver* transceiver = nullptr;
        g_signal_emit_by_name(peer->webrtc, "add-transceiver", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY,
                              parsed, &transceiver);
        gst_caps_unref(parsed);
        if (transceiver)
            gst_object_unref(transceiver);
    };
    if (!media.Audio)
        receiveOnly(AudioCaps);
    if (!media.Video)
        receiveOnly(VideoCaps);

    for (const auto& server : config.IceServers) {
        if (StartsWith(server.Url, "stun:")) {
            g_object_set(peer->webrtc, "stun-server", StunUrl(server.Url).c_str(), nullptr);
        } else if (StartsWith(server.Url, "turn:") || StartsWith(server.Url, "turns:")) {
            gboolean added = FALSE;
            g_signal_emit_by_name(peer->webrtc, "add-turn-server", TurnUrl(server).c_str(), &added);
        }
    }
    if (!settings.IceAddresses.empty()) {
        GstWebRTCICE* ice = nullptr;
        g_object_get(peer->webrtc, "ice-agent", &ice, nullptr);
        NiceAgent* agent = nullptr;
        if (ice && g_object_class_find_property(G_OBJECT_GET_CLASS(ice), "agent"))
            g_object_get(ice, "agent", &agent, nullptr);
        if (agent) {
            // UPnP discovery would hold up gathering on machines without a gateway.
            g_object_set(agent, "upnp", FALSE, "ice-tcp", FALSE, nullptr);
            for (const auto& address : settings.IceAddresses) {
                NiceAddress local;
                nice_address_init(&local);
                if (nice_address_set_from_string(&local, address.c_str()))
                    nice_agent_add_local_address(agent, &local);
                else
                    LogWarning(fmt::format("The media engine ignores the ICE address {}.", address));
            }
            g_object_unref(agent);
        }
        if (ice)
            gst_object_unref(ice);
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, OnBusMessage, nullptr, nullptr);
    gst_object_unref(bus);

    peer->Connect(peer->webrtc, "on-negotiation-needed", Peer::OnNegotiationNeeded);
    peer->Connect(peer->webrtc, "on-ice-candidate", Peer::OnIceCandidate);
    peer->Connect(peer->webrtc, "notify::connection-state", Peer::OnConnectionState);
    peer->Connect(peer->webrtc, "pad-added", Peer::OnPadAdded);
    peer->Connect(peer->webrtc, "on-data-channel", Peer::OnDataChannel);

    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(peer->webrtc);
        gst_object_unref(pipeline);
        peer->closed = true;
        throw std::runtime_error("The media engine could not start a peer connection.");
    }
    {
        std::lock_guard lock(mutex);
        std::erase_if(peers, [](auto& weak) { return weak.expired(); });
        peers.push_back(peer);
    }
    return std::make_unique<GstPeerConnection>(shared_from_this(), std::move(peer));
}

} // namespace Call
