/*
 * Converts between UTF-8 strings and UTF-16LE bytes. Encode and DecodeLenient leave the work to
 * the engine's converter, while Decode walks the code units itself so that it can refuse malformed
 * input.
 */
#include "platform/call/Utf16.h"

#include "platform/engine/base/Utf8.h"

namespace Call::Utf16LE {

std::vector<std::uint8_t> Encode(std::string_view utf8) {
    const std::string bytes = Engine::Utf8::ToUtf16LE(utf8);
    return {bytes.begin(), bytes.end()};
}

std::optional<std::string> Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    // One byte a unit is exact for ASCII; other text may grow the string past it.
    out.reserve(bytes.size() / 2);
    const std::size_t units = bytes.size() / 2;
    auto unit = [&bytes](std::size_t i) -> char16_t {
        return static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= units)
                return std::nullopt;
            const char16_t low = unit(i + 1);
            if (low < 0xDC00 || low > 0xDFFF)
                return std::nullopt;
            // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            Engine::Utf8::Append(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
            ++i;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return std::nullopt;
        } else {
            Engine::Utf8::Append(out, u);
        }
    }
    return out;
}

std::string DecodeLenient(std::span<const std::uint8_t> bytes) {
    return Engine::Utf8::FromUtf16LE(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
    // The whole text is decoded first, so a malformed unit after a matching prefix still gives
    // false.
    auto text = Decode(bytes);
    return text && text->starts_with(prefix);
}

} // namespace Call::Utf16LE
