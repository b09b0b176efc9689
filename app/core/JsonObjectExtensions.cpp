#include "app/core/JsonObjectExtensions.h"

#include <nlohmann/json.hpp>

#include "platform/engine/base/Utf8.h"

namespace Nuvok::VirtualTour {
namespace {

template <typename Json>
std::optional<std::vector<std::string>> ReadStrings(const Json& entry, std::string_view fieldName) {
    if (!entry.is_object())
        return std::nullopt;
    auto it = entry.find(fieldName);
    if (it == entry.end() || !it->is_array())
        return std::nullopt;
    std::vector<std::string> out;
    for (const auto& element : *it) {
        if (!element.is_string())
            continue;
        auto trimmed = Engine::Utf8::TrimWhiteSpace(element.template get_ref<const std::string&>());
        if (!trimmed.empty())
            out.emplace_back(trimmed);
    }
    return out;
}

} // namespace

std::optional<std::vector<std::string>> JsonObjectExtensions::ReadStringArray(const nlohmann::json& entry,
                                                                              std::string_view fieldName) {
    return ReadStrings(entry, fieldName);
}

std::optional<std::vector<std::string>>
JsonObjectExtensions::ReadStringArray(const nlohmann::ordered_json& entry, std::string_view fieldName) {
    return ReadStrings(entry, fieldName);
}

} // namespace Nuvok::VirtualTour
