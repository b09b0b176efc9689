// The UTF-8 and UTF-16 helpers over arbitrary bytes: peers send UTF-16LE text and
// names of any bytes, and limits count in UTF-16 units or code points.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/engine/base/Utf8.h"

namespace Utf8 = Engine::Utf8;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    const std::size_t limit = input.Byte();
    const std::string text(input.Rest());

    // Decoding steps through every byte exactly once.
    std::size_t pos = 0, points = 0, units = 0;
    bool allValid = true;
    while (pos < text.size()) {
        std::size_t length = 0;
        bool valid = false;
        const char32_t cp = Utf8::Decode(text, pos, length, &valid);
        FUZZ_CHECK(length >= 1 && length <= 4 && pos + length <= text.size());
        FUZZ_CHECK(valid || (cp == Utf8::ReplacementCharacter && length == 1));
        allValid = allValid && valid;
        if (valid)
            FUZZ_CHECK(Utf8::Encode(cp) == text.substr(pos, length));
        units += valid && cp >= 0x10000 ? 2 : 1;
        ++points;
        pos += length;
    }
    FUZZ_CHECK(Utf8::IsValid(text) == allValid);
    FUZZ_CHECK(Utf8::LengthCodePoints(text) == points);
    FUZZ_CHECK(Utf8::LengthUtf16(text) == units);

    const std::string repaired = Utf8::ReplaceInvalid(text);
    FUZZ_CHECK(Utf8::IsValid(repaired));
    FUZZ_CHECK(Utf8::LengthCodePoints(repaired) == points);
    if (allValid)
        FUZZ_CHECK(repaired == text);

    // Cuts are prefixes that end on a code point boundary and respect the limit.
    const std::string byUnits = Utf8::TruncateUtf16(text, limit);
    const std::string byPoints = Utf8::TruncateCodePoints(text, limit);
    FUZZ_CHECK(text.compare(0, byUnits.size(), byUnits) == 0);
    FUZZ_CHECK(text.compare(0, byPoints.size(), byPoints) == 0);
    FUZZ_CHECK(Utf8::LengthUtf16(byUnits) <= limit);
    FUZZ_CHECK(Utf8::LengthCodePoints(byPoints) == std::min<std::size_t>(limit, points));
    FUZZ_CHECK(Utf8::PrefixBytesUtf16(text, limit) == byUnits.size());
    FUZZ_CHECK(Utf8::PrefixBytesCodePoints(text, limit) == byPoints.size());
    if (allValid) {
        FUZZ_CHECK(Utf8::IsValid(byUnits));
        FUZZ_CHECK(Utf8::IsValid(byPoints));
    }
    if (!text.empty()) {
        const std::string shorter = Utf8::RemoveLastCodePoint(text);
        FUZZ_CHECK(Utf8::LengthCodePoints(shorter) + 1 == points);
        FUZZ_CHECK(text.compare(0, shorter.size(), shorter) == 0);
    }

    // UTF-16 both ways: valid text comes back as it was; any bytes come back valid.
    const std::string utf16 = Utf8::ToUtf16LE(text);
    FUZZ_CHECK(utf16.size() == 2 * units);
    FUZZ_CHECK(Utf8::FromUtf16LE(utf16) == repaired);
    FUZZ_CHECK(Utf8::ToUtf16(text).size() == units);
    const std::string fromPeer = Utf8::FromUtf16LE(text);
    FUZZ_CHECK(Utf8::IsValid(fromPeer));
    FUZZ_CHECK(Utf8::ToUtf16LE(fromPeer).size() <= text.size() + 2);

    // Case and trimming.
    FUZZ_CHECK(Utf8::ToLowerAscii(text).size() == text.size());
    FUZZ_CHECK(Utf8::EqualsIgnoreCase(Utf8::ToUpperAscii(text), text));
    FUZZ_CHECK(Utf8::StartsWithIgnoreCase(text, Utf8::ToLowerAscii(byPoints)));
    FUZZ_CHECK(Utf8::EndsWithIgnoreCase(text, ""));
    const auto trimmed = Utf8::Trim(text);
    FUZZ_CHECK(Utf8::Trim(trimmed) == trimmed);
    FUZZ_CHECK(Utf8::TrimStart(Utf8::TrimEnd(text)) == trimmed);
    const auto trimmedUnicode = Utf8::TrimWhiteSpace(text);
    FUZZ_CHECK(Utf8::IsBlank(text) == trimmedUnicode.empty());
    FUZZ_CHECK(trimmedUnicode.size() <= trimmed.size());
    return 0;
}
