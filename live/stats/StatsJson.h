#pragma once
// Reading the members of a statistics report: each member is optional (a
// missing or null member keeps its default), but one that is present must
// have its kind, or the whole report is refused with a StatsReadError that
// names the member. Used by the report readers only: they turn a
// MemberError into a StatsReadError at the document's level.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "live/stats/Stats.h"

namespace Nuvok::VirtualTour::StatsJson {

// A member of the wrong kind, by its path from the document ("stats.quality.creationTime").
struct MemberError {
    std::string path;
    std::string problem;

    StatsReadError ToReadError() const { return StatsReadError(fmt::format("\"{0}\" {1}", path, problem)); }
};

// The member, or null when it is missing or null.
inline const nlohmann::json* Member(const nlohmann::json& object, std::string_view key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] inline void WrongKind(std::string_view key, std::string_view kind, const nlohmann::json& value) {
    throw MemberError{std::string(key), fmt::format("is {0}, not {1}", value.type_name(), kind)};
}

inline void Read(const nlohmann::json& object, std::string_view key, float& out) {
    const auto* value = Member(object, key);
    if (!value)
        return;
    if (!value->is_number())
        WrongKind(key, "a number", *value);
    const double v = value->get<double>();
    if (!(std::fabs(v) <= std::numeric_limits<float>::max()))
        throw MemberError{std::string(key), "is out of the float range"};
    out = static_cast<float>(v);
}

inline void Read(const nlohmann::json& object, std::string_view key, std::string& out) {
    const auto* value = Member(object, key);
    if (!value)
        return;
    if (!value->is_string())
        WrongKind(key, "a text", *value);
    out = value->get<std::string>();
}

// An integer, or a number rounded to one, within the member's range.
template <typename I> void ReadInteger(const nlohmann::json& object, std::string_view key, I& out) {
    const auto* value = Member(object, key);
    if (!value)
        return;
    constexpr auto low = std::numeric_limits<I>::min();
    constexpr auto high = std::numeric_limits<I>::max();
    if (value->is_number_unsigned()) {
        const auto v = value->get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(high)) {
            out = static_cast<I>(v);
            return;
        }
    } else if (value->is_number_integer()) {
        const auto v = value->get<std::int64_t>();
        if (v >= static_cast<std::int64_t>(low) && v <= static_cast<std::int64_t>(high)) {
            out = static_cast<I>(v);
            return;
        }
    } else if (value->is_number_float()) {
        // A browser writes some counts as fractions (its "creationTime" is a
        // millisecond timestamp such as 81234.567): they are rounded to the
        // nearest integer, ties to even, as the senders' own readers do.
        const auto v = std::nearbyint(value->get<double>());
        // high + 1 is a power of two, so both bounds are exact as doubles.
        if (v >= static_cast<double>(low) && v < std::ldexp(1.0, std::numeric_limits<I>::digits)) {
            out = static_cast<I>(v);
            return;
        }
    }
    WrongKind(key, fmt::format("an integer from {0} to {1}", low, high), *value);
}

inline void Read(const nlohmann::json& object, std::string_view key, std::int32_t& out) {
    ReadInteger(object, key, out);
}
inline void Read(const nlohmann::json& object, std::string_view key, std::int64_t& out) {
    ReadInteger(object, key, out);
}

// A nested report part: T::FromJson reads its members.
template <typename T> void Read(const nlohmann::json& object, std::string_view key, std::optional<T>& out) {
    const auto* value = Member(object, key);
    if (!value)
        return;
    if (!value->is_object())
        WrongKind(key, "an object", *value);
    try {
        out = T::FromJson(*value);
    } catch (MemberError& e) {
        e.path = fmt::format("{0}.{1}", key, e.path);
        throw;
    }
}

// The report's document: an object, parsed without exceptions escaping.
inline nlohmann::json Document(std::string_view text) {
    auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded())
        throw StatsReadError("the text is not JSON");
    if (!document.is_object())
        throw StatsReadError(fmt::format("the document is {0}, not an object", document.type_name()));
    return document;
}

} // namespace Nuvok::VirtualTour::StatsJson
