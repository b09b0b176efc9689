/*
 * Turns a room value into one line of JSON by copying it recursively into an ordered_json tree and
 * dumping that tree.
 */
#include "live/webrtc/RoomValueText.h"

#include <nlohmann/json.hpp>

namespace Corvane::WebRTC {

namespace {

nlohmann::ordered_json ToJson(const Room::RoomValue& value) {
    if (const auto* b = value.Get<bool>())
        return *b;
    if (const auto* i = value.Get<std::int32_t>())
        return *i;
    if (const auto* f = value.Get<float>())
        return *f;
    if (const auto* s = value.Get<std::string>())
        return *s;
    if (const auto* floats = value.Get<std::vector<float>>())
        return *floats;
    if (const auto* flags = value.Get<std::vector<bool>>())
        return *flags;
    if (const auto* array = value.Get<Room::RoomValueArray>()) {
        auto out = nlohmann::ordered_json::array();
        for (const auto& item : *array)
            out.push_back(ToJson(item));
        return out;
    }
    if (const auto* map = value.Get<Room::RoomValueMap>()) {
        auto out = nlohmann::ordered_json::object();
        for (const auto& [key, item] : *map)
            out[key] = ToJson(item);
        return out;
    }
    // A value holding none of the types above, at the top or nested, is written as null.
    return nullptr;
}

} // namespace

std::string RoomValueText(const Room::RoomValue& value) {
    // The indent of -1 keeps the text on one line, and the replace handler writes U+FFFD for
    // invalid UTF-8, where the default handler would throw.
    return ToJson(value).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace Corvane::WebRTC
