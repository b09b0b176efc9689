#pragma once
// Where a call signals and which ICE servers its peer connections use. A plain
// value; any thread. The ICE password is a secret: never log it.
#include <string>
#include <vector>

namespace Call {

struct IceServer {
    std::string Url;
    std::string UserName;
    std::string Password;

    friend bool operator==(const IceServer&, const IceServer&) = default;
};

struct NetworkConfig {
    std::string SignalingUrl;
    // Every listener of a room is connected to every other one.
    bool IsConference = false;
    std::vector<IceServer> IceServers;
    // Keeps the signalling connection of a peer after its media is up (ours always do).
    bool KeepSignalingAlive = false;
    // How often a failed peer connection is renegotiated before it counts as ended.
    int MaxIceRestartCount = 0;
};

} // namespace Call
