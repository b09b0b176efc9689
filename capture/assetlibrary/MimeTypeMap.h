#pragma once
// The MIME type of a file by the extension of its name (case ignored);
// "application/octet-stream" for names it does not know. Thread-safe.
#include <string>
#include <string_view>

namespace Corvane::AssetLibrary {

class MimeTypeMap {
public:
    static std::string GetMimeType(std::string_view fileName);
};

} // namespace Corvane::AssetLibrary
