/*
 * Decodes, measures, cuts, converts and trims UTF-8 text that may contain broken bytes. Decode is
 * the one place that judges whether a sequence is valid, and the functions that walk UTF-8 by code
 * point step forward by the length it reports. That length is at least 1, so these loops always
 * end, and counting and cutting agree on where a code point starts. Append is its counterpart for
 * output, used wherever code points are turned back into UTF-8. The ASCII case and trimming
 * helpers work byte by byte without decoding.
 */
#include "platform/engine/base/Utf8.h"

namespace Engine::Utf8 {

namespace {

constexpr bool InRange(unsigned char c, unsigned char lo, unsigned char hi) {
    return c >= lo && c <= hi;
}

constexpr bool IsHighSurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Code points from U+10000 up need a surrogate pair, the rest a single unit.
std::size_t Utf16Units(char32_t cp, bool valid) {
    return valid && cp >= 0x10000 ? 2 : 1;
}

} // namespace

// The lead byte fixes the number of continuation bytes and the first payload bits; each
// continuation byte then adds six bits. E2 82 AC starts with 2, becomes 0x82 and ends as 0x20AC.
// On failure only one byte is consumed, so decoding resumes at the very next byte and a valid
// character after a broken lead is not lost.
char32_t Decode(std::string_view s, std::size_t pos, std::size_t& length, bool* valid) {
    const auto byte = [&](std::size_t i) -> unsigned char {
        return pos + i < s.size() ? static_cast<unsigned char>(s[pos + i]) : 0;
    };
    const unsigned char b0 = byte(0);
    std::size_t need = 0;
    // Only the second byte ever needs a narrower range; E0, ED, F0 and F4 tighten one end of it
    // below.
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    char32_t cp = 0;
    if (b0 < 0x80) {
        length = 1;
        if (valid)
            *valid = true;
        return b0;
    } else if (InRange(b0, 0xC2, 0xDF)) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (InRange(b0, 0xE0, 0xEF)) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0; // overlong
        else if (b0 == 0xED)
            hi = 0x9F; // surrogates
    } else if (InRange(b0, 0xF0, 0xF4)) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90; // overlong
        else if (b0 == 0xF4)
            hi = 0x8F; // past U+10FFFF
    }
    // Lead bytes that matched no branch (80 to C1, F5 to FF) leave need at 0 and fail here, as
    // does a sequence whose last byte, at pos + need, lies past the end.
    bool ok = need > 0 && pos + need < s.size();
    for (std::size_t i = 1; ok && i <= need; ++i) {
        const unsigned char b = byte(i);
        if (i == 1 ? !InRange(b, lo, hi) : !InRange(b, 0x80, 0xBF))
            ok = false;
        else
            cp = (cp << 6) | (b & 0x3F);
    }
    if (valid)
        *valid = ok;
    if (!ok) {
        length = 1;
        return ReplacementCharacter;
    }
    length = need + 1;
    return cp;
}

// The lead byte carries the length mark and the top bits, each further byte six bits: U+1F600
// becomes F0 9F 98 80.
void Append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = ReplacementCharacter;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Encode(char32_t cp) {
    std::string out;
    Append(out, cp);
    return out;
}

// Relies on the flag and not on the decoded value, since a U+FFFD really present in the text is
// valid.
bool IsValid(std::string_view s) {
    for (std::size_t i = 0, len = 0; i < s.size(); i += len) {
        bool ok = false;
        Decode(s, i, len, &ok);
        if (!ok)
            return false;
    }
    return true;
}

std::string ReplaceInvalid(std::string_view s) {
    std::string out;
    // Only a starting size: each replaced byte grows to the three bytes of U+FFFD.
    out.reserve(s.size());
    for (std::size_t i = 0, len = 0; i < s.size(); i += len) {
        bool ok = false;
        Decode(s, i, len, &ok);
        if (ok)
            out.append(s.substr(i, len));
        else
            Append(out, ReplacementCharacter);
    }
    return out;
}

std::size_t LengthUtf16(std::string_view s) {
    std::size_t units = 0;
    for (std::size_t i = 0, len = 0; i < s.size(); i += len) {
        bool ok = false;
        char32_t cp = Decode(s, i, len, &ok);
        units += Utf16Units(cp, ok);
    }
    return units;
}

std::size_t LengthCodePoints(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0, len = 0; i < s.size(); i += len) {
        Decode(s, i, len);
        ++count;
    }
    return count;
}

// A code point is counted before its bytes are accepted, so one that would pass the limit is left
// out whole. With n = 2, "a" followed by U+1F600 reaches 1 and then 3 units, and the result is 1
// byte.
std::size_t PrefixBytesUtf16(std::string_view s, std::size_t n) {
    std::size_t units = 0, i = 0;
    while (i < s.size()) {
        std::size_t len = 0;
        bool ok = false;
        char32_t cp = Decode(s, i, len, &ok);
        units += Utf16Units(cp, ok);
        if (units > n)
            break;
        i += len;
    }
    return i;
}

