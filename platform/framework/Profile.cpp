/*
 * Turns settings text into a JSON object from which profiles read their overrides. Load reads the
 * file and passes its text to FromText, which keeps the result only when the top level is an
 * object; Find then hands out single entries. Text that does not parse is logged and ends in empty
 * settings rather than an exception, so profiles keep their defaults.
 */
#include "platform/framework/Profile.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "platform/engine/base/Debug.h"

namespace Framework {

// Values gather in a local list and reach the fields only after all of them passed, so a refused
// value changes no field. For x, y and z, [1, 2, 3] is taken and [1, 2] refused; an object may
// hold extra keys but needs a number under each name. names and fields must agree in length and
// order.
bool ProfileReader::ReadFloats(const nlohmann::json& value, std::initializer_list<const char*> names,
                               std::initializer_list<float*> fields) {
    std::vector<float> read;
    if (value.is_array()) {
        if (value.size() != fields.size())
            return false;
        for (const auto& item : value) {
            if (!item.is_number())
                return false;
            read.push_back(item.get<float>());
        }
    } else if (value.is_object()) {
        for (const char* name : names) {
            auto it = value.find(name);
            if (it == value.end() || !it->is_number())
                return false;
            read.push_back(it->get<float>());
        }
    } else {
        return false;
    }
    std::size_t i = 0;
    for (float* field : fields)
        *field = read[i++];
    return true;
}

void ProfileReader::WrongType(std::string_view member, const std::string& expected) const {
    Engine::Debug::LogWarning(
        fmt::format("Settings: {0}.{1} should be {2}; the default is kept.", context, member, expected));
}

ServiceSettings ServiceSettings::FromText(std::string_view text, std::string_view origin) {
    ServiceSettings settings;
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        Engine::Debug::LogError(
            fmt::format("Settings {0} could not be parsed ({1}); the defaults are used.", origin, e.what()));
        return settings;
    }
    if (!parsed.is_object()) {
        Engine::Debug::LogError(
            fmt::format("Settings {0} must hold a JSON object; the defaults are used.", origin));
        return settings;
    }
    // The warning is all that happens here: the entry stays in the parsed object, and Find is what
    // passes over it.
    for (auto it = parsed.begin(); it != parsed.end(); ++it)
        if (!it->is_object())
            Engine::Debug::LogWarning(fmt::format(
                "Settings {0}: the entry {1} is not an object and is ignored.", origin, it.key()));
    settings.root = std::move(parsed);
    return settings;
}

ServiceSettings ServiceSettings::Load(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return {};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (std::filesystem::is_regular_file(path, ec) && in)
        text << in.rdbuf();
    // An empty file sets the fail bit on text, not on in, so it gets through to FromText and is
    // logged there as unparsable.
    if (!std::filesystem::is_regular_file(path, ec) || !in || in.bad()) {
        Engine::Debug::LogError(
            fmt::format("Settings file {0} could not be read; the defaults are used.", path.string()));
        return {};
    }
    return FromText(text.str(), path.string());
}

// The result points into root, so it must not outlive these settings.
const nlohmann::json* ServiceSettings::Find(std::string_view key) const {
    auto it = root.find(std::string(key));
    if (it == root.end() || !it->is_object())
        return nullptr;
    return &*it;
}

} // namespace Framework
