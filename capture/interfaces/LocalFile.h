#pragma once
// A file of the local file store, held in memory: its name, full path, aspect
// tag and (when its holder keeps them) its bytes. A plain value; the file
// service's look-ups do not fill Data.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::Files {

class LocalFile {
public:
    // The name with its extension. Setting a different name derives the aspect
    // tag again from it.
    const std::string& FileName() const { return fileName; }
    void SetFileName(std::string value) {
        if (value == fileName)
            return;
        fileName = std::move(value);
        // The first tag the name contains wins; a name without one keeps the old tag.
        for (std::string_view tag : {"Portrait", "Landscape", "Square", "360"}) {
            if (fileName.find(tag) != std::string::npos) {
                AspectRatio = std::string(tag);
                break;
            }
        }
    }
    // FileName without its last extension.
    std::string FileNameWithoutExtension() const {
        auto dot = fileName.rfind('.');
        return dot == std::string::npos ? fileName : fileName.substr(0, dot);
    }

    // Full path on the device: root, sub-folder and name.
    std::string FilePath;
    // "Portrait", "Landscape", "Square" or "360"; none when no name named one.
    std::optional<std::string> AspectRatio;
    std::vector<std::uint8_t> Data;

private:
    std::string fileName;
};

} // namespace Corvane::Files
