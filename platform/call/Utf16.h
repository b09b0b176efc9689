#pragma once
// UTF-16LE text of the signalling link: application messages travel as
// UTF-16 little-endian bytes of UTF-8 text.
//
// Decode is strict because its answer decides whether bytes are an
// application message at all: an odd byte count or a lone surrogate gives no
// text (those bytes are simply not a message of ours), never a crash.
// DecodeLenient is for log lines, where a replacement character is better
// than nothing. Pure functions; any thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Call::Utf16LE {

// Invalid UTF-8 bytes become U+FFFD.
std::vector<std::uint8_t> Encode(std::string_view utf8);
std::optional<std::string> Decode(std::span<const std::uint8_t> bytes);
std::string DecodeLenient(std::span<const std::uint8_t> bytes);
// True when the bytes decode and the text starts with prefix.
bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view prefix);

} // namespace Call::Utf16LE
