#pragma once
// Lenient readers of JSON values, shared by everything of the tour data client
// that reads outside input (database rows, signalling messages from peers).
//
// None of them throws. Numbers and flags are tolerant: a number sent as text, or
// a text holding a number, is accepted; null, "" and values that do not convert
// give the default. Texts keep null apart from "": a JSON null reads as no text,
// and a number or flag reads as its JSON text (an actor number 7 reads "7").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Corvane::Core::JsonRead {

// Parses a whole JSON text; empty for malformed or truncated input.
std::optional<nlohmann::json> Parse(std::string_view text);

// The member of an object; nullptr when the value is no object or has no such member.
const nlohmann::json* Find(const nlohmann::json& object, std::string_view key);
// The same with the key matched without regard to ASCII case (first match in key order).
const nlohmann::json* FindIgnoreCase(const nlohmann::json& object, std::string_view key);

// Value readers: empty when the value does not convert.
std::optional<std::string> AsText(const nlohmann::json& value);
std::optional<std::int32_t> AsInt32(const nlohmann::json& value);
std::optional<std::int64_t> AsInt64(const nlohmann::json& value);
std::optional<double> AsDouble(const nlohmann::json& value);
// true/false, any case, as JSON or text; numbers and numeric texts are true when not 0.
std::optional<bool> AsBool(const nlohmann::json& value);

// Member readers of an object.
std::optional<std::string> OptionalString(const nlohmann::json& object, std::string_view key);
std::string String(const nlohmann::json& object, std::string_view key, std::string_view fallback = "");
std::int32_t Int32(const nlohmann::json& object, std::string_view key, std::int32_t fallback = 0);
std::int64_t Int64(const nlohmann::json& object, std::string_view key, std::int64_t fallback = 0);
double Double(const nlohmann::json& object, std::string_view key, double fallback = 0.0);
bool Bool(const nlohmann::json& object, std::string_view key, bool fallback = false);

// In-place readers for shapes whose members have defaults: a missing member leaves
// the target as it is. For texts a JSON null clears the target (null was sent);
// values of other kinds (objects, arrays) leave it as it is. For numbers and flags
// anything that does not convert leaves the target as it is.
void ReadInto(const nlohmann::json& object, std::string_view key, std::optional<std::string>& target);
void ReadInto(const nlohmann::json& object, std::string_view key, bool& target);
void ReadInto(const nlohmann::json& object, std::string_view key, std::int32_t& target);
void ReadInto(const nlohmann::json& object, std::string_view key, std::int64_t& target);
void ReadInto(const nlohmann::json& object, std::string_view key, double& target);

// Text from a number as JSON writes it, without the process locale ("7", "2.5").
std::string NumberText(double value);

} // namespace Corvane::Core::JsonRead
