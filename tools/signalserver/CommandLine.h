#pragma once
// The command line of corvane-signalserver, kept apart from main() so tests run it.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/signalserver/Server.h"

namespace SignalServer {

struct Options {
    ServerOptions server;
    bool help = false;
};

// Throws std::invalid_argument with a message for the user.
Options ParseOptions(const std::vector<std::string>& args);

std::string Usage();

// Serves until waitForStop returns. Prints "listening on URL" first on out (and, with
// TLS, the certificate to trust); log lines go to err. Returns the exit status.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::function<void()>& waitForStop);

} // namespace SignalServer
