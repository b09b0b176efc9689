#pragma once
// Private helpers of the tour database's record classes: one member list per
// class (a static Members template naming each member with its database name)
// drives both writing and reading, so the two can never disagree.
//
// Writing gives every member, in declaration order: unset texts, objects and
// lists as null, numbers and flags as they stand. Reading is tolerant, because
// the hosted database is: a member of an unexpected type reads as unset instead
// of failing the row; only a row that is no object at all cannot be read.
#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/core/JsonRead.h"

namespace Corvane::Core::Data::Detail {

template <typename T>
concept SchemaClass = requires(const T& value, const nlohmann::json& row) {
    { value.ToJson() } -> std::same_as<nlohmann::ordered_json>;
    { T::FromJson(row) } -> std::same_as<T>;
};

// ---- writing -------------------------------------------------------------------

inline nlohmann::ordered_json WriteValue(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}
inline nlohmann::ordered_json WriteValue(bool flag) {
    return flag;
}
inline nlohmann::ordered_json WriteValue(std::int32_t number) {
    return number;
}
inline nlohmann::ordered_json WriteValue(double number) {
    return number;
}

template <SchemaClass T> nlohmann::ordered_json WriteValue(const T& value) {
    return value.ToJson();
}

template <SchemaClass T> nlohmann::ordered_json WriteValue(const std::vector<T>& list) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const T& item : list)
        out.push_back(item.ToJson());
    return out;
}

template <typename T> nlohmann::ordered_json WriteValue(const std::optional<T>& value) {
    return value ? WriteValue(*value) : nlohmann::ordered_json(nullptr);
}

template <typename T> nlohmann::ordered_json WriteObject(const T& value) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    T::Members(value, [&out](const char* key, const auto& member) { out[key] = WriteValue(member); });
    return out;
}

// ---- reading -------------------------------------------------------------------

inline void ReadValue(const nlohmann::json& value, std::optional<std::string>& target) {
    // Objects and lists are no text: they read as none rather than failing the row.
    target = JsonRead::AsText(value);
}
inline void ReadValue(const nlohmann::json& value, bool& target) {
    target = JsonRead::AsBool(value).value_or(false);
}
inline void ReadValue(const nlohmann::json& value, std::int32_t& target) {
    target = JsonRead::AsInt32(value).value_or(0);
}
inline void ReadValue(const nlohmann::json& value, double& target) {
    target = JsonRead::AsDouble(value).value_or(0.0);
}

template <SchemaClass T> void ReadValue(const nlohmann::json& value, std::optional<T>& target) {
    if (value.is_object())
        target = T::FromJson(value);
    else
        target.reset();
}

// A list keeps its length and order: an element that is no object reads as an
// empty one, so "the first connection" stays the first one sent.
template <SchemaClass T> void ReadValue(const nlohmann::json& value, std::optional<std::vector<T>>& target) {
    if (!value.is_array()) {
        target.reset();
        return;
    }
    std::vector<T> list;
    list.reserve(value.size());
    for (const nlohmann::json& item : value)
        list.push_back(item.is_object() ? T::FromJson(item) : T{});
    target = std::move(list);
}

template <typename T> T ReadObject(const nlohmann::json& row, std::string_view className) {
    if (!row.is_object())
        throw std::invalid_argument(fmt::format("{} cannot be read from a JSON {}; an object is required.",
                                                className, row.type_name()));
    T out;
    T::Members(out, [&row](const char* key, auto& member) {
        if (const nlohmann::json* value = JsonRead::Find(row, key))
            ReadValue(*value, member);
    });
    return out;
}

} // namespace Corvane::Core::Data::Detail

// Defines FromJson and ToJson of a class from its member list.
#define CORVANE_SCHEMA_JSON(Class)                                                                           \
    Class Class::FromJson(const nlohmann::json& row) {                                                       \
        return Detail::ReadObject<Class>(row, #Class);                                                       \
    }                                                                                                        \
    nlohmann::ordered_json Class::ToJson() const {                                                           \
        return Detail::WriteObject(*this);                                                                   \
    }
