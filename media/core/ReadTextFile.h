#pragma once
// Reads small text files (the optional config.json) whole. The component
// itself does nothing; only its two static readers are used.
#include <optional>
#include <string>
#include <string_view>

#include "app/core/ComponentBase.h"

namespace Nuvok::VirtualTour {

class ReadTextFile final : public Engine::ComponentT<ReadTextFile> {
public:
    std::string_view TypeName() const override { return "ReadTextFile"; }

    // The file's text, or null (with a warning line) when the file is
    // missing, unreadable or empty. Logs the path it reads.
    static std::optional<std::string> loadTextFromPath(const std::string& path);
    // The whole text of an existing regular file as UTF-8: a byte-order mark
    // (UTF-8, UTF-16 or UTF-32) is honoured and removed, invalid bytes become
    // U+FFFD. Null when the file does not exist or cannot be read.
    static std::optional<std::string> loadText(const std::string& path);
};

} // namespace Nuvok::VirtualTour
