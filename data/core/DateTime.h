#pragma once
// A calendar date and time of day with a kind (UTC, local or unspecified), in
// 100-nanosecond ticks from 0001-01-01 00:00:00 on the proleptic Gregorian
// calendar. Records hold these as plain values; the kind travels with the value
// and says how ToUniversalTime/ToLocalTime treat it. Local means the process time
// zone (the TZ environment variable), read at every conversion.
//
// Formatting and parsing never consult the process locale: names, designators
// and separators are the invariant ones ("AM"/"PM", "Jan", "/", ":").
#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Corvane::Core {

// Signed span of ticks (100 ns).
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

enum class DateTimeKind : std::int32_t { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr std::int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr std::int64_t TicksPerDay = TicksPerHour * 24;
    static constexpr std::int64_t MaxTicks = 3'652'059 * TicksPerDay - 1; // 9999-12-31 23:59:59.9999999

    // The minimum value (0001-01-01 00:00:00, unspecified kind).
    constexpr DateTime() = default;
    // Throw std::out_of_range for components that name no representable instant.
    DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);

    // Throws std::out_of_range outside [0, MaxTicks].
    static DateTime FromTicks(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    static constexpr DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return FromTicks(MaxTicks); }
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return FromTicks(value.ticks, kind); }

    static DateTime UtcNow();
    static DateTime Now();
    // Seconds since 1970-01-01 00:00:00 UTC; the result is marked UTC.
    static DateTime FromUnixTimeSeconds(std::int64_t seconds);
    // The clock value read as UTC, whatever the kind (convert first when needed).
    std::int64_t ToUnixTimeSeconds() const;
    std::int64_t ToUnixTimeMilliseconds() const;

    std::int64_t Ticks() const { return ticks; }
    DateTimeKind Kind() const { return kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    // 0 = Sunday ... 6 = Saturday.
    int DayOfWeek() const;
    int DayOfYear() const;
    // Midnight of the same day, same kind.
    DateTime Date() const;
    TimeSpan TimeOfDay() const { return TimeSpan(ticks % TicksPerDay); }

    // Unspecified values count as local here and as UTC in ToLocalTime, so a
    // value of unknown kind is never shifted twice. Results are clamped to the
    // representable range.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    // Fractions are rounded to the nearest tick. Throw std::out_of_range when the
    // result leaves the representable range. The kind is kept.
    DateTime Add(TimeSpan span) const;
    DateTime AddTicks(std::int64_t value) const { return Add(TimeSpan(value)); }
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;

    // Like the platform's date-times, comparison looks at the clock value only, not
    // at the kind.
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks == b.ticks; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
        return a.ticks <=> b.ticks;
    }
    friend TimeSpan operator-(const DateTime& a, const DateTime& b) { return TimeSpan(a.ticks - b.ticks); }

    // Custom patterns ("yyyyMMddhhmmsstt", "MM/dd/yyyy hh:mm tt", quoted literals,
    // backslash escapes) and the standard one-letter ones of the invariant culture
    // ("o" round trip, "r" RFC 1123, "s", "u", "d", "D", "t", "T", "g", "G", "f",
    // "F", "M", "Y"). An unknown one-letter pattern formats as "G".
    std::string Format(std::string_view pattern) const;
    // "2024-05-01T10:00:00.0000000Z" (the kind decides the suffix: "Z", an offset or none).
    std::string ToIso8601String() const { return Format("o"); }
    // "Fri, 25 Dec 2026 18:40:38 GMT"; the value is written as it stands (give a UTC one).
    std::string ToRfc1123String() const { return Format("r"); }
    // "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const { return Format("G"); }

    // Strict reading of a custom pattern (the same specifiers as Format; designators
    // and names match without regard to case). Without a zone in the pattern the
    // result has the given kind; with one ("K", "z", "zz", "zzz") it is converted to
    // local time and marked local. Empty on any mismatch.
    static std::optional<DateTime> ParseExact(std::string_view text, std::string_view pattern,
                                              DateTimeKind kind = DateTimeKind::Unspecified);
    // ISO 8601: "yyyy-MM-dd", optionally "T" (or a blank) and "HH:mm[:ss[.fffffff]]",
    // optionally "Z" or an offset (+hh:mm, +hhmm, +hh). Without a zone the result is
    // unspecified; with one it is converted to local time and marked local, or to
    // UTC and marked UTC when adjustToUniversal is set. Digits past the seventh
    // fractional one are dropped. Empty when the text does not parse.
    static std::optional<DateTime> ParseIso8601(std::string_view text, bool adjustToUniversal = false);

private:
    constexpr DateTime(std::int64_t ticks, DateTimeKind kind) : ticks(ticks), kind(kind) {}

    std::int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
};

} // namespace Corvane::Core
