#pragma once
// How the room's property values are read as the guide's side writes them:
// through their text, so a bool, a number or its text all count alike.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "data/core/Text.h"
#include "platform/room/RoomValue.h"

namespace Corvane::Photon::RoomText {

// "True" or "False", any case, surrounding blanks not allowed.
inline std::optional<bool> ParseBool(const Room::RoomValue& value) {
    if (const auto* b = value.Get<bool>())
        return *b;
    const auto text = value.ToText();
    if (Core::Text::EqualsIgnoreCase(text, "true"))
        return true;
    if (Core::Text::EqualsIgnoreCase(text, "false"))
        return false;
    return std::nullopt;
}

inline std::optional<std::int32_t> ParseInt(const Room::RoomValue& value) {
    if (const auto* i = value.Get<std::int32_t>())
        return *i;
    const auto text = value.ToText();
    std::int32_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

inline std::optional<float> ParseFloat(const Room::RoomValue& value) {
    if (const auto* f = value.Get<float>())
        return *f;
    if (const auto* i = value.Get<std::int32_t>())
        return static_cast<float>(*i);
    const auto text = value.ToText();
    float number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

// Blank (or null) is none.
inline std::optional<std::string> NoneIfBlank(const Room::RoomValue& value) {
    auto text = value.ToText();
    if (Core::Text::IsBlank(text))
        return std::nullopt;
    return text;
}

// An actor number as text; blank, "-1" and "0" mean nobody.
inline std::optional<std::string> NormaliseActor(const Room::RoomValue& value) {
    auto text = NoneIfBlank(value);
    if (!text || *text == "-1" || *text == "0")
        return std::nullopt;
    return text;
}

} // namespace Corvane::Photon::RoomText
