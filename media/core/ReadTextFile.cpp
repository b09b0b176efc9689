#include "media/core/ReadTextFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "app/core/LogTags.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/base/Utf8.h"

namespace Nuvok::VirtualTour {
namespace {

bool StartsWith(const std::string& bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && std::string_view(bytes).substr(0, prefix.size()) == prefix;
}

std::string FromUtf32(std::string_view bytes, bool bigEndian) {
    std::string out;
    std::size_t i = 0;
    for (; i + 4 <= bytes.size(); i += 4) {
        auto b = [&](std::size_t k) {
            return static_cast<char32_t>(static_cast<unsigned char>(bytes[i + k]));
        };
        char32_t cp = bigEndian ? (b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3))
                                : (b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0));
        Engine::Utf8::Append(out, cp); // surrogates and values past U+10FFFF become U+FFFD
    }
    if (i < bytes.size())
        Engine::Utf8::Append(out, Engine::Utf8::ReplacementCharacter);
    return out;
}

std::string SwapPairs(std::string_view bytes) {
    std::string out(bytes);
    for (std::size_t i = 0; i + 1 < out.size(); i += 2)
        std::swap(out[i], out[i + 1]);
    return out;
}

// Decodes by byte-order mark, as a text reader that detects it does; no mark means UTF-8.
std::string Decode(const std::string& bytes) {
    using namespace std::string_view_literals;
    if (StartsWith(bytes, "\xFF\xFE\x00\x00"sv))
        return FromUtf32(std::string_view(bytes).substr(4), false);
    if (StartsWith(bytes, "\x00\x00\xFE\xFF"sv))
        return FromUtf32(std::string_view(bytes).substr(4), true);
    if (StartsWith(bytes, "\xEF\xBB\xBF"sv))
        return Engine::Utf8::ReplaceInvalid(std::string_view(bytes).substr(3));
    if (StartsWith(bytes, "\xFF\xFE"sv))
        return Engine::Utf8::FromUtf16LE(std::string_view(bytes).substr(2));
    if (StartsWith(bytes, "\xFE\xFF"sv))
        return Engine::Utf8::FromUtf16LE(SwapPairs(std::string_view(bytes).substr(2)));
    return Engine::Utf8::ReplaceInvalid(bytes);
}

} // namespace

std::optional<std::string> ReadTextFile::loadTextFromPath(const std::string& path) {
    Engine::Debug::Log(LogTags::TAG_NUVOK_LIVE + "file read " + path);
    auto text = loadText(path);
    if (!text || text->empty()) {
        Engine::Debug::Log(LogTags::TAG_NUVOK_LIVE + "WARNING! no text found at path");
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> ReadTextFile::loadText(const std::string& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return std::nullopt;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            return std::nullopt;
        return Decode(bytes);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace Nuvok::VirtualTour
