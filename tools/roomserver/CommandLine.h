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
// Runs until waitForStop returns; returns the exit code.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace RoomServer {

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::function<void()>& waitForStop);

} // namespace RoomServer
