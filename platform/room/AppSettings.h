#pragma once
// How a room client reaches its server. Plain data; any thread.
#include <string>

namespace Room {

enum class ConnectionProtocol { Udp, WebSocketSecure };

struct AppSettings {
    ConnectionProtocol protocol = ConnectionProtocol::WebSocketSecure;
    // The application the server must know; a wrong one is refused.
    std::string appIdRealtime;
    // The chat service's application on the same server (the chat client's
    // Hello); empty when the application has no chat.
    std::string appIdChat;
    // The application's version the chat client connects with.
    std::string appVersion;
    // Host, without a scheme; a port or a path after it ("127.0.0.1:9101/")
    // is ignored: the host is taken from it and port below is used.
    std::string server;
    int port = 0;
    // Kept for the server; the local room server has one region.
    std::string fixedRegion;
    bool useNameServer = true;
    // The user id this client joins rooms as (rejoin finds the player by it).
    std::string authUserId;
    // PEM file of a CA to trust besides the system's (secure WebSocket to a
    // server with a certificate made on this machine). Empty: system roots only.
    std::string caFile;
};

// The host part of AppSettings::server: before the first ":" or "/" (an IPv6
// literal in brackets keeps its colons, without the brackets).
std::string HostOfServer(const std::string& server);

} // namespace Room
