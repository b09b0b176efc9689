#pragma once
// The signalling network over one WebSocket to a signalling server (ws:// or
// wss://, the certificate verified, a local CA file as a setting), speaking
// the frames of SignalingFrame.h. The WebSocket is opened on the first
// StartServer or Connect and again after it was lost.
//
// Threads: main thread only. The socket's own I/O thread only queues what
// arrives; Update moves it into the event queue, so nothing is seen before the
// network is pumped. When the link drops, the network reports it as the server
// would: a pending listen fails, a running one closes, pending connects fail
// and open connections disconnect. It logs nothing.
//
// Ownership: held through shared_ptr by its creator and the call; Dispose (or
// destruction) closes the socket and joins its thread.
#include <chrono>
#include <deque>
#include <memory>
#include <set>
#include <string>

#include "platform/call/INetwork.h"

namespace Call {

struct WebsocketNetworkSettings {
    // PEM file of certificates to trust besides the system's roots (a local server's own).
    std::string caFile;
    std::chrono::milliseconds connectTimeout{10000};
};

class WebsocketNetwork : public INetwork {
public:
    explicit WebsocketNetwork(std::string url, WebsocketNetworkSettings settings = {});
    ~WebsocketNetwork() override;
    WebsocketNetwork(const WebsocketNetwork&) = delete;
    WebsocketNetwork& operator=(const WebsocketNetwork&) = delete;

    void StartServer(const std::string& address) override;
    void StopServer() override;
    ConnectionId Connect(const std::string& address) override;
    void Disconnect(ConnectionId id) override;
    bool SendData(ConnectionId id, const std::uint8_t* data, std::size_t offset, std::size_t length,
                  bool reliable) override;
    bool Dequeue(NetworkEvent& event) override;
    bool Peek(NetworkEvent& event) override;
    void Flush() override;
    void Update() override;
    void Dispose() override;

    const std::string& Url() const { return url; }
    // Arrivals of the socket that wait for the next Update.
    std::size_t PendingArrivals() const;
    bool IsDisposed() const { return disposed; }

    struct Link;

private:
    bool EnsureLink();
    bool SendFrame(const std::vector<std::uint8_t>& frame);
    void Apply(NetworkEvent& event);
    void LinkLost();

    std::string url;
    WebsocketNetworkSettings settings;
    std::shared_ptr<Link> link;
    std::deque<NetworkEvent> events;
    std::set<ConnectionId> connections;
    std::set<ConnectionId> connecting;
    ConnectionId serverConnection;
    std::int16_t nextOutgoing;
    bool listenPending = false;
    bool listening = false;
    bool disposed = false;
};

} // namespace Call
