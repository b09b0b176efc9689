#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

#include "data/core/DateTime.h"

using Corvane::Core::DateTime;
using Corvane::Core::DateTimeKind;
using Corvane::Core::TimeSpan;

namespace {

// Sets the process time zone for one test (POSIX rules, so no zone database is needed).
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            previous = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneScope() {
        if (previous)
            setenv("TZ", previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> previous;
};

constexpr const char* Tokyo = "JST-9";
constexpr const char* NewYork = "EST5EDT,M3.2.0,M11.1.0";

} // namespace

TEST(DateTime, ComponentsAndLimits) {
    const DateTime value(2024, 2, 29, 13, 45, 30, 250, DateTimeKind::Utc);
    EXPECT_EQ(value.Year(), 2024);
    EXPECT_EQ(value.Month(), 2);
    EXPECT_EQ(value.Day(), 29);
    EXPECT_EQ(value.Hour(), 13);
    EXPECT_EQ(value.Minute(), 45);
    EXPECT_EQ(value.Second(), 30);
    EXPECT_EQ(value.Millisecond(), 250);
    EXPECT_EQ(value.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(value.DayOfYear(), 60);
    EXPECT_EQ(value.Date(), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2026, 12, 25).DayOfWeek(), 5); // a Friday

    EXPECT_EQ(DateTime::MinValue().Ticks(), 0);
    EXPECT_EQ(DateTime::MinValue(), DateTime());
    EXPECT_EQ(DateTime::MinValue().Year(), 1);
    EXPECT_EQ(DateTime::MinValue().DayOfWeek(), 1); // 0001-01-01 was a Monday
    EXPECT_EQ(DateTime::MaxValue().Year(), 9999);
    EXPECT_EQ(DateTime::MaxValue().Ticks(), 3'155'378'975'999'999'999);
    EXPECT_EQ(DateTime(1970, 1, 1, DateTimeKind::Utc).ToUnixTimeSeconds(), 0);
    EXPECT_EQ(DateTime::FromUnixTimeSeconds(1'700'000'000), DateTime(2023, 11, 14, 22, 13, 20));
}

TEST(DateTime, RejectsUnrepresentableComponents) {
    EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime(0, 1, 1), std::out_of_range);
    EXPECT_THROW(DateTime(10000, 1, 1), std::out_of_range);
    EXPECT_THROW(DateTime(2024, 13, 1), std::out_of_range);
    EXPECT_THROW(DateTime(2024, 1, 1, 24, 0, 0), std::out_of_range);
    EXPECT_THROW(DateTime(2024, 1, 1, 0, 60, 0), std::out_of_range);
    EXPECT_THROW(DateTime(2024, 1, 1, 0, 0, 0, 1000), std::out_of_range);
    EXPECT_THROW(DateTime::FromTicks(-1), std::out_of_range);
}

TEST(DateTime, ComparesTheClockValueOnly) {
    const DateTime utc(2024, 5, 1, 10, 0, 0, DateTimeKind::Utc);
    const DateTime local(2024, 5, 1, 10, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(utc, local);
    EXPECT_LT(DateTime::MinValue(), utc);
    EXPECT_GT(utc.AddSeconds(1), local);
    EXPECT_EQ(utc.AddMinutes(90) - utc, TimeSpan(90LL * DateTime::TicksPerMinute));
}

TEST(DateTime, AddsAndKeepsTheKind) {
    const DateTime start(2024, 12, 31, 23, 59, 30, DateTimeKind::Utc);
    const DateTime later = start.AddSeconds(45);
    EXPECT_EQ(later, DateTime(2025, 1, 1, 0, 0, 15));
    EXPECT_EQ(later.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(start.AddMinutes(-1.5), DateTime(2024, 12, 31, 23, 58, 0));
    EXPECT_EQ(start.AddMilliseconds(0.5).Ticks() - start.Ticks(), 5'000);
    EXPECT_EQ(start.AddHours(24).AddDays(-1), start);
    EXPECT_THROW(DateTime::MaxValue().AddSeconds(1), std::out_of_range);
    EXPECT_THROW(DateTime::MinValue().AddMinutes(-1), std::out_of_range);
    EXPECT_THROW(start.AddSeconds(1e300), std::out_of_range);
}

TEST(DateTime, ConvertsWithTheProcessTimeZone) {
    {
        TimeZoneScope zone(Tokyo);
        const DateTime utc(2024, 5, 1, 10, 0, 0, DateTimeKind::Utc);
        const DateTime local = utc.ToLocalTime();
        EXPECT_EQ(local, DateTime(2024, 5, 1, 19, 0, 0));
        EXPECT_EQ(local.Kind(), DateTimeKind::Local);
        EXPECT_EQ(local.ToUniversalTime(), utc);
        EXPECT_EQ(local.ToUniversalTime().Kind(), DateTimeKind::Utc);
        EXPECT_EQ(local.ToLocalTime(), local); // already local: unchanged
        EXPECT_EQ(utc.ToUniversalTime(), utc);
        // Unknown kind counts as local going to UTC and as UTC going to local.
        const DateTime unknown(2024, 5, 1, 10, 0, 0);
        EXPECT_EQ(unknown.ToUniversalTime(), DateTime(2024, 5, 1, 1, 0, 0));
        EXPECT_EQ(unknown.ToLocalTime(), DateTime(2024, 5, 1, 19, 0, 0));
        // Results stay in range.
        EXPECT_EQ(DateTime::MinValue().ToUniversalTime(), DateTime::MinValue());
        EXPECT_EQ(DateTime::MaxValue().ToLocalTime(), DateTime::MaxValue());
    }
    {
        TimeZoneScope zone(NewYork);
        EXPECT_EQ(DateTime(2024, 7, 1, 12, 0, 0, DateTimeKind::Utc).ToLocalTime(),
                  DateTime(2024, 7, 1, 8, 0, 0));
        EXPECT_EQ(DateTime(2024, 1, 15, 12, 0, 0, DateTimeKind::Utc).ToLocalTime(),
                  DateTime(2024, 1, 15, 7, 0, 0));
        EXPECT_EQ(DateTime(2024, 7, 1, 8, 0, 0, DateTimeKind::Local).ToUniversalTime(),
                  DateTime(2024, 7, 1, 12, 0, 0));
        EXPECT_EQ(DateTime(2024, 1, 15, 7, 0, 0, DateTimeKind::Local).ToUniversalTime(),
                  DateTime(2024, 1, 15, 12, 0, 0));
    }
}

TEST(DateTime, FormatsWithoutTheLocale) {
    TimeZoneScope zone(Tokyo);
    const DateTime afternoon(2024, 5, 1, 15, 4, 5, 120, DateTimeKind::Utc);
    const DateTime morning(2026, 12, 25, 0, 7, 9, DateTimeKind::Local);
    struct Case {
        DateTime value;
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {afternoon, "yyyyMMddhhmmsstt", "20240501030405PM"},
        {morning, "yyyyMMddhhmmsstt", "20261225120709AM"},
        {afternoon, "MM/dd/yyyy hh:mm tt", "05/01/2024 03:04 PM"},
        {afternoon, "M/d/yy h:m:s t", "5/1/24 3:4:5 P"},
        {afternoon, "dddd d MMMM, ddd MMM", "Wednesday 1 May, Wed May"},
        {DateTime(2026, 12, 25, 18, 40, 38, DateTimeKind::Utc), "r", "Fri, 25 Dec 2026 18:40:38 GMT"},
        {afternoon, "o", "2024-05-01T15:04:05.1200000Z"},
        {morning, "o", "2026-12-25T00:07:09.0000000+09:00"},
        {DateTime(2024, 5, 1, 15, 4, 5), "o", "2024-05-01T15:04:05.0000000"},
        {afternoon, "s", "2024-05-01T15:04:05"},
        {afternoon, "u", "2024-05-01 15:04:05Z"},
        {afternoon, "G", "05/01/2024 15:04:05"},
        {afternoon, "HH:mm:ss.fff", "15:04:05.120"},
        {afternoon, "HH:mm:ss.FFF", "15:04:05.12"},
        {morning, "HH:mm:ss.FFF", "00:07:09"},
        {morning, "zzz|zz|z|K", "+09:00|+09|+9|+09:00"},
        {afternoon, "zzz", "+00:00"},
        {afternoon, "'at' HH\\h 'o''clock'", "at 15h oclock"},
        {DateTime(987, 3, 4), "yyyy yyyyy yy y", "0987 00987 87 87"},
        {afternoon, "%d", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(c.value.Format(c.pattern), c.expected);
    }
    EXPECT_EQ(afternoon.ToRfc1123String(), "Wed, 01 May 2024 15:04:05 GMT");
    EXPECT_EQ(afternoon.ToIso8601String(), "2024-05-01T15:04:05.1200000Z");
    EXPECT_THROW((void)afternoon.Format("'unclosed"), std::invalid_argument);
}

TEST(DateTime, ParsesExactPatterns) {
    struct Case {
        const char* text;
        const char* pattern;
        std::optional<DateTime> expected;
    };
    const Case cases[] = {
        {"05/01/2024 03:04 PM", "MM/dd/yyyy hh:mm tt", DateTime(2024, 5, 1, 15, 4, 0)},
        {"05/01/2024 12:30 am", "MM/dd/yyyy hh:mm tt", DateTime(2024, 5, 1, 0, 30, 0)},
        {"05/01/2024 12:30 pm", "MM/dd/yyyy hh:mm tt", DateTime(2024, 5, 1, 12, 30, 0)},
        {"5/1/2024 3:04 PM", "M/d/yyyy h:mm tt", DateTime(2024, 5, 1, 15, 4, 0)},
        {"20240501030405PM", "yyyyMMddhhmmsstt", DateTime(2024, 5, 1, 15, 4, 5)},
        {"Fri, 25 Dec 2026 18:40:38 GMT", "r", DateTime(2026, 12, 25, 18, 40, 38)},
        {"25 december 26", "dd MMMM yy", DateTime(2026, 12, 25)},
        {"15:04:05.12", "HH:mm:ss.FFF", DateTime(1, 1, 1, 15, 4, 5, 120)},
        // What Format writes for a whole second: the empty fraction without its separator.
        {"15:04:05", "HH:mm:ss.FFF", DateTime(1, 1, 1, 15, 4, 5)},
        {"15:04:0512", "HH:mm:ss.FFF", std::nullopt},
        {"5/1/2024 03:04 PM", "MM/dd/yyyy hh:mm tt", std::nullopt},   // MM takes two digits
        {"05/01/2024 13:04 PM", "MM/dd/yyyy hh:mm tt", std::nullopt}, // no hour 13 on a 12-hour clock
        {"05/01/2024 03:04 XM", "MM/dd/yyyy hh:mm tt", std::nullopt},
        {"05/01/2024 03:04 PM ", "MM/dd/yyyy hh:mm tt", std::nullopt}, // trailing text
        {"05/01/2024", "MM/dd/yyyy hh:mm tt", std::nullopt},           // truncated
        {"02/30/2024", "MM/dd/yyyy", std::nullopt},
        {"Sat, 25 Dec 2026 18:40:38 GMT", "r", std::nullopt}, // wrong day of the week
        {"", "MM/dd/yyyy", std::nullopt},
        // Long runs of digits: leading zeros read, values no field can hold fail without overflowing.
        {"0000002024", "yyyyyyyyyy", DateTime(2024, 1, 1)},
        {"9999999999", "yyyyyyyyyy", std::nullopt},
        {"99999999999999999999", "yyyyyyyyyyyyyyyyyyyy", std::nullopt},
        {"00000000000000002024", "yyyyyyyyyyyyyyyyyyyy", DateTime(2024, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = DateTime::ParseExact(c.text, c.pattern, DateTimeKind::Utc);
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (parsed) {
            EXPECT_EQ(*parsed, *c.expected);
            EXPECT_EQ(parsed->Kind(), DateTimeKind::Utc);
        }
    }
}

TEST(DateTime, ParseExactWithAZoneGivesLocalTime) {
    TimeZoneScope zone(Tokyo);
    const auto parsed = DateTime::ParseExact("2024-05-01 10:00 +02:00", "yyyy-MM-dd HH:mm zzz");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, DateTime(2024, 5, 1, 17, 0, 0));
    EXPECT_EQ(parsed->Kind(), DateTimeKind::Local);
}

TEST(DateTime, ParsesIso8601) {
    TimeZoneScope zone(Tokyo);
    struct Case {
        const char* text;
        std::optional<DateTime> expected;
        DateTimeKind kind;
    };
    const Case cases[] = {
        {"2024-05-01T10:00:00.0000000Z", DateTime(2024, 5, 1, 19, 0, 0), DateTimeKind::Local},
        {"2024-05-01T10:00:00Z", DateTime(2024, 5, 1, 19, 0, 0), DateTimeKind::Local},
        {"2024-05-01T10:00:00+02:00", DateTime(2024, 5, 1, 17, 0, 0), DateTimeKind::Local},
        {"2024-05-01T10:00:00-0130", DateTime(2024, 5, 1, 20, 30, 0), DateTimeKind::Local},
        {"2024-05-01T10:00:00", DateTime(2024, 5, 1, 10, 0, 0), DateTimeKind::Unspecified},
        {"2024-05-01 10:00", DateTime(2024, 5, 1, 10, 0, 0), DateTimeKind::Unspecified},
        {"2024-05-01", DateTime(2024, 5, 1), DateTimeKind::Unspecified},
        {"  2024-05-01T10:00:00.5  ", DateTime(2024, 5, 1, 10, 0, 0, 500), DateTimeKind::Unspecified},
        {"2024-05-01T10:00:00.123456789", DateTime(2024, 5, 1, 10, 0, 0).AddTicks(1'234'567),
         DateTimeKind::Unspecified},
        {"2024-13-01T10:00:00Z", std::nullopt, DateTimeKind::Unspecified},
        {"2023-02-29", std::nullopt, DateTimeKind::Unspecified},
        {"2024-05-01T24:00:00", std::nullopt, DateTimeKind::Unspecified},
        {"2024-05-01T10:00:00+15:00", std::nullopt, DateTimeKind::Unspecified},
        {"2024-05-01T10:", std::nullopt, DateTimeKind::Unspecified},
        {"2024-05-01T10:00:00.", std::nullopt, DateTimeKind::Unspecified},
        {"2024-05-01T10:00:00Zjunk", std::nullopt, DateTimeKind::Unspecified},
        {"05/01/2024", std::nullopt, DateTimeKind::Unspecified},
        {"", std::nullopt, DateTimeKind::Unspecified},
        {"0001-01-01T00:00:00+01:00", std::nullopt, DateTimeKind::Unspecified}, // before the minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = DateTime::ParseIso8601(c.text);
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (parsed) {
            EXPECT_EQ(*parsed, *c.expected);
            EXPECT_EQ(parsed->Kind(), c.kind);
        }
    }
    const auto universal = DateTime::ParseIso8601("2024-05-01T10:00:00+02:00", true);
    ASSERT_TRUE(universal);
    EXPECT_EQ(*universal, DateTime(2024, 5, 1, 8, 0, 0));
    EXPECT_EQ(universal->Kind(), DateTimeKind::Utc);
}

TEST(DateTime, Iso8601RoundTrips) {
    TimeZoneScope zone(NewYork);
    const DateTime utc = DateTime(2024, 7, 4, 23, 59, 59, 999, DateTimeKind::Utc).AddTicks(9'999);
    const auto back = DateTime::ParseIso8601(utc.ToIso8601String(), true);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Ticks(), utc.Ticks());
    const DateTime local = utc.ToLocalTime();
    const auto localBack = DateTime::ParseIso8601(local.ToIso8601String());
    ASSERT_TRUE(localBack);
    EXPECT_EQ(localBack->Ticks(), local.Ticks());
}
