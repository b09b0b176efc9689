#pragma once
// Reading helpers for JSON documents that come from configuration files and
// gallery listings, where a field may be missing or hold the wrong kind.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Nuvok::VirtualTour {

struct JsonObjectExtensions {
    // The named field as a list of strings: null when `entry` is not an object
    // or the field is missing or not an array; otherwise its string elements,
    // each trimmed of white space, in order, leaving out elements that are not
    // strings or are blank once trimmed.
    static std::optional<std::vector<std::string>> ReadStringArray(const nlohmann::json& entry,
                                                                   std::string_view fieldName);
    static std::optional<std::vector<std::string>> ReadStringArray(const nlohmann::ordered_json& entry,
                                                                   std::string_view fieldName);
};

} // namespace Nuvok::VirtualTour
