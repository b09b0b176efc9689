/*
 * Joins peer connections inside one process without any transport: session descriptions carry a
 * token, and a process-wide hub maps it to the peer that made the offer. CreateOffer registers the
 * token, SetRemoteDescription with the offer links the two peers, and the answer back at the
 * offerer marks both Connected. After that, text and generated frames go straight to the other
 * end's observer, on the caller's thread. Observers are called only after the hub's mutex is
 * released, since a handler may call back into a connection and lock it again.
 */
#include "platform/call/LoopbackMediaEngine.h"

#include <atomic>
#include <fmt/format.h>
#include <map>

#include "platform/engine/images/Texture.h"

namespace Call {

// One end of a loopback peer connection. Its fields are guarded by the hub's mutex.
struct LoopbackMediaEngine::Peer {
    std::shared_ptr<IPeerObserver> observer;
    // Empty until this end first makes an offer; an end that only answers never gets one.
    std::string token;
    // Weak, because the two ends point at each other and strong links would keep both alive.
    std::weak_ptr<Peer> remote;
    PeerState state = PeerState::New;
    double volume = 1.0;
    // A data channel exists only when both ends' media configuration asks for one.
    bool dataChannel = false;
    bool closed = false;
};

namespace {

using Peer = LoopbackMediaEngine::Peer;

// Where the ends of one process meet: the token of an offer names its maker.
struct Hub {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<Peer>> byToken;
    std::atomic<std::uint64_t> nextToken{1};

    static Hub& Instance() {
        static Hub hub;
        return hub;
    }
};

constexpr const char* TokenMarker = "a=x-loopback:";

std::string MakeSdp(const std::string& token, const MediaConfig& media) {
    // For the token loopback-1 the marker line reads a=x-loopback:loopback-1. The application
    // section is written whether or not a data channel was asked for; SendText checks that
    // separately.
    std::string sdp = fmt::format("v=0\r\no=- {} 1 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\n{}{}\r\n", token,
                                  TokenMarker, token);
    if (media.Audio)
        sdp += "m=audio 9 UDP/TLS/RTP/SAVPF 111\r\n";
    if (media.Video)
        sdp += "m=video 9 UDP/TLS/RTP/SAVPF 96\r\n";
    sdp += "m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\n";
    return sdp;
}

std::string TokenOf(const std::string& sdp) {
    auto at = sdp.find(TokenMarker);
    if (at == std::string::npos)
        return {};
    at += std::char_traits<char>::length(TokenMarker);
    // With no line end after the token, find gives npos and the count is so large that substr
    // takes the rest of the text.
    return sdp.substr(at, sdp.find("\r\n", at) - at);
}

class LoopbackPeerConnection final : public IPeerConnection {
public:
    LoopbackPeerConnection(std::shared_ptr<LoopbackMediaEngine> engine, std::shared_ptr<Peer> peer,
                           MediaConfig media)
        : engine(std::move(engine)), peer(std::move(peer)), media(std::move(media)) {}
    ~LoopbackPeerConnection() override { Close(); }

    void CreateOffer() override {
        std::shared_ptr<IPeerObserver> observer;
        std::string token;
        {
            auto& hub = Hub::Instance();
            std::lock_guard lock(hub.mutex);
            if (peer->closed)
                return;
            // A repeated offer reuses the token, so the hub keeps one entry per offering peer and
            // the answer still matches.
            if (peer->token.empty()) {
                peer->token = fmt::format("loopback-{}", hub.nextToken++);
                hub.byToken[peer->token] = peer;
            }
            token = peer->token;
            observer = peer->observer;
            if (peer->state == PeerState::New)
                peer->state = PeerState::Connecting;
        }
        observer->OnStateChanged(PeerState::Connecting);
        observer->OnLocalDescription({SessionDescription::Kind::Offer, MakeSdp(token, media)});
        observer->OnLocalCandidate({"candidate:1 1 udp 2122260223 127.0.0.1 9 typ host", "0", 0});
    }

    void SetRemoteDescription(const SessionDescription& description) override {
        const std::string token = TokenOf(description.Sdp);
        auto& hub = Hub::Instance();
        std::unique_lock lock(hub.mutex);
        if (peer->closed)
            return;
        auto observer = peer->observer;
        if (description.Type == SessionDescription::Kind::Offer) {
            // Only an open offerer in this process can be found; an unknown or closed one fails
            // this peer at once, without an answer.
            auto found = hub.byToken.find(token);
            auto remote = found == hub.byToken.end() ? nullptr : found->second.lock();
            if (!remote || remote->closed) {
                peer->state = PeerState::Failed;
                lock.unlock();
                observer->OnStateChanged(PeerState::Failed);
                return;
            }
            peer->remote = remote;
            remote->remote = peer;
            // Only a peer still New moves to Connecting and reports it, so renegotiation leaves a
            // connected peer's state alone.
            const bool fresh = peer->state == PeerState::New;
            if (fresh)
                peer->state = PeerState::Connecting;
            lock.unlock();
            if (fresh)
                observer->OnStateChanged(PeerState::Connecting);
            // The answer repeats the offerer's token, not one of this end's, because the offerer
            // compares it with its own. A new end stays in Connecting until that happens.
            observer->OnLocalDescription({SessionDescription::Kind::Answer, MakeSdp(token, media)});
            observer->OnLocalCandidate({"candidate:1 1 udp 2122260223 127.0.0.1 9 typ host", "0", 0});
            return;
        }
        // An answer to our offer: both ends are up now.
        auto remote = peer->remote.lock();
        // An answer fits only if it names this peer's own token and another end has taken the
        // offer, which is what sets remote.
        if (token != peer->token || !remote || remote->closed) {
            peer->state = PeerState::Failed;
            lock.unlock();
            observer->OnStateChanged(PeerState::Failed);
            return;
        }
        // Both former states are read before they are overwritten, so an end that was already up
        // gets no second Connected report.
        const bool wasUp = peer->state == PeerState::Connected;
        peer->state = PeerState::Connected;
        const bool remoteWasUp = remote->state == PeerState::Connected;
        remote->state = PeerState::Connected;
        auto remoteObserver = remote->observer;
        lock.unlock();
        if (!wasUp)
            observer->OnStateChanged(PeerState::Connected);
        if (!remoteWasUp)
            remoteObserver->OnStateChanged(PeerState::Connected);
    }

