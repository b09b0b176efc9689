#pragma once
// Private helpers of the signalling message shapes; not part of the public headers.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/core/JsonRead.h"

namespace Corvane::Core::WebRTC::Detail {

// Compact text; invalid UTF-8 in a text is replaced rather than thrown on.
inline std::string WriteCompact(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

inline void PutText(nlohmann::ordered_json& object, const char* key, const std::optional<std::string>& text) {
    if (text)
        object[key] = *text;
    else
        object[key] = nullptr;
}

// A message is read from an object only; members come from T::ReadMembers. Input
// comes from peers, so nothing escapes: any failure gives an empty result.
template <typename T> std::optional<T> ReadObject(const nlohmann::json& value) {
    if (!value.is_object())
        return std::nullopt;
    try {
        T message;
        message.ReadMembers(value);
        return message;
    } catch (...) {
        return std::nullopt;
    }
}

template <typename T> std::optional<T> ReadText(std::string_view text) {
    std::optional<nlohmann::json> value = JsonRead::Parse(text);
    if (!value)
        return std::nullopt;
    return ReadObject<T>(*value);
}

template <typename T> nlohmann::ordered_json WriteObject(const T& message) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    message.WriteMembers(object);
    return object;
}

} // namespace Corvane::Core::WebRTC::Detail