// Stops at n code points or at the end of the text, whichever comes first, so a large n returns
// the full size.
std::size_t PrefixBytesCodePoints(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t count = 0; i < s.size() && count < n; ++count) {
        std::size_t len = 0;
        Decode(s, i, len);
        i += len;
    }
    return i;
}

std::string TruncateUtf16(std::string_view s, std::size_t n) {
    return std::string(s.substr(0, PrefixBytesUtf16(s, n)));
}

std::string TruncateCodePoints(std::string_view s, std::size_t n) {
    return std::string(s.substr(0, PrefixBytesCodePoints(s, n)));
}

std::string RemoveLastCodePoint(std::string_view s) {
    // Scanning forward keeps the cut consistent with how the text is counted:
    // a trailing byte that only looks like part of a sequence goes alone.
    std::size_t last = 0;
    // After the loop, last is the start of the final code point; for empty text it stays 0 and the
    // cut is empty.
    for (std::size_t i = 0, len = 0; i < s.size(); i += len) {
        last = i;
        Decode(s, i, len);
    }
    return std::string(s.substr(0, last));
}

std::u16string ToUtf16(std::string_view s) {
    std::u16string out;
    // Enough for any input: a sequence of one to three bytes gives one unit, and one of four bytes
    // gives two.
    out.reserve(s.size());
    for (std::size_t i = 0, len = 0; i < s.size(); i += len) {
        char32_t cp = Decode(s, i, len);
        if (cp >= 0x10000) {
            // The 20 bits left after subtracting 0x10000 are split in halves: U+1F600 leaves
            // 0xF600, giving D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string ToUtf16LE(std::string_view s) {
    std::u16string units = ToUtf16(s);
    std::string out;
    out.reserve(units.size() * 2);
    for (char16_t u : units) {
        // The low byte goes first by arithmetic, whatever the byte order of the machine. No byte
        // order mark is added.
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

std::string FromUtf16(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        // A high surrogate is joined only with a low one right after it: D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = U+1F600. The extra increment then skips the low half, which would
        // otherwise be appended again as a lone surrogate.
        if (IsHighSurrogate(u) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            Append(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            Append(out, u); // a lone surrogate appends U+FFFD
        }
    }
    return out;
}

std::string FromUtf16LE(std::string_view bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Takes whole pairs only, leaving an odd last byte for the check below: 41 00 42 gives "A" and
    // then U+FFFD.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Without the unsigned cast, a byte from 0x80 up could be sign-extended and spoil the
        // other half of the unit.
        const auto lo = static_cast<unsigned char>(bytes[i]);
        const auto hi = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(lo | (hi << 8)));
    }
    std::string out = FromUtf16(units);
    if (bytes.size() % 2 != 0)
        Append(out, ReplacementCharacter);
    return out;
}

// Bytes of multi-byte sequences are all 0x80 or above, so the per-char overload leaves them
// unchanged and the length stays the same.
std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = ToLowerAscii(c);
    return out;
}

std::string ToUpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = ToUpperAscii(c);
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // ASCII folding never changes a length, so texts of different sizes cannot match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i]))
            return false;
    }
    return true;
}

// An empty prefix matches any text.
bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::string_view s, std::string_view suffix) {
    // The size test must come first, or the subtraction would wrap around for a suffix longer than
    // the text.
    return s.size() >= suffix.size() && EqualsIgnoreCase(s.substr(s.size() - suffix.size()), suffix);
}

// The trimming functions return views into the caller's text, valid only as long as that text is.
std::string_view TrimStart(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsAsciiWhiteSpace(s[i]))
        ++i;
    return s.substr(i);
}

std::string_view TrimEnd(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && IsAsciiWhiteSpace(s[n - 1]))
        --n;
    return s.substr(0, n);
}

std::string_view Trim(std::string_view s) {
    return TrimEnd(TrimStart(s));
}

bool IsWhiteSpace(char32_t cp) {
    switch (cp) {
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return (cp >= 0x09 && cp <= 0x0D) || (cp >= 0x2000 && cp <= 0x200A);
    }
}

// Finds both ends in one forward pass, because white space can be several bytes long and is
// recognised only from its first byte. Each code point that is not white space moves end past
// itself, so inner spaces are kept: " a b " gives begin 1 and end 4. Invalid bytes count as
// content and are never trimmed.
std::string_view TrimWhiteSpace(std::string_view s) {
    std::size_t begin = s.size(), end = 0;
    for (std::size_t i = 0, len = 0; i < s.size(); i += len) {
        bool ok = false;
        char32_t cp = Decode(s, i, len, &ok);
        if (ok && IsWhiteSpace(cp))
            continue;
        // The text size serves as "nothing found yet"; if it survives the loop, the result is an
        // empty view at the end of the text.
        if (begin == s.size())
            begin = i;
        end = i + len;
    }
    return begin == s.size() ? s.substr(s.size()) : s.substr(begin, end - begin);
}

bool IsBlank(std::string_view s) {
    return TrimWhiteSpace(s).empty();
}

} // namespace Engine::Utf8