    // Candidates are ignored, since the token alone links the ends.
    void AddRemoteCandidate(const IceCandidate&) override {}

    bool SendText(std::string_view text, bool reliable) override {
        std::shared_ptr<IPeerObserver> target;
        {
            std::lock_guard lock(Hub::Instance().mutex);
            auto remote = peer->remote.lock();
            if (peer->closed || peer->state != PeerState::Connected || !remote || remote->closed ||
                !peer->dataChannel || !remote->dataChannel)
                return false;
            target = remote->observer;
        }
        target->OnText(std::string(text), reliable);
        return true;
    }

    void SetVolume(double volume) override {
        std::lock_guard lock(Hub::Instance().mutex);
        peer->volume = volume;
    }

    void Close() override {
        std::shared_ptr<IPeerObserver> remoteObserver;
        {
            auto& hub = Hub::Instance();
            std::lock_guard lock(hub.mutex);
            if (peer->closed)
                return;
            // Set under the lock, so a second Close, such as the destructor's, returns early and
            // the other end is told once.
            peer->closed = true;
            peer->state = PeerState::Closed;
            if (!peer->token.empty())
                hub.byToken.erase(peer->token);
            if (auto remote = peer->remote.lock(); remote && !remote->closed) {
                // Only the other end's state changes; its closed flag stays false, so its own
                // Close still runs and removes its token. That Close finds this end closed or gone
                // and reports nothing back.
                remote->state = PeerState::Closed;
                remoteObserver = remote->observer;
            }
        }
        if (remoteObserver)
            remoteObserver->OnStateChanged(PeerState::Closed);
    }

private:
    std::shared_ptr<LoopbackMediaEngine> engine;
    std::shared_ptr<Peer> peer;
    MediaConfig media;
};

} // namespace

std::shared_ptr<LoopbackMediaEngine> LoopbackMediaEngine::Create() {
    return std::shared_ptr<LoopbackMediaEngine>(new LoopbackMediaEngine());
}

std::unique_ptr<IPeerConnection>
LoopbackMediaEngine::CreatePeerConnection(const PeerConnectionConfig& config,
                                          std::shared_ptr<IPeerObserver> observer) {
    if (!observer)
        return nullptr;
    auto peer = std::make_shared<Peer>();
    peer->observer = std::move(observer);
    peer->dataChannel = config.Media.UseDataChannels;
    {
        std::lock_guard lock(mutex);
        // Connections own their peers and this list only observes them; entries of destroyed ones
        // are swept here, so it does not grow with every call.
        std::erase_if(peers, [](const std::weak_ptr<Peer>& p) { return p.expired(); });
        peers.push_back(peer);
    }
    return std::make_unique<LoopbackPeerConnection>(shared_from_this(), std::move(peer), config.Media);
}

void LoopbackMediaEngine::SetSendMute(bool value) {
    std::lock_guard lock(mutex);
    // Only remembered: this engine carries no sound that could be silenced.
    muted = value;
}

bool LoopbackMediaEngine::IsSendMuted() const {
    std::lock_guard lock(mutex);
    return muted;
}

std::size_t LoopbackMediaEngine::SendGeneratedFrame(int width, int height, int rotation) {
    if (width <= 0 || height <= 0)
        return 0;
    // 128 is neutral chroma, so the picture is grey. The loop below overwrites the luma plane, the
    // first width times height bytes, with a diagonal ramp that wraps at 256: x 300 and y 2 give
    // 302, stored as 46.
    std::vector<std::uint8_t> bytes(
        Engine::TextureLayout::Of(Engine::TextureFormat::I420, width, height).totalSize, 128);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bytes[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>((x + y) & 0xFF);
    std::shared_ptr<const VideoFrame> shared =
        VideoFrame::FromI420(width, height, std::move(bytes), rotation);

    std::vector<std::shared_ptr<IPeerObserver>> targets;
    {
        // The engine's mutex is taken before the hub's, here and in Volumes; taking them in the
        // reverse order elsewhere could deadlock.
        std::lock_guard own(mutex);
        std::lock_guard lock(Hub::Instance().mutex);
        for (auto& weak : peers) {
            auto p = weak.lock();
            if (!p || p->closed || p->state != PeerState::Connected)
                continue;
            // The frame goes to the far end of each connected peer. If two peers of this engine
            // are connected to each other, both observers receive it and the result is 2.
            if (auto remote = p->remote.lock(); remote && !remote->closed)
                targets.push_back(remote->observer);
        }
    }
    for (auto& target : targets)
        target->OnFrame(shared);
    return targets.size();
}

std::vector<double> LoopbackMediaEngine::Volumes() const {
    std::vector<double> out;
    std::lock_guard own(mutex);
    std::lock_guard lock(Hub::Instance().mutex);
    // Volumes come out in the order the peers were created, and OpenPeerCount relies on closed
    // ones being left out.
    for (auto& weak : peers)
        if (auto p = weak.lock(); p && !p->closed)
            out.push_back(p->volume);
    return out;
}

std::size_t LoopbackMediaEngine::OpenPeerCount() const {
    return Volumes().size();
}

} // namespace Call
