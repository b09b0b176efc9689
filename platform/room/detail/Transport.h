#pragma once
// One connection of a room client to its server, over one protocol. Private
// to platform/room.
//
// Threads: Connect, Send and Disconnect are called from the client's thread
// (the main thread) and return at once; the handlers run on the transport's
// own I/O thread, which the transport owns and joins when destroyed (no
// handler runs after the destructor returns). A transport connects once.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace Room::detail {

enum class TransportEnd {
    ClosedByClient, // Disconnect() was called
    ClosedByServer, // the server ended the connection in order
    ConnectFailed,  // no connection came about (refused, unresolved, unreachable)
    TlsFailed,      // the certificate was not trusted, or TLS failed otherwise
    Timeout,        // the connect or the connection ran out of time
    Lost,           // an open connection broke
    TooLarge,       // the server sent a message over the limit
};

struct TransportHandlers {
    std::function<void()> OnOpen;
    std::function<void(std::string bytes)> OnMessage;
    // Exactly once per Connect.
    std::function<void(TransportEnd end, std::string message)> OnClose;
};

class Transport {
public:
    virtual ~Transport() = default;
    virtual void Connect(const std::string& host, int port, TransportHandlers handlers) = 0;
    // Reliable messages arrive in order; unreliable ones may be lost (UDP only).
    virtual void Send(std::string bytes, bool reliable) = 0;
    virtual void Disconnect() = 0;
};

struct TransportOptions {
    std::size_t maxMessageBytes = 4 * 1024 * 1024;
    // From Connect until the connection is open.
    std::chrono::milliseconds connectTimeout{10000};
    std::string caFile; // secure WebSocket only
};

std::unique_ptr<Transport> MakeWebSocketTransport(const TransportOptions& options);
std::unique_ptr<Transport> MakeEnetTransport(const TransportOptions& options);

} // namespace Room::detail
