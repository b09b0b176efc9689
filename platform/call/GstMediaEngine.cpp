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

Output* EngineCore::MixedOutput() {
    std::lock_guard lock(outputMutex);
    if (!output && !outputFailed) {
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
    return std::exchange(level, GstMediaEngine::OutputLevel{});
}

std::vector<std::shared_ptr<Peer>> EngineCore::LivePeers() {
    std::vector<std::shared_ptr<Peer>> live;
    std::lock_guard lock(mutex);
    for (auto& weak : peers)
        if (auto p = weak.lock())
            live.push_back(std::move(p));
    return live;
}

void EngineCore::AddPeer(std::shared_ptr<Peer> peer) {
    std::lock_guard lock(mutex);
    std::erase_if(peers, [](auto& weak) { return weak.expired(); });
    peers.push_back(std::move(peer));
}

} // namespace Gst

GstMediaEngine::GstMediaEngine(GstMediaSettings settings)
    : core(std::make_shared<Gst::EngineCore>(std::move(settings))) {}

GstMediaEngine::~GstMediaEngine() = default;

std::shared_ptr<GstMediaEngine> GstMediaEngine::Create(GstMediaSettings settings) {
    Gst::EnsureGstreamer();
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

GstMediaEngine::OutputLevel GstMediaEngine::TakeOutputLevel() {
    return core->TakeOutputLevel();
}

void GstMediaEngine::SetSendMute(bool value) {
    core->muted = value;
    for (auto& p : core->LivePeers()) {
        std::lock_guard lock(p->mutex);
        if (p->closed || !p->pipeline)
            continue;
        if (Gst::Element send{gst_bin_get_by_name(GST_BIN(p->pipeline.get()), "sendvolume")})
            g_object_set(send.get(), "mute", value ? TRUE : FALSE, nullptr);
    }
}

std::unique_ptr<IPeerConnection>
GstMediaEngine::CreatePeerConnection(const PeerConnectionConfig& config,
                                     std::shared_ptr<IPeerObserver> observer) {
    const auto& settings = core->settings;
    const auto& media = config.Media;
    // Every peer hears the others: the mix is made here rather than on a streaming thread.
    Gst::Output* mix = core->MixedOutput();
    std::string launch =
        fmt::format("webrtcbin name=webrtc bundle-policy=max-bundle latency={} ", settings.LatencyMs);
    if (media.Audio)
        launch += Gst::AudioSendBranch(settings, media, mix, core->muted.load());
    if (media.Video)
        launch += Gst::VideoSendBranch(settings, media);
    Gst::Error error;
    // A pipeline comes back even when a link failed: the error decides.
    Gst::Element pipeline = Gst::Sink(gst_parse_launch(launch.c_str(), Gst::Out(error)));
    if (error)
        throw std::runtime_error(std::string("The media engine could not build a peer connection: ") +
                                 Gst::MessageOf(error));
    if (!GST_IS_PIPELINE(pipeline.get())) {
        // A peer that sends nothing is webrtcbin alone, which comes back bare.
        Gst::Element bare = std::move(pipeline);
        pipeline = Gst::Sink(gst_pipeline_new(nullptr));
        gst_bin_add(GST_BIN(pipeline.get()), bare.get());
    }

    auto peer = std::make_shared<Gst::Peer>();
    peer->engine = core;
    peer->observer = std::move(observer);
    peer->media = media;
    peer->webrtc.reset(gst_bin_get_by_name(GST_BIN(pipeline.get()), "webrtc"));
    peer->pipeline = std::move(pipeline);
    peer->sendRotation = ((settings.VideoRotation % 360) + 360) % 360 / 90 * 90;
    // The peer's destructor stops what was built of it.
    if (!peer->webrtc || !Gst::AttachSendProbes(peer, settings))
        throw std::runtime_error("The media engine could not build a peer connection: an element is missing");

    // A spectator sends neither sound nor picture, but hears and sees the others.
    auto receiveOnly = [&](const char* caps) {
        Gst::Caps parsed(gst_caps_from_string(caps));
        GstWebRTCRTPTransceiver* transceiver = nullptr;
        g_signal_emit_by_name(peer->webrtc.get(), "add-transceiver",
                              GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY, parsed.get(), &transceiver);
        Gst::ObjectRef<GstWebRTCRTPTransceiver> added(transceiver);
    };
    if (!media.Audio)
        receiveOnly(Gst::AudioCaps);
    if (!media.Video)
        receiveOnly(Gst::VideoCaps);

    peer->ConfigureIce(config.IceServers, settings.IceAddresses);
    Gst::DropBusMessages(peer->pipeline.get());
    peer->ConnectSignals();

    if (gst_element_set_state(peer->pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        {
            std::lock_guard lock(peer->mutex);
            peer->closed = true;
        }
        throw std::runtime_error("The media engine could not start a peer connection.");
    }
    core->AddPeer(peer);
    return std::make_unique<Gst::PeerConnection>(shared_from_this(), *core, std::move(peer));
}

} // namespace Call
