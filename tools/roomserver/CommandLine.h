#pragma once
// corvane-roomserver's command line, as a function the tests can call.
//
//   --host ADDRESS      listen address (default 127.0.0.1)
//   --wss-port N        secure WebSocket port; 0 picks a free one, -1 turns it off (default 0)
//   --udp-port N        ENet UDP port; 0 picks a free one, -1 turns it off (default 0)
//   --app-id ID         the application id clients must give (default local-room-app)
//   --chat-app-id ID    serves the chat to clients that give this application id (default: no chat)
//   --cert FILE --key FILE   the TLS certificate chain and key (PEM)
//   --data DIR          where the self-made certificate lives when none is given
//                       (default: $XDG_DATA_HOME/corvane-roomserver, else ~/.local/share/...)
//   --print-ports       print "ports wss=N udp=N" once listening (for scripts)
//   --quiet             no log lines
//
// Limits, so that one client never harms the others (whole numbers; defaults in brackets):
//   --max-room-property-bytes N     a room's properties as they travel [1048576]
//   --max-player-property-bytes N   one member's properties [65536]
//   --max-room-state-bytes N        a room's and all its members' properties: the join
//                                   answer, kept under the client's 4 MiB [3145728]
//   --max-player-ttl-ms N           the longest player time to live granted [300000]
//   --max-empty-room-ttl-ms N       the longest empty-room time to live granted [300000]
//   --max-players-per-room N        a room's largest number of players (also for "no limit") [255]
//   --max-rooms-per-connection N    rooms one connection may have created that still exist [8]
//   --max-created-room-bytes N      those rooms' properties together [4194304]
//   --hello-timeout-ms N            a connection that has not said Hello by then is dropped [5000]
//   --udp-peers N                   ENet peer slots of the UDP port, up to 4095 [1024]
//   --max-messages-per-second N     one connection's inbound rate, bursts of twice that [200]
//   --max-bytes-per-second N        likewise in bytes (bursts of at least one largest message) [524288]
//   --max-waiting-bytes N           what may wait beyond that rate before the connection is
//                                   disconnected [1048576]
//   --max-send-queue-bytes N        a secure WebSocket client with more waiting unsent (it does
//                                   not read) is disconnected [8388608]
//   --drop-unreliable-above-bytes N while more than this waits for a client, unreliable events
//                                   to it are dropped [262144]
//   --wss-idle-timeout-ms N         a silent secure WebSocket client is pinged after half of
//                                   this and taken for gone after all of it [15000]
//   --io-threads N                  threads for the secure WebSocket sockets and TLS, besides
//                                   the one that routes [2]
// A write or a create that would pass a property bound is refused with its reason. The
// soft file-descriptor limit is raised to the hard one at start, and the accept loop goes
// on (after a pause, logged once) when the descriptors run out.
//
// Runs until waitForStop returns; returns the exit code.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace RoomServer {

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::function<void()>& waitForStop);

} // namespace RoomServer
