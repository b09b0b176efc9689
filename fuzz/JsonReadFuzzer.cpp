// The lenient JSON readers every reader of outside input rests on: parsing a whole
// text, finding members with and without case, and converting values of any kind
// to texts, numbers and flags. Nothing may throw; conversions must agree with each
// other.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "data/core/JsonRead.h"
#include "fuzz/FuzzSupport.h"

namespace JsonRead = Corvane::Core::JsonRead;

namespace {

void ReadValue(const nlohmann::json& value) {
    const auto text = JsonRead::AsText(value);
    const auto i32 = JsonRead::AsInt32(value);
    const auto i64 = JsonRead::AsInt64(value);
    const auto real = JsonRead::AsDouble(value);
    (void)JsonRead::AsBool(value);
    if (value.is_string())
        FUZZ_CHECK(text && *text == value.get_ref<const std::string&>());
    if (value.is_null() || value.is_object() || value.is_array())
        FUZZ_CHECK(!text);
    if (i32)
        FUZZ_CHECK(i64 && *i64 == *i32);
    if (real)
        FUZZ_CHECK(std::isfinite(*real));
}

void ReadMembers(const nlohmann::json& object, const std::string& key) {
    const auto* found = JsonRead::Find(object, key);
    const auto* foundAnyCase = JsonRead::FindIgnoreCase(object, key);
    if (found)
        FUZZ_CHECK(foundAnyCase != nullptr);
    if (!object.is_object())
        FUZZ_CHECK(!found && !foundAnyCase);

    const auto text = JsonRead::OptionalString(object, key);
    FUZZ_CHECK(JsonRead::String(object, key, "fallback") == (text ? *text : std::string("fallback")));
    (void)JsonRead::Int32(object, key, -1);
    (void)JsonRead::Int64(object, key, -1);
    (void)JsonRead::Double(object, key, -1.0);
    (void)JsonRead::Bool(object, key, true);

    std::optional<std::string> targetText = "kept";
    bool targetFlag = true;
    std::int32_t target32 = 7;
    std::int64_t target64 = 7;
    double targetReal = 7.0;
    JsonRead::ReadInto(object, key, targetText);
    JsonRead::ReadInto(object, key, targetFlag);
    JsonRead::ReadInto(object, key, target32);
    JsonRead::ReadInto(object, key, target64);
    JsonRead::ReadInto(object, key, targetReal);
    if (!found) {
        FUZZ_CHECK(targetText == "kept" && targetFlag && target32 == 7 && target64 == 7 && targetReal == 7.0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    const std::string key(input.Until('\0'));
    const std::string text(input.Rest());

    const auto document = JsonRead::Parse(text);
    FUZZ_CHECK(document.has_value() == nlohmann::json::accept(text));
    if (!document)
        return 0;
    ReadValue(*document);
    ReadMembers(*document, key);
    // One level down, as records read their value classes; bounded so that a wide
    // document does not make one input slow.
    std::size_t visited = 0;
    for (const auto& [name, member] : document->items()) {
        if (++visited > 64)
            break;
        ReadValue(member);
        ReadMembers(*document, name);
        ReadMembers(member, key);
    }
    if (document->is_number_float()) {
        const double value = document->get<double>();
        const std::string written = JsonRead::NumberText(value);
        double back = 0;
        const auto [end, ec] = std::from_chars(written.data(), written.data() + written.size(), back);
        if (std::isfinite(value))
            FUZZ_CHECK(ec == std::errc() && back == value);
    }
    return 0;
}
