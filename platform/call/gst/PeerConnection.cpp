/*
 * Forwards a call's requests to one Peer and takes that peer down once. The negotiating requests
 * first read the closed flag under the peer's lock and do nothing on a closed peer. Close moves
 * what the peer holds out of it under that lock and tears it down outside, streaming before the
 * mix inputs, and the observer hears of it last.
 */
#include "platform/call/gst/PeerConnection.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/call/gst/EngineCore.h"
#include "platform/call/gst/Peer.h"

namespace Call::Gst {

PeerConnection::PeerConnection(std::shared_ptr<GstMediaEngine> engine, EngineCore& core,
                               std::shared_ptr<Peer> peer)
    : engine(std::move(engine)), core(core), peer(std::move(peer)) {}

PeerConnection::~PeerConnection() {
    Close();
}

bool PeerConnection::IsClosed() {
    std::lock_guard lock(peer->mutex);
    return peer->closed;
}

void PeerConnection::CreateOffer() {
    if (IsClosed())
        return;
    bool makeChannels = false;
    {
        std::lock_guard lock(peer->mutex);
        // A renegotiation may call CreateOffer again; offered is true by then, so the channels are
        // not opened a second time.
        makeChannels = peer->media.UseDataChannels && !offered;
        offered = true;
    }
    // The channels must exist before the offer is made, or its SDP would have no section for them.
    if (makeChannels)
        peer->OpenDataChannels();
    peer->SetState(PeerState::Connecting);
    peer->CreateOffer();
}

void PeerConnection::SetRemoteDescription(const SessionDescription& description) {
    if (IsClosed())
        return;
    peer->SetRemoteDescription(description);
}

void PeerConnection::AddRemoteCandidate(const IceCandidate& candidate) {
    // An empty candidate, as a browser may send for the end of the candidates, stops here; line
    // index 0 is valid, -1 is not.
    if (IsClosed() || candidate.Candidate.empty() || candidate.SdpMLineIndex < 0)
        return;
    peer->AddRemoteCandidate(candidate);
}

bool PeerConnection::SendText(std::string_view text, bool reliable) {
    return peer->SendText(text, reliable);
}

void PeerConnection::SetVolume(double volume) {
    volume = std::clamp(volume, 0.0, 1.0);
    std::lock_guard lock(peer->mutex);
    peer->volume = volume;
    for (auto& element : peer->volumes)
        g_object_set(element.get(), "volume", volume, nullptr);
}

void PeerConnection::Close() {
    Element bin;
    std::vector<Peer::Feed> feeds;
    std::vector<Element> volumes;
    std::vector<Element> mixInputs;
    std::vector<DataChannel> channels;
    {
        std::lock_guard lock(peer->mutex);
        if (peer->closed)
            return;
        // Set before anything is moved out, so a second Close, such as the destructor's after an
        // explicit one, returns above.
        peer->closed = true;
        bin = std::move(peer->bin);
        feeds = std::move(peer->feeds);
        peer->videoFeed.reset();
        volumes = std::move(peer->volumes);
        mixInputs = std::move(peer->mixInputs);
        channels = std::move(peer->allChannels);
        peer->channels.clear();
    }
    for (auto& channel : channels)
        gst_webrtc_data_channel_close(channel.get());
    channels.clear();
    // Not under the lock: stopping joins the streaming threads, which may be waiting for it.
    Peer::Detach(peer->parent.get(), std::move(bin), std::move(feeds));
    volumes.clear();
    // The peer's streaming threads have stopped: nothing pushes into its inputs any more.
    for (auto& input : mixInputs) {
        if (auto* mix = core.MixedOutput())
            mix->Leave(std::move(input));
    }
    mixInputs.clear();
    peer->webrtc.reset();
    // Outside the lock, which IsClosed takes too: an observer may call back into this object.
    peer->observer->OnStateChanged(PeerState::Closed);
}

} // namespace Call::Gst
