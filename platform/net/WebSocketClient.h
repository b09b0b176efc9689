#pragma once
// The project's one WebSocket client (ws:// and wss://), over Boost.Beast.
//
// One WebSocketClient owns one I/O thread for its whole life; every connection
// it makes runs there. A client holds at most one connection at a time and may
// connect again after a connection has closed (a reconnect reuses the client).
//
// Threads: every member is safe from any thread. The handlers run on the I/O
// thread, one at a time, in the order things happened on the wire: OnOpen
// once, OnMessage for each message, OnClose exactly once per Connect (also
// when the connect never got through). They must be short and must not call
// the client's destructor; clients pumped once a frame push what they get into
// an Engine::Mailbox and drain it on the main thread.
//
// Ownership: the owner of the client owns its handlers' captures. Destroying
// the client closes the connection, joins the I/O thread and runs no handler
// afterwards (OnClose is not raised for a connection cut by the destructor).
//
// Security: wss:// verifies the server's certificate chain and its name (or IP
// address) against the system's trusted roots plus, when given, a local CA
// file (for servers with a self-made certificate on this machine).
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Net {

enum class WebSocketCloseCause {
    ClosedByClient,    // Close() was called
    ClosedByServer,    // the server sent a close frame (see code and reason)
    InvalidUrl,        // not a ws:// or wss:// address; nothing was sent
    ResolveFailed,     // the host name did not resolve
    ConnectFailed,     // the TCP connect was refused or failed
    TlsFailed,         // the TLS handshake failed, e.g. the certificate was not trusted
    HandshakeRejected, // the server answered the upgrade with another HTTP status (see httpStatus)
    Timeout,           // the connect, the handshake or the keep-alive ran out of time
    MessageTooLarge,   // the server sent a message longer than maxMessageBytes
    ConnectionLost,    // the connection broke (reset, end of stream, protocol error)
};

// "ClosedByClient", "ClosedByServer", ... for log lines.
std::string_view WebSocketCloseCauseName(WebSocketCloseCause cause);

struct WebSocketClose {
    WebSocketCloseCause cause = WebSocketCloseCause::ConnectionLost;
    int code = 0;        // the close frame's code (ClosedByServer; ours for ClosedByClient), else 0
    int httpStatus = 0;  // the upgrade answer's status (HandshakeRejected), else 0
    std::string message; // the close frame's reason, or a description of the failure

    // One line for logs: the cause, then code, status and message where present.
    std::string Describe() const;
};

struct WebSocketSettings {
    // PEM file of certificates to trust in addition to the system's roots.
    std::string caFile;
    // Time from Connect until the upgrade has been answered (resolve, TCP, TLS, HTTP).
    std::chrono::milliseconds connectTimeout{30000};
    // A connection that stays silent this long is pinged, and closed with
    // Timeout when the answer does not come within as long again. Zero: never.
    std::chrono::milliseconds keepAlive{15000};
    // A longer incoming message closes the connection with MessageTooLarge.
    std::size_t maxMessageBytes = 16 * 1024 * 1024;
};

struct WebSocketHeader {
    std::string name;
    std::string value;
};

class WebSocketClient {
public:
    struct Handlers {
        std::function<void()> OnOpen;
        // The payload's bytes; binary is false for a text frame.
        std::function<void(std::string payload, bool binary)> OnMessage;
        std::function<void(const WebSocketClose&)> OnClose;
    };

    explicit WebSocketClient(WebSocketSettings settings = {});
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    // Starts connecting to url (ws://host[:port][/path][?query] or wss://...);
    // returns at once. A connection still open is closed first (its OnClose
    // reports ClosedByClient). Headers go into the upgrade request as given.
    void Connect(std::string url, Handlers handlers, std::vector<WebSocketHeader> headers = {});

    // Queue a message; sent in call order once the connection is open.
    // False when no connection is open or opening (the message is dropped).
    bool SendText(std::string text);
    bool SendBinary(std::string bytes);

    // Starts the closing handshake (code 1000 unless given); OnClose follows
    // with ClosedByClient. No effect without a connection.
    void Close(int code = 1000, std::string reason = {});

    // Cuts the TCP connection at once without a closing handshake, as a lost
    // network would; OnClose follows with ClosedByClient.
    void Abort();

    // True from OnOpen until the connection starts closing.
    bool IsOpen() const;
    // True from Connect until OnClose has run.
    bool IsActive() const;

    const WebSocketSettings& Settings() const { return settings; }

private:
    struct Impl;
    WebSocketSettings settings;
    std::unique_ptr<Impl> impl;
};

} // namespace Net
