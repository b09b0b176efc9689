#pragma once
// The call over a signalling network and a media engine (see ICall.h).
//
// Each new connection of the network becomes one peer connection; the side
// the server names makes the offer. Offer, answer and candidates travel as
// reliable call signals (CallSignal.h) on that connection, and "accepted" is
// raised when the peer connection is up. A peer whose signalling connection
// goes away, or whose peer connection closes, ends; "ended" is raised only for
// one that had been accepted. Signalling connections are never disconnected by
// the call: they stay open while the peer lives (keep-signalling-alive).
//
// Threads: main thread only (debug builds abort a call from another thread
// while a runtime runs); the engine's reports are queued from any thread
// and handled in Update. A peer's decoded frame waits in a slot of its own
// (only the newest one) and wakes the main-thread loop once, so the frame that
// hands it over runs at once rather than at the next tick.
#include <map>
#include <memory>

#include "platform/call/ICall.h"
#include "platform/call/IMediaEngine.h"
#include "platform/call/INetwork.h"
#include "platform/call/NetworkConfig.h"
#include "platform/engine/tasks/Mailbox.h"
#include "platform/engine/tasks/TaskRunner.h"
#include "platform/engine/tasks/WeakPtr.h"

namespace Call {

class ConferenceCall final : public ICall {
public:
    ConferenceCall(NetworkConfig config, std::shared_ptr<INetwork> network,
                   std::shared_ptr<IMediaEngine> engine);
    ~ConferenceCall() override;
    ConferenceCall(const ConferenceCall&) = delete;
    ConferenceCall& operator=(const ConferenceCall&) = delete;

    void Configure(const MediaConfig& config) override;
    void Listen(const std::string& address) override;
    void Update() override;
    void SetLocalFrameEvents(bool enabled) override { localFrameEvents = enabled; }
    bool LocalFrameEvents() const override { return localFrameEvents; }
    bool Send(std::string_view text, bool reliable, ConnectionId id) override;
    void SetVolume(double volume, ConnectionId id) override;
    void SetMute(bool muted) override;
    bool IsMute() const override { return muted; }
    void Dispose() override;

    const MediaConfig& Media() const { return media; }
    bool IsListening() const { return listening; }
    // The connection to the signalling server itself while listening, else invalid.
    ConnectionId ServerConnection() const { return serverConnection; }
    // Connections whose peer connection is up, in id order.
    std::vector<ConnectionId> AcceptedConnections() const;

    struct Report;

private:
    class Sink;
    struct Peer {
        std::unique_ptr<IPeerConnection> connection;
        std::shared_ptr<Sink> sink;
        std::uint64_t serial = 0;
        bool offers = false;
        bool accepted = false;
        int restarts = 0;
    };

    void HandleNetworkEvent(NetworkEvent& event);
    void HandleReport(Report& report);
    void CreatePeer(ConnectionId id, bool offers);
    void EndPeer(ConnectionId id);
    void SendSignal(ConnectionId id, const std::vector<std::uint8_t>& bytes);
    // False when a handler disposed of the call (or destroyed it).
    bool Raise(CallEventArgs args);

    NetworkConfig config;
    std::shared_ptr<INetwork> network;
    std::shared_ptr<IMediaEngine> engine;
    MediaConfig media;
    std::vector<CallEventArgs> pending;
    std::map<ConnectionId, Peer> peers;
    std::map<ConnectionId, double> volumes;
    std::shared_ptr<Engine::Mailbox<Report>> reports;
    // Woken when a peer's frame arrives; null without a runtime.
    Engine::TaskRunnerPtr mainThread;
    std::uint64_t nextSerial = 1;
    ConnectionId serverConnection;
    bool listening = false;
    bool localFrameEvents = true;
    bool muted = false;
    bool disposed = false;
    // The engine builds what peers share in the frame after the configuration
    // was taken, ahead of the first peer's.
    bool prepareDue = false;
    // Last: a handler of an event may destroy the call, which the code raising
    // it then reads from its handle.
    Engine::WeakPtrFactory<ConferenceCall> weakFactory{this};
};

} // namespace Call
