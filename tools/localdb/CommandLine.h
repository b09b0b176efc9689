#pragma once
// The command line of corvane-localdb, kept apart from main() so tests run it.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/common/HttpLimits.h"

namespace LocalDb {

struct Reservation {
    std::string deviceId;
    std::string sessionCode;
};

struct Options {
    int port = 0;
    std::filesystem::path db = "localdb.sqlite";
    std::string appId = "local-app";
    std::string apiKey = "local-key";
    std::vector<Reservation> reservations;
    // Non-zero: every server configuration sends the room client to this port
    // of 127.0.0.1, where a room server started on a free port listens.
    int roomPort = 0;
    Tools::HttpLimits http;
    bool reset = false;
    bool serve = true;
    bool help = false;
};

// Throws std::invalid_argument with a message for the user.
Options ParseOptions(const std::vector<std::string>& args);

std::string Usage();

// Opens (and on first start seeds) the database, applies --reset and every
// --reserve, then serves until waitForStop returns. Prints the listening line
// first on `out`; everything else goes to `err`. Returns the exit status.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::function<void()>& waitForStop);

} // namespace LocalDb
