/*
 * Builds the JSON error body and splits URL paths, in two independent functions that keep no
 * state.
 */
#include "tools/common/tourdb/RestShapes.h"

#include <nlohmann/json.hpp>

namespace Tools {

std::string ErrorBody(const std::string& message) {
    using json = nlohmann::json;
    // Messages may quote what a client sent, which need not be valid UTF-8.
    return json{{"errors", json::array({json{{"message", message}}})}}.dump(-1, ' ', false,
                                                                            json::error_handler_t::replace);
}

std::vector<std::string> PathSegments(std::string_view path) {
    std::vector<std::string> out;
    while (!path.empty()) {
        auto slash = path.find('/');
        auto segment = path.substr(0, slash);
        if (!segment.empty())
            out.emplace_back(segment);
        // The last segment ends here. Going on would compute npos + 1, which wraps to 0, so
        // nothing would be removed and the loop would never end.
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return out;
}

} // namespace Tools
