/*
 * Builds one bin per peer connection inside a shared pipeline and feeds it from shared tees.
 * Create fills in missing audio choices, Prepare may ask for the shared output and tees early, and
 * CreatePeerConnection asks for them again, so it does not depend on Prepare. The shared state
 * lives in EngineCore. The output level has a mutex apart from the one held while the output is
 * made.
 */
#include "platform/call/GstMediaEngine.h"

#include <algorithm>
#include <cstdint>
#include <fmt/format.h>
#include <gst/gst.h>
#include <stdexcept>
#include <utility>

#include "platform/call/gst/Common.h"
#include "platform/call/gst/Devices.h"
#include "platform/call/gst/EngineCore.h"
#include "platform/call/gst/MediaBranches.h"
#include "platform/call/gst/Peer.h"
#include "platform/call/gst/PeerConnection.h"

namespace Call {

namespace Gst {

// Made on first use and then kept. A failure is remembered too, so later callers get null at once
// instead of trying the sink again. The pointer stays owned by the core.
Output* EngineCore::MixedOutput() {
    std::lock_guard lock(outputMutex);
    if (!output && !outputFailed) {
        // The core's address in the name keeps it distinct between engines alive at the same time.
        // The callback holds a plain this, so the output must not report after the core is gone.
        output = Output::Make(settings.AudioSink,
                              fmt::format("echoprobe{0}", reinterpret_cast<std::uintptr_t>(this)),
                              [this](double peak) { ReportPeak(peak); });
        outputFailed = output == nullptr;
    }
    return output.get();
}

void EngineCore::ReportPeak(double peak) {
    std::lock_guard lock(mutex);
    level.Peak = std::max(level.Peak, peak);
    ++level.Buffers;
}

GstMediaEngine::OutputLevel EngineCore::TakeOutputLevel() {
    std::lock_guard lock(mutex);
    // Reading and clearing under one lock puts each buffer in exactly one interval: peaks of 0.2
    // and 0.5 give Peak 0.5 and Buffers 2, and the next interval starts from zero.
    return std::exchange(level, GstMediaEngine::OutputLevel{});
}

} // namespace Gst

GstMediaEngine::GstMediaEngine(GstMediaSettings settings)
    : core(std::make_shared<Gst::EngineCore>(std::move(settings))) {}

GstMediaEngine::~GstMediaEngine() = default;

std::shared_ptr<GstMediaEngine> GstMediaEngine::Create(GstMediaSettings settings) {
    Gst::EnsureGstreamer();
    // Devices are looked up only when a choice is open, and a fragment the caller set is kept even
    // if the other one is chosen here.
    if (settings.AudioSource.empty() || settings.AudioSink.empty()) {
        auto [source, sink] = ChooseAudioFragments(Gst::FoundAudioDevices());
        if (settings.AudioSource.empty())
            settings.AudioSource = std::move(source);
        if (settings.AudioSink.empty())
            settings.AudioSink = std::move(sink);
    }
    return std::shared_ptr<GstMediaEngine>(new GstMediaEngine(std::move(settings)));
}

const GstMediaSettings& GstMediaEngine::Settings() const {
    return core->settings;
}

bool GstMediaEngine::IsSendMuted() const {
    return core->muted;
}

void GstMediaEngine::Prepare(const MediaConfig& media) {
    const auto& settings = core->settings;
    Gst::Output* mix = core->MixedOutput();
    if (!core->sendPath->Pipeline())
        return;
    try {
        if (media.Audio)
            core->sendPath->AudioTee(settings, media, mix);
        if (media.Video)
            core->sendPath->VideoTee(settings, media);
    } catch (const std::exception&) {
        // The first peer connection tries again and reports why it cannot start.
    }
}

GstMediaEngine::OutputLevel GstMediaEngine::TakeOutputLevel() {
    return core->TakeOutputLevel();
}

void GstMediaEngine::SetSendMute(bool value) {
    core->muted = value;
    core->sendPath->SetMute(value);
}

std::unique_ptr<IPeerConnection>
GstMediaEngine::CreatePeerConnection(const PeerConnectionConfig& config,
                                     std::shared_ptr<IPeerObserver> observer) {
    const auto& settings = core->settings;
    const auto& media = config.Media;
    // Every peer hears the others: the mix is made here rather than on a streaming thread.
    Gst::Output* mix = core->MixedOutput();
    GstElement* pipeline = core->sendPath->Pipeline();
    if (!pipeline)
        throw std::runtime_error("The media engine could not start a peer connection.");
    Gst::Error error;
    // A bin comes back even when a link failed: the error decides.
    Gst::Element bin = Gst::Sink(
        gst_parse_bin_from_description(Gst::PeerBranches(settings, media).c_str(), FALSE, Gst::Out(error)));
    if (error)
        throw std::runtime_error(std::string("The media engine could not build a peer connection: ") +
                                 Gst::MessageOf(error));

    auto peer = std::make_shared<Gst::Peer>();
    peer->engine = core;
    peer->observer = std::move(observer);
    peer->media = media;
    peer->webrtc.reset(gst_bin_get_by_name(GST_BIN(bin.get()), "webrtc"));
    Gst::Pad audioFeed = media.Audio ? Gst::MakeFeed(bin.get(), "audiofeed", "audio") : nullptr;
    peer->videoFeed = media.Video ? Gst::MakeFeed(bin.get(), "videofeed", "video") : nullptr;
    peer->bin = std::move(bin);
    // Brings any angle to 0, 90, 180 or 270: -90 becomes 270, 450 becomes 90, and 100 is cut down
    // to 90.
    peer->sendRotation = ((settings.VideoRotation % 360) + 360) % 360 / 90 * 90;
    // From here on the peer's destructor takes out what was built of it.
    peer->parent = Gst::Retain(pipeline);
    // The order matters: AttachOrientation runs last, only once the webrtc element and the wanted
    // feeds are known to exist.
    if (!peer->webrtc || (media.Audio && !audioFeed) || (media.Video && !peer->videoFeed) ||
        !Gst::AttachOrientation(peer))
        throw std::runtime_error("The media engine could not build a peer connection: an element is missing");

    // A spectator sends neither sound nor picture, but hears and sees the others.
    auto receiveOnly = [&](const char* caps) {
        Gst::Caps parsed(gst_caps_from_string(caps));
        GstWebRTCRTPTransceiver* transceiver = nullptr;
        // webrtcbin keeps the transceiver and also returns a reference, which added releases.
        // Without the transceiver an offer made here would have no section for this kind of media,
        // so none of it could be received.
        g_signal_emit_by_name(peer->webrtc.get(), "add-transceiver",
                              GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY, parsed.get(), &transceiver);
        Gst::ObjectRef<GstWebRTCRTPTransceiver> added(transceiver);
    };
    if (!media.Audio)
        receiveOnly(Gst::AudioCaps);
    if (!media.Video)
        receiveOnly(Gst::VideoCaps);

    // Servers, addresses and signal handlers are in place before the bin changes state, so that
    // nothing it reports while starting is missed.
    peer->ConfigureIce(config.IceServers, settings.IceAddresses);
    peer->ConnectSignals();

    // The bin plays before a tee feeds it: a tee pushing into a pad not yet active would stop
    // the branch for every peer.
    gst_bin_add(GST_BIN(pipeline), peer->bin.get());
    bool started = gst_element_sync_state_with_parent(peer->bin.get());
    if (started && media.Audio)
        started = peer->AddFeed(core->sendPath->AudioTee(settings, media, mix), audioFeed.get());
    if (started && media.Video)
        started = peer->AddFeed(core->sendPath->VideoTee(settings, media), peer->videoFeed.get());
    // The bin may already be running on other threads, hence the lock around closed. The throw
    // then drops the reference held here.
    if (!started) {
        {
            std::lock_guard lock(peer->mutex);
            peer->closed = true;
        }
        throw std::runtime_error("The media engine could not start a peer connection.");
    }
    return std::make_unique<Gst::PeerConnection>(shared_from_this(), *core, std::move(peer));
}

} // namespace Call
