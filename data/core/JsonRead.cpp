#include "data/core/JsonRead.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "data/core/Text.h"

namespace Corvane::Core::JsonRead {
namespace {

std::string_view Trim(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// A whole text as a number: integers exactly, anything else through double.
std::optional<double> ParseDouble(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> ParseInt64(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size())
        return value;
    if (ec == std::errc::result_out_of_range)
        return std::nullopt;
    // "12.0", "1e3": through double, truncated toward zero.
    auto real = ParseDouble(text);
    if (!real || *real < -9.2233720368547758e18 || *real >= 9.2233720368547758e18)
        return std::nullopt;
    return static_cast<std::int64_t>(*real);
}

std::optional<std::int64_t> FromDouble(double value) {
    if (!std::isfinite(value) || value < -9.2233720368547758e18 || value >= 9.2233720368547758e18)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

} // namespace

std::optional<nlohmann::json> Parse(std::string_view text) {
    try {
        nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
        if (value.is_discarded())
            return std::nullopt;
        return value;
    } catch (...) {
        // Only allocation can fail here; outside input must never take the caller down.
        return std::nullopt;
    }
}

const nlohmann::json* Find(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const nlohmann::json* FindIgnoreCase(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object())
        return nullptr;
    if (const nlohmann::json* exact = Find(object, key))
        return exact;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (Text::EqualsIgnoreCase(it.key(), key))
            return &*it;
    return nullptr;
}

std::string NumberText(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return "0";
    return std::string(buffer, end);
}

std::optional<std::string> AsText(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::string:
        return value.get_ref<const std::string&>();
    case nlohmann::json::value_t::number_integer:
        return std::to_string(value.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
        return std::to_string(value.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float:
        return NumberText(value.get<double>());
    case nlohmann::json::value_t::boolean:
        return std::string(value.get<bool>() ? "true" : "false");
    default:
        return std::nullopt;
    }
}

std::optional<std::int64_t> AsInt64(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::number_integer:
        return value.get<std::int64_t>();
    case nlohmann::json::value_t::number_unsigned: {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    case nlohmann::json::value_t::number_float:
        return FromDouble(value.get<double>());
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    case nlohmann::json::value_t::string:
        return ParseInt64(value.get_ref<const std::string&>());
    default:
        return std::nullopt;
    }
}

std::optional<std::int32_t> AsInt32(const nlohmann::json& value) {
    auto v = AsInt64(value);
    if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

std::optional<double> AsDouble(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        return value.get<double>();
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? 1.0 : 0.0;
    case nlohmann::json::value_t::string:
        return ParseDouble(value.get_ref<const std::string&>());
    default:
        return std::nullopt;
    }
}

std::optional<bool> AsBool(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::boolean:
        return value.get<bool>();
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        return value.get<double>() != 0.0;
    case nlohmann::json::value_t::string: {
        const std::string_view text = Trim(value.get_ref<const std::string&>());
        if (Text::EqualsIgnoreCase(text, "true"))
            return true;
        if (Text::EqualsIgnoreCase(text, "false"))
            return false;
        if (auto number = ParseDouble(text))
            return *number != 0.0;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<std::string> OptionalString(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* member = Find(object, key);
    return member ? AsText(*member) : std::nullopt;
}

std::string String(const nlohmann::json& object, std::string_view key, std::string_view fallback) {
    auto text = OptionalString(object, key);
    return text ? *text : std::string(fallback);
}

std::int32_t Int32(const nlohmann::json& object, std::string_view key, std::int32_t fallback) {
    const nlohmann::json* member = Find(object, key);
    return member ? AsInt32(*member).value_or(fallback) : fallback;
}

std::int64_t Int64(const nlohmann::json& object, std::string_view key, std::int64_t fallback) {
    const nlohmann::json* member = Find(object, key);
    return member ? AsInt64(*member).value_or(fallback) : fallback;
}

double Double(const nlohmann::json& object, std::string_view key, double fallback) {
    const nlohmann::json* member = Find(object, key);
    return member ? AsDouble(*member).value_or(fallback) : fallback;
}

bool Bool(const nlohmann::json& object, std::string_view key, bool fallback) {
    const nlohmann::json* member = Find(object, key);
    return member ? AsBool(*member).value_or(fallback) : fallback;
}

void ReadInto(const nlohmann::json& object, std::string_view key, std::optional<std::string>& target) {
    const nlohmann::json* member = Find(object, key);
    if (!member)
        return;
    if (member->is_null())
        target.reset();
    else if (auto text = AsText(*member))
        target = std::move(text);
}

namespace {
template <typename T, typename Reader>
void ReadNumberInto(const nlohmann::json& object, std::string_view key, T& target, Reader read) {
    if (const nlohmann::json* member = Find(object, key))
        if (auto value = read(*member))
            target = *value;
}
} // namespace

void ReadInto(const nlohmann::json& object, std::string_view key, bool& target) {
    ReadNumberInto(object, key, target, AsBool);
}
void ReadInto(const nlohmann::json& object, std::string_view key, std::int32_t& target) {
    ReadNumberInto(object, key, target, AsInt32);
}
void ReadInto(const nlohmann::json& object, std::string_view key, std::int64_t& target) {
    ReadNumberInto(object, key, target, AsInt64);
}
void ReadInto(const nlohmann::json& object, std::string_view key, double& target) {
    ReadNumberInto(object, key, target, AsDouble);
}

} // namespace Corvane::Core::JsonRead
