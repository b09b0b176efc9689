#include "platform/call/gst/Output.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <utility>

#include "platform/call/gst/Common.h"

namespace Call::Gst {

namespace {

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

} // namespace

Output::~Output() {
    if (pipeline)
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
}

std::unique_ptr<Output> Output::Make(const std::string& sink, const std::string& probeName,
                                     PeakReport report) {
    // Echo cancellation of the sending side subtracts what this output plays: its probe is
    // found by a name unique to the engine.
    const std::string probe = HasElement("webrtcechoprobe") ? probeName : std::string();
    const std::string echo =
        probe.empty() ? std::string()
                      : fmt::format("audioconvert ! audioresample ! webrtcechoprobe name={0} ! ", probe);
    // Incoming streams are stamped as they arrive: the mixer's latency absorbs their jitter.
    const std::string launch =
        fmt::format("audiotestsrc is-live=true wave=silence ! {0} ! mix. "
                    "audiomixer name=mix latency=40000000 ! {2}audioconvert ! audio/x-raw,format=F32LE ! "
                    "identity name=meter ! {1}",
                    MixCaps, sink, echo);
    Error error;
    Element pipeline = Sink(gst_parse_launch(launch.c_str(), Out(error)));
    if (error) {
        LogWarning(fmt::format("The media engine could not build its audio output: {}", MessageOf(error)));
        return nullptr;
    }
    std::unique_ptr<Output> out(new Output);
    out->pipeline = std::move(pipeline);
    out->echoProbe = probe;
    out->report = std::move(report);
    out->mixer.reset(gst_bin_get_by_name(GST_BIN(out->pipeline.get()), "mix"));
    Element meter(gst_bin_get_by_name(GST_BIN(out->pipeline.get()), "meter"));
    Pad measured(meter ? gst_element_get_static_pad(meter.get(), "src") : nullptr);
    if (!out->mixer || !measured) {
        LogWarning("The media engine could not build its audio output: its mixer or meter is missing");
        return nullptr;
    }
    DropBusMessages(out->pipeline.get());
    // The output stops its pipeline before it goes, so the probe never outlives it.
    gst_pad_add_probe(measured.get(), GST_PAD_PROBE_TYPE_BUFFER, OnMixed, out.get(), nullptr);
    if (gst_element_set_state(out->pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        LogWarning("The media engine could not start its audio output.");
        return nullptr; // the destructor stops and frees it
    }
    return out;
}

GstPadProbeReturn Output::OnMixed(GstPad*, GstPadProbeInfo* info, gpointer data) {
    static_cast<Output*>(data)->report(PeakOf(GST_PAD_PROBE_INFO_BUFFER(info)));
    return GST_PAD_PROBE_OK;
}

Element Output::Join() {
    Element input = Sink(gst_element_factory_make("appsrc", nullptr));
    if (!input) {
        LogWarning("The media engine could not mix an incoming stream.");
        return nullptr;
    }
    Caps caps(gst_caps_from_string(MixCaps));
    // A quarter of a second queued at most: older audio goes first. The input says so when
    // asked for its latency: left to its default it claims it can hold nothing (a maximum of
    // 0), below the silent source's minimum, so the mixer cannot configure its latency, stops
    // treating its inputs as live and waits for every one of them, and a single input that
    // falls silent (a peer that leaves) stops the whole output.
    constexpr GstClockTime queued = GST_SECOND / 4;
    g_object_set(input.get(), "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE, "caps",
                 caps.get(), "max-bytes",
                 static_cast<guint64>(48000 * 2 * sizeof(float) * queued / GST_SECOND), "min-latency",
                 static_cast<gint64>(0), "max-latency", static_cast<gint64>(queued), nullptr);
    gst_util_set_object_arg(G_OBJECT(input.get()), "leaky-type", "downstream");
    gst_bin_add(GST_BIN(pipeline.get()), input.get());
    Pad to(gst_element_request_pad_simple(mixer.get(), "sink_%u"));
    Pad from(gst_element_get_static_pad(input.get(), "src"));
    if (!to || !from || gst_pad_link(from.get(), to.get()) != GST_PAD_LINK_OK)
        LogWarning("The media engine could not mix an incoming stream.");
    gst_element_sync_state_with_parent(input.get());
    return input;
}

void Output::Leave(Element input) {
    Pad from(gst_element_get_static_pad(input.get(), "src"));
    Pad to(from ? gst_pad_get_peer(from.get()) : nullptr);
    // The mixer's side first: a push of this input that waits there for the mixer to take its
    // buffer returns flushing, and the input's thread can stop; stopping the input first
    // would wait on that push for as long as the mixer does not take it.
    if (to)
        gst_pad_set_active(to.get(), FALSE);
    gst_element_set_state(input.get(), GST_STATE_NULL);
    if (to) {
        gst_pad_unlink(from.get(), to.get());
        gst_element_release_request_pad(mixer.get(), to.get());
    }
    gst_bin_remove(GST_BIN(pipeline.get()), input.get());
}

} // namespace Call::Gst
