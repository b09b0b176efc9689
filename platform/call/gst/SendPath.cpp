/*
 * Builds the sending pipeline on demand and hands out the tees that peers link to. A request for a
 * tee takes the lock, starts the pipeline if there is none, parses a launch text into a bin and
 * brings it to the pipeline's state. The tee is remembered only at the end, so later requests get
 * the same one. The mute flag is given to the audio branch when it is built and set on its valve
 * afterwards.
 */
#include "platform/call/gst/SendPath.h"

#include <fmt/format.h>
#include <stdexcept>

#include "platform/call/gst/Common.h"
#include "platform/call/gst/MediaBranches.h"

namespace Call::Gst {

namespace {

// GStreamer calls this when the probe goes, so the gate lives exactly as long as the probe that
// uses it.
void FreeSilenceGate(gpointer data) {
    delete static_cast<SilenceGate*>(data);
}

GstPadProbeReturn OnMicrophone(GstPad*, GstPadProbeInfo* info, gpointer data) {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    return !buffer || static_cast<SilenceGate*>(data)->Pass(buffer) ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
}

bool IsSilent(GstBuffer* buffer) {
    if (GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_GAP))
        return true;
    GstMapInfo map;
    // A buffer that cannot be read counts as sound: it goes on rather than being dropped.
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return false;
    bool silent = true;
    for (gsize i = 0; i < map.size && silent; ++i)
        silent = map.data[i] == 0;
    gst_buffer_unmap(buffer, &map);
    return silent;
}

} // namespace

bool SilenceGate::Pass(GstBuffer* buffer) {
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    // Without a valid timestamp a buffer cannot be measured against the interval, so it passes as
    // sound does.
    if (!IsSilent(buffer) || !GST_CLOCK_TIME_IS_VALID(pts)) {
        lastPassed = GST_CLOCK_TIME_NONE; // the first silence after sound goes on too
        return true;
    }
    // With silence every 20 ms from 0: 0 passes, 20 to 380 are dropped, 400 passes. Dropped
    // buffers leave lastPassed alone, or the interval would never run out.
    if (GST_CLOCK_TIME_IS_VALID(lastPassed) && pts < lastPassed + Every)
        return false;
    lastPassed = pts;
    return true;
}

SendPath::~SendPath() {
    if (pipeline)
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
}

GstElement* SendPath::Pipeline() {
    std::lock_guard lock(mutex);
    return StartedPipeline();
}

// The caller holds the mutex, which is not recursive: AddBranch must come here and not to
// Pipeline.
GstElement* SendPath::StartedPipeline() {
    if (!pipeline) {
        pipeline = Sink(gst_pipeline_new(nullptr));
        DropBusMessages(pipeline.get());
        if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
            gst_element_set_state(pipeline.get(), GST_STATE_NULL);
            // Forgotten, so the next call makes a new pipeline instead of returning one that
            // failed to start.
            pipeline.reset();
        }
    }
    return pipeline.get();
}

Element SendPath::AddBranch(const std::string& launch) {
    GstElement* into = StartedPipeline();
    if (!into)
        throw std::runtime_error("The media engine could not start a peer connection.");
    Error error;
    // A bin comes back even when a link failed: the error decides.
    Element branch = Sink(gst_parse_bin_from_description(launch.c_str(), FALSE, Out(error)));
    if (error)
        throw std::runtime_error(std::string("The media engine could not build a peer connection: ") +
                                 MessageOf(error));
    Element tee(gst_bin_get_by_name(GST_BIN(branch.get()), "tee"));
    // Checked before the bin joins the pipeline, so this failure leaves nothing behind in it.
    if (!tee)
        throw std::runtime_error("The media engine could not build a peer connection: an element is missing");
    gst_bin_add(GST_BIN(into), branch.get());
    if (!gst_element_sync_state_with_parent(branch.get())) {
        // An element must be in the NULL state before its last reference goes.
        gst_element_set_state(branch.get(), GST_STATE_NULL);
        gst_bin_remove(GST_BIN(into), branch.get());
        throw std::runtime_error("The media engine could not start a peer connection.");
    }
    return tee;
}

GstElement* SendPath::AudioTee(const GstMediaSettings& settings, const MediaConfig& media,
                               const Output* mix) {
    std::lock_guard lock(mutex);
    if (!audioTee) {
        Element tee = AddBranch(AudioBranch(settings, media, mix, muted));
        valve.reset(gst_bin_get_by_name(GST_BIN(pipeline.get()), "sendvalve"));
        if (!valve)
            LogWarning("The media engine could not find its element sendvalve.");
        Pad in(valve ? gst_element_get_static_pad(valve.get(), "sink") : nullptr);
        if (in)
            gst_pad_add_probe(in.get(), GST_PAD_PROBE_TYPE_BUFFER, OnMicrophone, new SilenceGate,
                              FreeSilenceGate);
        audioTee = std::move(tee);
    }
    return audioTee.get();
}

GstElement* SendPath::VideoTee(const GstMediaSettings& settings, const MediaConfig& media) {
    std::lock_guard lock(mutex);
    if (!videoTee) {
        // The painter draws into the camera's pictures before it starts.
        Element tee = AddBranch(VideoBranch(settings, media));
        if (settings.PaintVideo && !AttachCanvas(pipeline.get(), settings.PaintVideo))
            throw std::runtime_error(
                "The media engine could not build a peer connection: an element is missing");
        videoTee = std::move(tee);
    }
    return videoTee.get();
}

void SendPath::SetMute(bool value) {
    std::lock_guard lock(mutex);
    muted = value;
    if (valve)
        g_object_set(valve.get(), "drop", muted ? TRUE : FALSE, nullptr);
}

} // namespace Call::Gst
