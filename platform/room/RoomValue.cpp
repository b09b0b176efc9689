/*
 * Turns room values into text and reads and updates property maps, where a null value in a set of
 * changes means deletion.
 */
#include "platform/room/RoomValue.h"

#include <charconv>
#include <cmath>

namespace Room {

std::string_view RoomValueTypeName(RoomValueType type) {
    switch (type) {
    case RoomValueType::Null:
        return "Null";
    case RoomValueType::Bool:
        return "Bool";
    case RoomValueType::Int:
        return "Int";
    case RoomValueType::Float:
        return "Float";
    case RoomValueType::String:
        return "String";
    case RoomValueType::FloatArray:
        return "FloatArray";
    case RoomValueType::BoolArray:
        return "BoolArray";
    case RoomValueType::Array:
        return "Array";
    case RoomValueType::Map:
        return "Map";
    }
    return "Unknown";
}

std::string RoomValue::ToText() const {
    // Type() is the variant's index cast to the enum, so the unchecked Get calls below rely on
    // both listing their types in the same order.
    switch (Type()) {
    case RoomValueType::Null:
        return {};
    case RoomValueType::Bool:
        return *Get<bool>() ? "True" : "False";
    case RoomValueType::Int:
        return std::to_string(*Get<std::int32_t>());
    case RoomValueType::Float: {
        float f = *Get<float>();
        if (std::isnan(f))
            return "NaN";
        if (std::isinf(f))
            return f > 0 ? "Infinity" : "-Infinity";
        char buf[32];
        // Without a format or precision, to_chars writes the shortest text that reads back as the
        // same float: 12.0f gives "12".
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
        return ec == std::errc{} ? std::string(buf, end) : std::string{};
    }
    case RoomValueType::String:
        return *Get<std::string>();
    default:
        return std::string(RoomValueTypeName(Type()));
    }
}

const RoomValue* Find(const RoomValueMap& map, std::string_view key) {
    // The map's default comparison takes only std::string keys, hence the copy.
    auto it = map.find(std::string(key));
    return it == map.end() ? nullptr : &it->second;
}

void MergeProperties(RoomValueMap& properties, const RoomValueMap& changes) {
    for (const auto& [key, value] : changes) {
        // Changes {a: null, b: 2} on {a: 1} leave {b: 2}. Erasing a missing key does nothing, and
        // nested maps are replaced whole.
        if (value.IsNull())
            properties.erase(key);
        else
            properties[key] = value;
    }
}

} // namespace Room
