#pragma once
// The limits of the local HTTP services' server (tools/common/HttpServer.h)
// that their command lines set. Plain values; any thread.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace Tools {

// A client has headerTimeout from its connect to the end of its request headers (the TLS
// handshake included), then bodyTimeout for the body, and writeTimeout to take the whole
// answer; workers requests are served at once.
struct HttpLimits {
    std::chrono::milliseconds headerTimeout{5000};
    std::chrono::milliseconds bodyTimeout{10000};
    std::chrono::milliseconds writeTimeout{30000};
    int workers = 32;
    std::size_t maxHeaderBytes = 64 * 1024;
};

// Reads "--header-timeout-ms", "--body-timeout-ms", "--write-timeout-ms" and "--workers"
// (taking the option's value through value) into limits; false when option is none of
// them. Throws std::invalid_argument for a bad value.
bool ReadHttpLimitOption(const std::string& option, const std::function<std::string()>& value,
                         HttpLimits& limits);
// The usage lines of those options.
std::string HttpLimitsUsage();

} // namespace Tools
