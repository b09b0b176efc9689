#pragma once
// Address helpers shared by every client of the network layer.
// Threads: pure functions, safe on any thread; the caller owns the text.
#include <string>
#include <string_view>

namespace Net {

// Percent-encodes every byte except the unreserved characters of RFC 3986
// (letters, digits, "-", ".", "_", "~"), so the result is safe as one query
// value or one path segment. Hex digits are upper case.
std::string UrlEncode(std::string_view text);

// Decodes %XX escapes (a malformed escape stays as it is); with plusAsSpace,
// "+" reads as a blank, as form-encoded query strings mean it.
std::string UrlDecode(std::string_view text, bool plusAsSpace = false);

// The address without its query and fragment, for log lines: queries may carry
// signatures or tokens.
std::string UrlWithoutQuery(std::string_view url);

} // namespace Net
