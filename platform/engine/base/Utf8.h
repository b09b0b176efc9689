#pragma once
// Helpers for the engine's UTF-8 std::string text: counting it the way a
// limit counts (UTF-16 code units or code points), cutting it without ever
// splitting a code point or a surrogate pair, and converting to and from the
// UTF-16LE bytes that some peers send.
//
// Every function takes arbitrary bytes: a byte that does not start a valid
// sequence (stray continuation byte, overlong form, encoded surrogate, value
// past U+10FFFF, truncated sequence) counts as one code point and one UTF-16
// unit of its own, and is kept or cut as a whole. Nothing throws on bad input.
//
// Case and trimming helpers work on ASCII only and leave other bytes alone,
// except TrimWhiteSpace and IsBlank, which know the Unicode white space.
// Threads: pure functions, safe on any thread; the caller owns the text.
#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Utf8 {

inline constexpr char32_t ReplacementCharacter = U'\uFFFD';

// Decodes the code point starting at s[pos] (pos < s.size()). Sets length to
// the bytes it takes; an invalid byte gives ReplacementCharacter, length 1 and
// valid false.
char32_t Decode(std::string_view s, std::size_t pos, std::size_t& length, bool* valid = nullptr);
// Appends the UTF-8 form of cp; surrogates and values past U+10FFFF append U+FFFD.
void Append(std::string& out, char32_t cp);
std::string Encode(char32_t cp);

bool IsValid(std::string_view s);
// Replaces each invalid byte with U+FFFD, so the text can go where only valid
// UTF-8 is accepted (JSON, the UI).
std::string ReplaceInvalid(std::string_view s);

std::size_t LengthUtf16(std::string_view s);
std::size_t LengthCodePoints(std::string_view s);

// Longest prefix whose length, counted as the name says, is at most n.
std::string TruncateUtf16(std::string_view s, std::size_t n);
std::string TruncateCodePoints(std::string_view s, std::size_t n);
// The byte length of those prefixes, for callers that slice in place.
std::size_t PrefixBytesUtf16(std::string_view s, std::size_t n);
std::size_t PrefixBytesCodePoints(std::string_view s, std::size_t n);
// Drops the last code point (or the last invalid byte); empty stays empty.
std::string RemoveLastCodePoint(std::string_view s);

// UTF-16 little-endian bytes; invalid UTF-8 bytes become U+FFFD.
std::string ToUtf16LE(std::string_view s);
std::u16string ToUtf16(std::string_view s);
// Lone surrogates and an odd trailing byte become U+FFFD.
std::string FromUtf16LE(std::string_view bytes);
std::string FromUtf16(std::u16string_view units);

constexpr char ToLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char ToUpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string ToLowerAscii(std::string_view s);
std::string ToUpperAscii(std::string_view s);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix);
bool EndsWithIgnoreCase(std::string_view s, std::string_view suffix);

// ASCII white space: space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool IsAsciiWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
std::string_view Trim(std::string_view s);
std::string_view TrimStart(std::string_view s);
std::string_view TrimEnd(std::string_view s);
// White space as the Unicode tables define it (ASCII, U+0085, U+00A0, U+1680,
// U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool IsWhiteSpace(char32_t cp);
std::string_view TrimWhiteSpace(std::string_view s);
// Empty or white space only.
bool IsBlank(std::string_view s);

} // namespace Engine::Utf8
