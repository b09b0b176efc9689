#pragma once
// The local signalling server: WebSocket (optionally over TLS) on 127.0.0.1,
// speaking the frames of platform/call/SignalingFrame.h.
//
// Rooms are named by the address a client listens on. Every listener of a room
// gets a connection to every other listener, with its own id on each side (the
// newcomer makes the offers); messages are relayed between the two ends of a
// connection; a listener that stops or goes away ends its connections on the
// other side. Each listener also has a connection to the server itself (the id
// its ServerInitialized carries): what arrives there is recorded, and tests
// send on it as the conference server would ("ACTIVE_SPEAKERS", "SEAT_BROADCAST" ...).
//
// A frame over the size limit, a malformed frame, a text frame or a message for a
// connection that is not the sender's closes that client with a logged reason;
// the others go on.
//
// Threads: the server runs one I/O thread of its own. Every public member is
// safe from any thread; Stop (and the destructor) joins the thread.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/call/ConnectionId.h"

namespace SignalServer {

using ClientId = std::uint64_t;

struct ServerOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0; // 0 lets the system choose
    bool tls = false;
    // PEM files for TLS; when empty a self-signed pair for 127.0.0.1 and localhost is made
    // in dataDir at first start and reused after.
    std::string certificateFile;
    std::string keyFile;
    std::string dataDir = ".";
    std::size_t maxFrameBytes = 256 * 1024;
    // A client whose unsent frames would pass this many bytes (it does not read them) is
    // disconnected with a logged reason; nobody else waits for it.
    std::size_t maxSendQueueBytes = 4 * 1024 * 1024;
    // What Received() keeps: the newest messages to the server up to this many bytes (and
    // 4096 messages); a client's are forgotten when it goes.
    std::size_t maxRecordedBytes = 4 * 1024 * 1024;
    // One line per notable event (connects, rooms, closes with their reason); never a payload.
    // Called on the server's thread.
    std::function<void(const std::string&)> log;
};

// A message a listener sent to its connection to the server.
struct ReceivedMessage {
    ClientId client = 0;
    std::string room;
    std::vector<std::uint8_t> bytes;
    bool reliable = true;
    // The UTF-16LE text of the bytes; none when they are not such text.
    std::optional<std::string> Text() const;
};

struct ListenerInfo {
    ClientId client = 0;
    // The listener's id for its connection to the server.
    Call::ConnectionId serverConnection;
};

class Server {
public:
    explicit Server(ServerOptions options = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and starts serving; returns the port. Throws std::runtime_error when the
    // address cannot be bound or the certificate cannot be loaded or made.
    std::uint16_t Start();
    // Idempotent.
    void Stop();

    std::uint16_t Port() const;
    // "ws://127.0.0.1:PORT/" (or wss://).
    std::string Url() const;
    // The certificate in use with TLS (to trust it as a CA file), else empty.
    std::string CertificateFile() const;

    // The scripted server-side peer.
    std::size_t ClientCount() const;
    // Listeners of a room in the order they joined.
    std::vector<ListenerInfo> Listeners(const std::string& room) const;
    // Sends on the listener's connection to the server; false when it does not listen.
    bool Send(ClientId client, std::span<const std::uint8_t> bytes, bool reliable = true);
    // The text as UTF-16LE.
    bool SendText(ClientId client, std::string_view text, bool reliable = true);
    // The newest 4096 at most (and maxRecordedBytes), oldest first, of the clients still here.
    std::vector<ReceivedMessage> Received() const;
    // Closes a client's WebSocket as a network failure would.
    bool Drop(ClientId client);
    // Called on the server's thread for every message to the server, after it is recorded.
    void OnServerMessage(std::function<void(const ReceivedMessage&)> handler);

    // Blocks until condition holds, re-checking it after every change of the server's
    // state (a client, a room, a received message); false when the time-out ran out first.
    bool WaitUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // The implementation, named here only so the connection classes of the .cpp can see it.
    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

} // namespace SignalServer
