#pragma once
// The peer connection the GStreamer engine hands to a call: the call's side
// of one Peer. Its caller's thread (the call's); it keeps its engine alive.
#include <memory>

#include "platform/call/IMediaEngine.h"

namespace Call {
class GstMediaEngine;
}

namespace Call::Gst {

struct Peer;
struct EngineCore;

class PeerConnection final : public IPeerConnection {
public:
    PeerConnection(std::shared_ptr<GstMediaEngine> engine, EngineCore& core, std::shared_ptr<Peer> peer);
    ~PeerConnection() override;

    void CreateOffer() override;
    void SetRemoteDescription(const SessionDescription& description) override;
    void AddRemoteCandidate(const IceCandidate& candidate) override;
    bool SendText(std::string_view text, bool reliable) override;
    void SetVolume(double volume) override;
    void Close() override;

private:
    bool IsClosed();

    std::shared_ptr<GstMediaEngine> engine;
    EngineCore& core; // the engine's
    std::shared_ptr<Peer> peer;
    bool offered = false;
};

} // namespace Call::Gst
