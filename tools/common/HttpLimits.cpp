/*
 * Turns four command-line options into server limits and supplies their help text. The option's
 * name picks the field and its range; a shared lambda fetches and checks the number before the
 * field is assigned, so a bad value leaves limits as it was.
 */
#include "tools/common/HttpLimits.h"

#include <stdexcept>

#include "tools/common/CommandLine.h"

namespace Tools {

bool ReadHttpLimitOption(const std::string& option, const std::function<std::string()>& value,
                         HttpLimits& limits) {
    // Runs only once a name has matched, so an unknown option costs the caller no argument.
    // "--workers 0" is refused with the range 1 to 1024 in the message.
    auto number = [&](int min, int max) {
        const auto text = value();
        const auto parsed = ParseInt(text, min, max);
        if (!parsed)
            throw std::invalid_argument(option + " needs a number from " + std::to_string(min) + " to " +
                                        std::to_string(max) + ", not \"" + text + "\"");
        return *parsed;
    };
    if (option == "--header-timeout-ms")
        limits.headerTimeout = std::chrono::milliseconds(number(1, 600000));
    else if (option == "--body-timeout-ms")
        limits.bodyTimeout = std::chrono::milliseconds(number(1, 3600000));
    else if (option == "--write-timeout-ms")
        limits.writeTimeout = std::chrono::milliseconds(number(1, 3600000));
    else if (option == "--workers")
        limits.workers = number(1, 1024);
    else
        return false;
    return true;
}

std::string HttpLimitsUsage() {
    // The defaults are typed into this text and must follow those in HttpLimits.
    return "  --header-timeout-ms N       time a client has from connecting to the end of its request\n"
           "                              headers, TLS handshake included (default 5000)\n"
           "  --body-timeout-ms N         time a client has for the request body after its headers\n"
           "                              (default 10000)\n"
           "  --write-timeout-ms N        time a client has to take the whole answer (default 30000)\n"
           "  --workers N                 requests served at once (default 32)\n";
}

} // namespace Tools
