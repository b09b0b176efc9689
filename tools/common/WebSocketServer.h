#pragma once
// A local WebSocket server (ws:// or, with a certificate, wss://) on
// 127.0.0.1, port 0 by default, for the local services and the tests. It
// accepts every upgrade and hands each connection's messages to its owner.
//
// Threads: the server owns one I/O thread; the handlers run there, one at a
// time. Every member is safe from any thread. The destructor cuts every
// connection and joins the thread; no handler runs after it returns.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tools/common/SelfSignedCertificate.h"

namespace Tools {

class WebSocketServer {
public:
    using ConnectionId = std::uint64_t;

    struct Handlers {
        std::function<void(ConnectionId, const std::string& target)> OnOpen;
        std::function<void(ConnectionId, std::string payload, bool binary)> OnMessage;
        std::function<void(ConnectionId, const std::string& why)> OnClose;
    };

    struct Options {
        std::string host = "127.0.0.1";
        std::uint16_t port = 0;
        std::optional<SelfSignedCertificate> tls; // set: wss://
        std::size_t maxMessageBytes = 16 * 1024 * 1024;
        // A connection whose unsent bytes would pass this is cut (its OnClose says why).
        std::size_t maxQueuedBytes = 16 * 1024 * 1024;
        // The TLS handshake and upgrade must be done by then; a connection silent for
        // half of idleTimeout is pinged, and cut when the other half passes too.
        std::chrono::milliseconds handshakeTimeout{10000};
        std::chrono::milliseconds idleTimeout{15000};
        // The accept loop's trouble (out of descriptors); the server's thread.
        std::function<void(const std::string&)> log;
    };

    // Listens at once; throws when the address cannot be bound.
    WebSocketServer(Options options, Handlers handlers);
    ~WebSocketServer();
    WebSocketServer(const WebSocketServer&) = delete;
    WebSocketServer& operator=(const WebSocketServer&) = delete;

    std::uint16_t Port() const;
    // "ws://127.0.0.1:port" or "wss://127.0.0.1:port".
    std::string Url() const;

    void Send(ConnectionId id, std::string payload, bool binary = false);
    void Close(ConnectionId id, int code = 1000, std::string reason = {});
    // Cuts the TCP connection without a closing handshake.
    void Drop(ConnectionId id);
    // Runs work on the server's thread.
    void Post(std::function<void()> work);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Tools
