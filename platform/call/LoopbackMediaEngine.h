#pragma once
// A media engine without media, for tests of the call logic: peer connections
// made by loopback engines of one process find each other through the offer
// they exchange over the signalling link, then connect; data-channel text is
// handed to the other end when both ends' media configuration asks for data
// channels (as with real media, there is no channel otherwise), and a
// generated frame is sent on request. Offers from elsewhere fail to connect.
//
// Threads: any thread; reports go to the observers from the calling thread.
// Owned through shared_ptr by the factory that makes its calls; every peer
// connection keeps its engine alive.
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/call/IMediaEngine.h"

namespace Call {

class LoopbackMediaEngine final : public IMediaEngine,
                                  public std::enable_shared_from_this<LoopbackMediaEngine> {
public:
    static std::shared_ptr<LoopbackMediaEngine> Create();

    std::unique_ptr<IPeerConnection> CreatePeerConnection(const PeerConnectionConfig& config,
                                                          std::shared_ptr<IPeerObserver> observer) override;
    void SetSendMute(bool muted) override;
    bool IsSendMuted() const override;
    std::string DefaultVideoDevice() const override { return "Loopback Camera"; }

    // Sends a generated I420 frame (a gradient) from every connected peer connection of
    // this engine to its other end; returns how many were sent.
    std::size_t SendGeneratedFrame(int width, int height, int rotation = 0);
    // The playback volumes set on this engine's open peer connections, in creation order.
    std::vector<double> Volumes() const;
    std::size_t OpenPeerCount() const;

    struct Peer;

private:
    LoopbackMediaEngine() = default;
    mutable std::mutex mutex;
    std::vector<std::weak_ptr<Peer>> peers;
    bool muted = false;
};

} // namespace Call
