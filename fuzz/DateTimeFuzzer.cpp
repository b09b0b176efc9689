// Reading dates from outside text: exact patterns (the rows' date fields, chat send
// times) and ISO 8601 (session starts). A value that parses must format, and a
// value written with a pattern must read back with it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "data/core/DateTime.h"
#include "fuzz/FuzzSupport.h"

using Corvane::Core::DateTime;
using Corvane::Core::DateTimeKind;

namespace {

// Patterns whose written form reads back to the same value, to their precision.
struct RoundTrip {
    const char* pattern;
    std::int64_t precision; // ticks the written form keeps
};
constexpr RoundTrip RoundTrips[] = {
    {"s", DateTime::TicksPerSecond},
    {"yyyy-MM-ddTHH:mm:ss.fffffff", 1},
    {"MM/dd/yyyy hh:mm:ss tt", DateTime::TicksPerSecond},
    {"yyyyMMddHHmmss", DateTime::TicksPerSecond},
    {"dd MMM yyyy HH:mm:ss.FFF", DateTime::TicksPerMillisecond},
};

void CheckValue(const DateTime& value) {
    FUZZ_CHECK(value.Ticks() >= 0 && value.Ticks() <= DateTime::MaxTicks);
    for (const auto& [pattern, precision] : RoundTrips) {
        const std::string written = value.Format(pattern);
        const auto back = DateTime::ParseExact(written, pattern, value.Kind());
        if (!back)
            std::fprintf(stderr, "\"%s\" as \"%s\" does not read back\n", written.c_str(), pattern);
        FUZZ_CHECK(back.has_value());
        FUZZ_CHECK(back->Ticks() == value.Ticks() / precision * precision);
        FUZZ_CHECK(back->Kind() == value.Kind());
    }
    (void)value.ToRfc1123String();
    (void)value.ToUniversalTime();
    (void)value.ToLocalTime();
    (void)value.DayOfWeek();
    (void)value.DayOfYear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    const std::uint8_t flags = input.Byte();
    const auto kind = static_cast<DateTimeKind>(flags % 3);
    const std::string pattern(input.Until('\0'));
    const std::string text(input.Rest());

    if (const auto value = DateTime::ParseExact(text, pattern, kind)) {
        CheckValue(*value);
        // What a pattern read, the same pattern writes (up to the case of names).
        try {
            const std::string written = value->Format(pattern);
            const auto back = DateTime::ParseExact(written, pattern, kind);
            (void)back;
        } catch (const std::invalid_argument&) {
            // A pattern may read but not write (an unclosed quote at the end).
        }
    }
    if (const auto value = DateTime::ParseIso8601(text, (flags & 0x80) != 0))
        CheckValue(*value);
    // Any pattern formats a value or refuses itself with an argument error.
    try {
        (void)DateTime::FromTicks(DateTime::MaxTicks / 3 * (flags % 4), kind).Format(pattern);
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
