#pragma once
// A test's own WebSocket client (ws:// or wss://) on 127.0.0.1 that sends what
// the test gives it and reads nothing, with a small receive buffer, as a client
// whose application hangs, or whose network went silent, would. Only when
// the test asks (WaitClosedByServer) does it read, to learn whether the server
// has cut it. It trusts any certificate: it is the attacker, not the client.
//
// Threads: the test's; every call runs its own bounded I/O and returns.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace Testing {

class StalledWebSocket {
public:
    // tls: wss://. receiveBufferBytes: the socket's receive buffer, set before it connects.
    StalledWebSocket(int port, bool tls, int receiveBufferBytes = 4096);
    ~StalledWebSocket();
    StalledWebSocket(const StalledWebSocket&) = delete;
    StalledWebSocket& operator=(const StalledWebSocket&) = delete;

    // Connects and upgrades within 5 s; false when it could not.
    bool Open(const std::string& target = "/");
    // One binary message, written within 5 s; false when it was not.
    bool Send(std::string_view bytes);
    // Reads and discards until the connection ends or bound passes: true when the server
    // ended it (a close, a reset, the end of the stream).
    bool WaitClosedByServer(std::chrono::milliseconds bound);

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

} // namespace Testing
