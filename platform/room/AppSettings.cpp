/*
 * Takes the host from a server setting: "[::1]:90" gives "::1", "a.b:90/x" gives "a.b", an
 * unclosed bracket nothing.
 */
#include "platform/room/AppSettings.h"

namespace Room {

std::string HostOfServer(const std::string& server) {
    if (!server.empty() && server.front() == '[') {
        auto close = server.find(']');
        return close == std::string::npos ? std::string{} : server.substr(1, close - 1);
    }
    return server.substr(0, server.find_first_of(":/"));
}

} // namespace Room
