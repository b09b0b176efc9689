#include "app/resources/BuiltInResources.h"

#include <string>

#include "media/core/NuvokConfig.h"

namespace Corvane::BuiltInResources {

// Generated from app/resources/config.json at build time.
extern const std::string_view kConfigText;

std::optional<std::string_view> Find(std::string_view name) {
    if (name == "config")
        return kConfigText;
    return std::nullopt;
}

void Install() {
    Nuvok::VirtualTour::NuvokConfig::SetBuiltInResourceReader([](std::string_view name) {
        auto text = Find(name);
        return text ? std::string(*text) : std::string();
    });
}

} // namespace Corvane::BuiltInResources
