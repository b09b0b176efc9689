/*
 * Turns a file name into a MIME type by comparing its lowercased extension with a fixed table,
 * from the first entry to the last.
 */
#include "capture/assetlibrary/MimeTypeMap.h"

#include <array>
#include <cctype>
#include <utility>

namespace Corvane::AssetLibrary {
namespace {

// Keys are lowercase and have no dot, because the search compares them with an extension in that
// form. The array's size must match the number of entries: a spare slot would hold an empty key,
// and a name ending in a dot would match it and get an empty type.
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> Types{{
    {"jpg", "image/jpeg"},      {"jpeg", "image/jpeg"},       {"png", "image/png"},
    {"gif", "image/gif"},       {"bmp", "image/bmp"},         {"webp", "image/webp"},
    {"tif", "image/tiff"},      {"tiff", "image/tiff"},       {"heic", "image/heic"},
    {"mp4", "video/mp4"},       {"m4v", "video/x-m4v"},       {"mov", "video/quicktime"},
    {"webm", "video/webm"},     {"mkv", "video/x-matroska"},  {"m3u8", "application/x-mpegURL"},
    {"ts", "video/MP2T"},       {"mp3", "audio/mpeg"},        {"wav", "audio/wav"},
    {"ogg", "audio/ogg"},       {"json", "application/json"}, {"txt", "text/plain"},
    {"pdf", "application/pdf"},
}};

} // namespace

std::string MimeTypeMap::GetMimeType(std::string_view fileName) {
    // Only the text after the last dot counts: "a.tar.PNG" is looked up as "png", and "photo." as
    // an empty extension that matches nothing.
    const auto dot = fileName.rfind('.');
    if (dot != std::string_view::npos) {
        std::string extension(fileName.substr(dot + 1));
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& [known, type] : Types)
            if (extension == known)
                return std::string(type);
    }
    return "application/octet-stream";
}

} // namespace Corvane::AssetLibrary
