#pragma once
// Settings profiles of services and providers.
//
// A profile is a plain struct whose member defaults are the shipped values.
// The settings file (JSON) may override them: it is one object keyed by a
// profile's name ("WeatherServiceProfile") or its service's name
// ("WeatherService"), each value an object of the profile's members:
//
//   { "WeatherServiceProfile": { "refreshSeconds": 20 } }
//
// A profile takes overrides through a from-JSON hook that names the members it
// knows; members it does not name are ignored, and a member of the wrong type
// is logged and keeps its default:
//
//   struct WeatherServiceProfile {
//       static constexpr std::string_view ProfileName = "WeatherServiceProfile";
//       int refreshSeconds = 30;
//       void FromJson(const Framework::ProfileReader& reader) {
//           reader.Read("refreshSeconds", refreshSeconds);
//       }
//   };
// Threads: plain values, copied by whoever reads them; the registry owns the loaded ones.
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/math/Math.h"

namespace Framework {

class ProfileReader;

namespace detail {
template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T> struct IsVector : std::false_type {};
template <typename T, typename A> struct IsVector<std::vector<T, A>> : std::true_type {};
} // namespace detail

template <typename P>
concept JsonProfile = requires(P& p, const ProfileReader& r) {
    p.FromJson(r);
};

template <typename P>
concept NamedProfile = requires {
    { P::ProfileName } -> std::convertible_to<std::string_view>;
};

// Reads the members of one JSON object into a profile. Every Read leaves the
// field alone when the member is absent, and logs a warning and leaves it
// alone when the member has the wrong type or is out of range.
class ProfileReader {
public:
    // context names the object in log lines ("WeatherServiceProfile").
    ProfileReader(const nlohmann::json& object, std::string context)
        : object(object), context(std::move(context)) {}

    const nlohmann::json& Json() const { return object; }
    const std::string& Context() const { return context; }
    bool Has(std::string_view member) const {
        return object.is_object() && object.contains(std::string(member));
    }

    // Reads one member into field; true when the member was present and used.
    template <typename T> bool Read(std::string_view member, T& field) const {
        if (!Has(member))
            return false;
        const auto& value = object.at(std::string(member));
        if (ReadValue(value, std::string(member), field))
            return true;
        WrongType(member, Expected<T>());
        return false;
    }

private:
    template <typename T> static std::string Expected() {
        if constexpr (std::is_same_v<T, bool>)
            return "a boolean";
        else if constexpr (std::is_integral_v<T>)
            return "an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                   std::to_string(std::numeric_limits<T>::max());
        else if constexpr (std::is_floating_point_v<T>)
            return "a number";
        else if constexpr (std::is_same_v<T, std::string>)
            return "a string";
        else if constexpr (std::is_same_v<T, Engine::Vector3>)
            return "a vector [x, y, z] or {\"x\", \"y\", \"z\"}";
        else if constexpr (std::is_same_v<T, Engine::Color>)
            return "a colour [r, g, b, a] or {\"r\", \"g\", \"b\", \"a\"}";
        else if constexpr (detail::IsOptional<T>::value)
            return Expected<typename T::value_type>();
        else if constexpr (detail::IsVector<T>::value)
            return "a list";
        else
            return "an object";
    }

    template <typename T>
    bool ReadValue(const nlohmann::json& value, const std::string& path, T& field) const {
        if constexpr (std::is_same_v<T, bool>) {
            if (!value.is_boolean())
                return false;
            field = value.get<bool>();
            return true;
        } else if constexpr (std::is_integral_v<T>) {
            if (value.is_number_unsigned()) {
                auto v = value.get<std::uint64_t>();
                if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                    return false;
                field = static_cast<T>(v);
                return true;
            }
            if (value.is_number_integer()) {
                auto v = value.get<std::int64_t>();
                if constexpr (std::is_unsigned_v<T>) {
                    if (v < 0)
                        return false;
                } else if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                           v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
                    return false;
                }
                field = static_cast<T>(v);
                return true;
            }
            return false;
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!value.is_number())
                return false;
            field = value.get<T>();
            return true;
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!value.is_string())
                return false;
            field = value.get<std::string>();
            return true;
        } else if constexpr (std::is_same_v<T, Engine::Vector3>) {
            return ReadFloats(value, {"x", "y", "z"}, {&field.x, &field.y, &field.z});
        } else if constexpr (std::is_same_v<T, Engine::Color>) {
            return ReadFloats(value, {"r", "g", "b", "a"}, {&field.r, &field.g, &field.b, &field.a});
        } else if constexpr (detail::IsOptional<T>::value) {
            typename T::value_type inner{};
            if (!ReadValue(value, path, inner))
                return false;
            field = std::move(inner);
            return true;
        } else if constexpr (detail::IsVector<T>::value) {
            if (!value.is_array())
                return false;
            // The whole list or nothing: a half-read list would be neither the
            // shipped one nor the one asked for.
            T items;
            for (std::size_t i = 0; i < value.size(); ++i) {
                typename T::value_type item{};
                if (!ReadValue(value[i], path + "[" + std::to_string(i) + "]", item))
                    return false;
                items.push_back(std::move(item));
            }
            field = std::move(items);
            return true;
        } else if constexpr (JsonProfile<T>) {
            if (!value.is_object())
                return false;
            field.FromJson(ProfileReader(value, context + "." + path));
            return true;
        } else {
            static_assert(sizeof(T) == 0, "ProfileReader cannot read this member type");
        }
    }

    static bool ReadFloats(const nlohmann::json& value, std::initializer_list<const char*> names,
                           std::initializer_list<float*> fields);
    void WrongType(std::string_view member, const std::string& expected) const;

    const nlohmann::json& object;
    std::string context;
};

// The parsed settings file.
class ServiceSettings {
public:
    ServiceSettings() = default;
    // origin names the text in log lines (a path).
    static ServiceSettings FromText(std::string_view text, std::string_view origin = "settings");
    // A missing file gives empty settings without complaint; an unreadable or
    // malformed one is logged and gives empty settings.
    static ServiceSettings Load(const std::filesystem::path& path);

    bool Empty() const { return root.empty(); }
    // The entry under key, or null when there is none (or it is not an object).
    const nlohmann::json* Find(std::string_view key) const;

    // Applies the entries of the profile's own name, then of the service's
    // name, so either key works; a later entry wins member by member.
    template <typename P> void Apply(P& profile, std::string_view serviceName = {}) const {
        if constexpr (NamedProfile<P>)
            ApplyEntry(profile, std::string_view(P::ProfileName));
        if (!serviceName.empty())
            ApplyEntry(profile, serviceName);
    }

private:
    template <typename P> void ApplyEntry(P& profile, std::string_view key) const {
        if (const nlohmann::json* entry = Find(key)) {
            if constexpr (JsonProfile<P>)
                profile.FromJson(ProfileReader(*entry, std::string(key)));
        }
    }

    nlohmann::json root = nlohmann::json::object();
};

} // namespace Framework
