#pragma once
// The values of the room: custom properties, event payloads and remote-call
// arguments. One variant keeps int, float and text apart on the wire, so what
// one member writes is what every other member reads.
//
// Plain data: any thread may hold and copy a value; nothing is shared.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Room {

struct RoomValue;
using RoomValueArray = std::vector<RoomValue>;
using RoomValueMap = std::map<std::string, RoomValue>;

enum class RoomValueType { Null, Bool, Int, Float, String, FloatArray, BoolArray, Array, Map };

struct RoomValue {
    using Variant = std::variant<std::monostate, bool, std::int32_t, float, std::string, std::vector<float>,
                                 std::vector<bool>, RoomValueArray, RoomValueMap>;
    Variant value;

    RoomValue() = default;
    RoomValue(std::nullptr_t) {}
    RoomValue(bool v) : value(v) {}
    RoomValue(std::int32_t v) : value(v) {}
    RoomValue(float v) : value(v) {}
    RoomValue(std::string v) : value(std::move(v)) {}
    RoomValue(const char* v) : value(std::string(v)) {}
    RoomValue(std::vector<float> v) : value(std::move(v)) {}
    RoomValue(std::vector<bool> v) : value(std::move(v)) {}
    RoomValue(RoomValueArray v) : value(std::move(v)) {}
    RoomValue(RoomValueMap v) : value(std::move(v)) {}

    RoomValueType Type() const { return static_cast<RoomValueType>(value.index()); }
    bool IsNull() const { return Type() == RoomValueType::Null; }
    template <typename T> bool Is() const { return std::holds_alternative<T>(value); }
    // The held value, or null when the value holds another type.
    template <typename T> const T* Get() const { return std::get_if<T>(&value); }

    // The value as the room's texts compare it: a string as it is, "True" or
    // "False", an int in decimal, a float in its shortest round-trip form
    // ("0.5", "12"), null as "". Arrays and maps give their type name.
    std::string ToText() const;

    bool operator==(const RoomValue& other) const = default;
};

// "Null", "Bool", ... for messages.
std::string_view RoomValueTypeName(RoomValueType type);

// A property in a map, or null when the key is missing.
const RoomValue* Find(const RoomValueMap& map, std::string_view key);

// Applies changes to properties: a null value deletes its key, any other value sets it.
void MergeProperties(RoomValueMap& properties, const RoomValueMap& changes);

} // namespace Room
