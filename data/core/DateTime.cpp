/*
 * Keeps a date and time as one count of 100-nanosecond ticks from 0001-01-01 plus a kind (Utc,
 * Local or Unspecified), and derives calendar fields, Unix times, zone conversions and text from
 * that count. The helpers in the unnamed namespace do the calendar arithmetic through days from
 * 1970, ask the C library for zone offsets, and split patterns into tokens. Format and ParseExact
 * walk the same token list, one writing each token and the other consuming text for it, so the two
 * must stay in step. Constructors and arithmetic throw on values out of range, parsers return an
 * empty optional, and zone conversions saturate at the ends of the range.
 */
#include "data/core/DateTime.h"

#include <cmath>
#include <ctime>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace Corvane::Core {
namespace {

// The three epoch constants are the same distance from 0001-01-01 in different units: 719,162 days
// times TicksPerDay is exactly UnixEpochTicks. Changing one alone would shift dates against Unix
// times.
constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000; // 1970-01-01 in ticks
constexpr std::int64_t UnixEpochSeconds = UnixEpochTicks / DateTime::TicksPerSecond;
constexpr std::int64_t UnixEpochDays = 719'162;

// In each of the four tables the index carries meaning: Sunday is 0 as in DayOfWeek, and January
// is 0, so month numbers need an offset of one. No entry is a prefix of another in its own table,
// so the first hit in ReadName is the only possible one.
constexpr std::string_view DayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
constexpr std::string_view DayAbbreviations[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::string_view MonthNames[] = {"January",   "February", "March",    "April",
                                           "May",       "June",     "July",     "August",
                                           "September", "October",  "November", "December"};
constexpr std::string_view MonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must already be within 1 to 12, because it indexes the table directly.
int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before. That puts
    // the leap day at the very end of the counted year, where it can't shift any month's starting
    // day.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is lowered by 399 first to get a floored
    // 400-year era: year -1 gives -400 / 400 = -1. This keeps yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 gives the days before that month: 0 for March,
    // 155 / 5 = 31 for April, 308 / 5 = 61 for May.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146,097 days, and 719,468 days lie between 0000-03-01 and
    // 1970-01-01. For 1970-01-01 the era is 4 and doe is 135,080, so 584,388 + 135,080 - 719,468 =
    // 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

// Inverse of DaysFromCivil, using the same March-based years and 400-year eras. The two must
// change together, since DayOfYear combines their results.
Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Removes the leap days from doe so that a plain division by 365 finds the year. The last term
    // matters only on the final day of an era: 146096 - 100 + 4 - 1 = 145999 gives year 399,
    // whereas without it 146000 / 365 would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula of DaysFromCivil: day 30 gives 152 / 153 = 0, still March, and day
    // 31 gives 157 / 153 = 1, April.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted with the previous year, so they get their calendar year
    // back here.
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Rounds toward negative infinity where plain division rounds toward zero: -1 by 10 gives -1, not
// 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The order of the tests matters: the month is checked before DaysInMonth uses it as an index.
// Years 1 to 9999 also keep the resulting ticks from going below zero.
bool ValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

bool ValidTime(int hour, int minute, int second) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

// DaysFromCivil counts from 1970, so adding UnixEpochDays moves the origin to 0001-01-01, which
// gives 0 ticks. The date must have passed ValidDate.
std::int64_t DateTicks(int year, int month, int day) {
    return (DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + UnixEpochDays) *
           DateTime::TicksPerDay;
}

std::int64_t TimeTicks(int hour, int minute, int second) {
    return hour * DateTime::TicksPerHour + minute * DateTime::TicksPerMinute +
           second * DateTime::TicksPerSecond;
}

// Saturates instead of throwing, so that a zone conversion close to either end of the range still
// yields a value.
std::int64_t ClampTicks(std::int64_t ticks) {
    if (ticks < 0)
        return 0;
    if (ticks > DateTime::MaxTicks)
        return DateTime::MaxTicks;
    return ticks;
}

// Offset in seconds of the process time zone from UTC at a UTC instant.
std::int64_t LocalOffsetAt(std::int64_t unixSeconds) {
    tzset(); // the zone may have changed since the last conversion
    const auto t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return 0;
    // timegm reads the local clock fields as if they were UTC, so the difference from the true
    // instant is the offset. In a zone two hours ahead, 12:00 UTC becomes 14:00 local, and the
    // result is 7200. If localtime_r fails, the offset falls back to 0.
    return static_cast<std::int64_t>(timegm(&local)) - unixSeconds;
}

// Offset in seconds of the process time zone for a local clock value (in ticks).
std::int64_t LocalOffsetForLocal(std::int64_t localTicks) {
    // The offset depends on the UTC instant, which is itself unknown until the offset is, so the
    // code guesses and refines. Take a zone going from -5h to -4h at 07:00 UTC, and a clock
    // showing 03:30. Read as UTC, 03:30 gives -5h, hence 08:30 UTC and a first answer of -4h;
    // 07:30 UTC then confirms -4h.
    const std::int64_t localSeconds = FloorDiv(localTicks, DateTime::TicksPerSecond) - UnixEpochSeconds;
    const std::int64_t first = LocalOffsetAt(localSeconds - LocalOffsetAt(localSeconds));
    const std::int64_t second = LocalOffsetAt(localSeconds - first);
    // Two answers can differ for a clock time skipped by a forward change. With the zone above,
    // 02:30 gives -4h, then -5h, and one last lookup settles on -4h instead of going back and
    // forth.
    return second == first ? first : LocalOffsetAt(localSeconds - second);
}

// Offset used for "z" and "K" in ticks.
std::int64_t OffsetTicksFor(const DateTime& value) {
    if (value.Kind() == DateTimeKind::Utc)
        return 0;
    return LocalOffsetForLocal(value.Ticks()) * DateTime::TicksPerSecond;
}

DateTime AddScaled(const DateTime& value, double amount, double ticksPerUnit) {
    const double ticks = amount * ticksPerUnit;
    // llround has no defined result for NaN, infinity or values beyond its range, so these are
    // refused before rounding. The exact range check against the current ticks is left to Add.
    if (!std::isfinite(ticks) || std::fabs(ticks) > static_cast<double>(DateTime::MaxTicks))
        throw std::out_of_range("The added or subtracted value results in an un-representable DateTime.");
    return value.Add(TimeSpan(std::llround(ticks)));
}

// A letter accepted here needs a case in both Format and ParseExact. Without one, Format writes
// nothing for it and ParseExact rejects all text. Other characters, including ':' and '/', are
// literal text.
bool IsPatternChar(char c) {
    switch (c) {
    case 'd':
    case 'f':
    case 'F':
    case 'g':
    case 'h':
    case 'H':
    case 'K':
    case 'm':
    case 'M':
    case 's':
    case 't':
    case 'y':
    case 'z':
        return true;
    default:
        return false;
    }
}

// One element of a custom pattern: a run of one specifier letter, or literal text.
struct Token {
    char letter = 0; // 0 for literal text
    int count = 0;
    std::string literal;
};

// Returns false for a pattern whose quote never closes.
bool Tokenize(std::string_view pattern, std::vector<Token>& tokens) {
    // Neighbouring literal pieces are merged into one token, whether plain, quoted or escaped.
    // ParseExact relies on this when it looks for a '.' at the end of the literal before an "F"
    // token.
    auto literal = [&](std::string_view text) {
        if (tokens.empty() || tokens.back().letter != 0)
            tokens.push_back(Token{});
        tokens.back().literal.append(text);
    };
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (IsPatternChar(c)) {
            std::size_t j = i;
            while (j < pattern.size() && pattern[j] == c)
                ++j;
            tokens.push_back(Token{c, static_cast<int>(j - i), {}});
            i = j;
        } else if (c == '\'' || c == '"') {
            std::size_t j = i + 1;
            std::string text;
            while (j < pattern.size() && pattern[j] != c) {
                // Inside quotes a backslash makes the next character literal, so a quote mark can
                // appear in text quoted with the same mark.
                if (pattern[j] == '\\' && j + 1 < pattern.size())
                    ++j;
                text.push_back(pattern[j]);
                ++j;
            }
            if (j >= pattern.size())
                return false;
            literal(text);
            i = j + 1;
        } else if (c == '\\') {
            if (i + 1 >= pattern.size())
                return false;
            literal(pattern.substr(i + 1, 1));
            i += 2;
        } else if (c == '%') {
            // "%d" is the custom specifier d on its own; a lone % is dropped.
            if (i + 1 < pattern.size() && IsPatternChar(pattern[i + 1])) {
                tokens.push_back(Token{pattern[i + 1], 1, {}});
                i += 2;
            } else {
                ++i;
            }
        } else {
            literal(pattern.substr(i, 1));
            ++i;
        }
    }
    return true;
}

// The invariant culture's standard patterns.
std::string_view ExpandStandard(char c) {
    switch (c) {
    case 'o':
    case 'O':
        return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 'r':
    case 'R':
        return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 's':
        return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 'u':
        return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'd':
        return "MM/dd/yyyy";
    case 'D':
        return "dddd, dd MMMM yyyy";
    case 't':
        return "HH:mm";
    case 'T':
        return "HH:mm:ss";
    case 'g':
        return "MM/dd/yyyy HH:mm";
    case 'f':
        return "dddd, dd MMMM yyyy HH:mm";
    case 'F':
        return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'M':
    case 'm':
        return "MMMM dd";
    case 'Y':
    case 'y':
        return "yyyy MMMM";
    default:
        return "MM/dd/yyyy HH:mm:ss";
    }
}

std::string Padded(long long value, int width) {
    return fmt::format("{:0{}d}", value, width);
}

std::string FormatOffset(std::int64_t offsetTicks, int count) {
    // The sign is taken before the division because an offset under one hour has an hour part of 0
    // and would lose it. An offset of -5h30 gives "-5", "-05" or "-05:30" for a count of 1, 2 or
    // 3.
    const char sign = offsetTicks < 0 ? '-' : '+';
    const std::int64_t minutes = (offsetTicks < 0 ? -offsetTicks : offsetTicks) / DateTime::TicksPerMinute;
    const std::int64_t h = minutes / 60;
    const std::int64_t m = minutes % 60;
    if (count == 1)
        return fmt::format("{}{}", sign, h);
    if (count == 2)
        return fmt::format("{}{:02d}", sign, h);
    return fmt::format("{}{:02d}:{:02d}", sign, h, m);
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoreCase(std::string_view text, std::size_t pos, std::string_view prefix) {
    // Needs pos to be at most text.size(), or the unsigned subtraction would wrap. The readers
    // keep to this by moving pos only past characters they have already seen.
    if (text.size() - pos < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (AsciiLower(text[pos + i]) != AsciiLower(prefix[i]))
            return false;
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads between minDigits and maxDigits decimal digits. A pattern may ask for a
// long run ("yyyyyyyyyy"); leading zeros are fine, but a value past what any field
// can hold fails instead of overflowing.
bool ReadDigits(std::string_view text, std::size_t& pos, int minDigits, int maxDigits, int& value) {
    constexpr int kLargest = 99'999'999;
    int n = 0;
    int v = 0;
    bool tooLarge = false;
    while (n < maxDigits && pos < text.size() && IsDigit(text[pos])) {
        if (!tooLarge) {
            v = v * 10 + (text[pos] - '0');
            // Accumulation stops once v passes 99,999,999. The largest value ever computed is
            // therefore 999,999,999, which fits an int, while the loop still consumes the
            // remaining digits.
            tooLarge = v > kLargest;
        }
        ++pos;
        ++n;
    }
    if (n < minDigits || tooLarge)
        return false;
    value = v;
    return true;
}

// Index of the first name matching at pos (longest names are listed first by the caller).
int ReadName(std::string_view text, std::size_t& pos, const std::string_view* names, int count) {
    for (int i = 0; i < count; ++i) {
        if (StartsWithIgnoreCase(text, pos, names[i])) {
            pos += names[i].size();
            return i;
        }
    }
    return -1;
}

// "Z" or an offset (+hh, +hhmm, +hh:mm); offsetTicks is subtracted from the clock value to give UTC.
bool ReadZone(std::string_view text, std::size_t& pos, std::int64_t& offsetTicks) {
    if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
        ++pos;
        offsetTicks = 0;
        return true;
    }
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-'))
        return false;
    const bool negative = text[pos] == '-';
    ++pos;
    int hours = 0;
    int minutes = 0;
    if (!ReadDigits(text, pos, 2, 2, hours))
        return false;
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        if (!ReadDigits(text, pos, 2, 2, minutes))
            return false;
    } else if (pos < text.size() && IsDigit(text[pos])) {
        // A digit straight after the hours must start a full two-digit minute, so "+0530" is read
        // and "+053" fails. Leaving the minutes out is fine only when neither a colon nor a digit
        // follows.
        if (!ReadDigits(text, pos, 2, 2, minutes))
            return false;
    }
    // Offsets reach 14:00 at most in either direction; 14:01 is rejected.
    if (hours > 14 || minutes > 59 || (hours == 14 && minutes != 0))
        return false;
    offsetTicks = (hours * DateTime::TicksPerHour + minutes * DateTime::TicksPerMinute) * (negative ? -1 : 1);
    return true;
}

// Without an offset the clock value is kept as read, with the kind passed in. With one, that kind
// is ignored: the offset is subtracted to get UTC, and the result is Utc or Local depending on the
// flag. 14:00 at +02:00 is 12:00 UTC.
std::optional<DateTime> FromZoned(std::int64_t clockTicks, std::optional<std::int64_t> offsetTicks,
                                  DateTimeKind kind, bool adjustToUniversal) {
    if (!offsetTicks)
        return DateTime::FromTicks(clockTicks, kind);
    const std::int64_t utc = clockTicks - *offsetTicks;
    // An offset can push a valid clock value out of range, as 0001-01-01T00:00+01:00 does. Testing
    // here makes that a failed parse, since FromTicks would throw.
    if (utc < 0 || utc > DateTime::MaxTicks)
        return std::nullopt;
    const DateTime universal = DateTime::FromTicks(utc, DateTimeKind::Utc);
    return adjustToUniversal ? universal : universal.ToLocalTime();
}

} // namespace

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : DateTime(year, month, day, 0, 0, 0, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind(kind) {
    // Every check precedes the tick arithmetic, because DaysFromCivil and DaysInMonth do not check
    // their input. The shorter constructors delegate here, so they get the same checks.
    if (!ValidDate(year, month, day))
        throw std::out_of_range("Year, Month, and Day parameters describe an un-representable DateTime.");
    if (!ValidTime(hour, minute, second))
        throw std::out_of_range("Hour, Minute, and Second parameters describe an un-representable DateTime.");
    if (millisecond < 0 || millisecond >= 1000)
        throw std::out_of_range("Millisecond must be between 0 and 999.");
    ticks = DateTicks(year, month, day) + TimeTicks(hour, minute, second) + millisecond * TicksPerMillisecond;
}

DateTime DateTime::FromTicks(std::int64_t ticks, DateTimeKind kind) {
    if (ticks < 0 || ticks > MaxTicks)
        throw std::out_of_range("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
    return DateTime(ticks, kind);
}

DateTime DateTime::UtcNow() {
    const auto sinceEpoch =
        std::chrono::duration_cast<TimeSpan>(std::chrono::system_clock::now().time_since_epoch());
    // Adding UnixEpochTicks moves the clock's 1970 origin to 0001-01-01; the sum needs no scaling
    // because TimeSpan counts ticks.
    return DateTime(ClampTicks(sinceEpoch.count() + UnixEpochTicks), DateTimeKind::Utc);
}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

DateTime DateTime::FromUnixTimeSeconds(std::int64_t seconds) {
    // The bounds are tested in seconds, before the multiplication, so a huge argument can't
    // overflow on its way to ticks.
    if (seconds < -UnixEpochSeconds || seconds > (MaxTicks / TicksPerSecond) - UnixEpochSeconds)
        throw std::out_of_range("Valid values are between -62135596800 and 253402300799, inclusive.");
    return DateTime(seconds * TicksPerSecond + UnixEpochTicks, DateTimeKind::Utc);
}

std::int64_t DateTime::ToUnixTimeSeconds() const {
    // Whole seconds are taken before the epoch is subtracted, which rounds times before 1970
    // downward: half a second before the epoch gives -1, not 0. The kind is not consulted, so a
    // Local value has to go through ToUniversalTime first to give a real Unix time.
    return FloorDiv(ticks, TicksPerSecond) - UnixEpochSeconds;
}

std::int64_t DateTime::ToUnixTimeMilliseconds() const {
    return FloorDiv(ticks, TicksPerMillisecond) - UnixEpochTicks / TicksPerMillisecond;
}

int DateTime::Year() const {
    // Year, Month and Day each redo the full calendar calculation. Code needing several of them
    // can call CivilFromDays once, as Format does.
    return CivilFromDays(ticks / TicksPerDay - UnixEpochDays).year;
}
int DateTime::Month() const {
    return CivilFromDays(ticks / TicksPerDay - UnixEpochDays).month;
}
int DateTime::Day() const {
    return CivilFromDays(ticks / TicksPerDay - UnixEpochDays).day;
}
int DateTime::Hour() const {
    return static_cast<int>(ticks / TicksPerHour % 24);
}
int DateTime::Minute() const {
    return static_cast<int>(ticks / TicksPerMinute % 60);
}
int DateTime::Second() const {
    return static_cast<int>(ticks / TicksPerSecond % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(ticks / TicksPerMillisecond % 1000);
}
// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const {
    // Day 0 gives 1, which is Monday with Sunday as 0. For 1970-01-01, (719162 + 1) % 7 = 4, a
    // Thursday.
    return static_cast<int>((ticks / TicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
    const std::int64_t days = ticks / TicksPerDay - UnixEpochDays;
    const Civil c = CivilFromDays(days);
    // Both terms count from 1970, so their difference is the days since 1 January; adding one
    // makes that day 1 and 1 February day 32.
    return static_cast<int>(days - DaysFromCivil(c.year, 1, 1)) + 1;
}

DateTime DateTime::Date() const {
    return DateTime(ticks - ticks % TicksPerDay, kind);
}

// Unspecified is taken as local time here, while ToLocalTime takes it as UTC. Applying either
// method to an Unspecified value thus changes the clock by the zone offset, unless that is zero.
DateTime DateTime::ToUniversalTime() const {
    if (kind == DateTimeKind::Utc)
        return *this;
    const std::int64_t offset = LocalOffsetForLocal(ticks) * TicksPerSecond;
    return DateTime(ClampTicks(ticks - offset), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (kind == DateTimeKind::Local)
        return *this;
    // The ticks are a UTC instant at this point, so one direct lookup is enough, without the
    // search ToUniversalTime needs.
    const std::int64_t offset =
        LocalOffsetAt(FloorDiv(ticks, TicksPerSecond) - UnixEpochSeconds) * TicksPerSecond;
    return DateTime(ClampTicks(ticks + offset), DateTimeKind::Local);
}

DateTime DateTime::Add(TimeSpan span) const {
    const std::int64_t value = span.count();
    // A positive span is compared with the room left below MaxTicks, so the sum is formed only
    // once it is known to fit. With 5 ticks and a span of -6, 5 < 6 holds and the call throws.
    if ((value > 0 && ticks > MaxTicks - value) || (value < 0 && ticks < -value))
        throw std::out_of_range("The added or subtracted value results in an un-representable DateTime.");
    return DateTime(ticks + value, kind);
}

DateTime DateTime::AddMilliseconds(double value) const {
    return AddScaled(*this, value, static_cast<double>(TicksPerMillisecond));
}
DateTime DateTime::AddSeconds(double value) const {
    return AddScaled(*this, value, static_cast<double>(TicksPerSecond));
}
DateTime DateTime::AddMinutes(double value) const {
    return AddScaled(*this, value, static_cast<double>(TicksPerMinute));
}
DateTime DateTime::AddHours(double value) const {
    return AddScaled(*this, value, static_cast<double>(TicksPerHour));
}
// A day is a fixed 24 hours of ticks, and fractions count: 1.5 adds 36 hours. The kind is kept and
// no zone rule is applied, so the clock reading moves by exactly that amount even across a
// daylight saving change.
DateTime DateTime::AddDays(double value) const {
    return AddScaled(*this, value, static_cast<double>(TicksPerDay));
}

std::string DateTime::Format(std::string_view pattern) const {
    // An empty pattern becomes "G", which the next step then expands like any other single
    // character.
    if (pattern.empty())
        pattern = "G";
    if (pattern.size() == 1)
        pattern = ExpandStandard(pattern[0]);
    std::vector<Token> tokens;
    if (!Tokenize(pattern, tokens))
        throw std::invalid_argument("Cannot find a matching quote character for the character '\"'.");

    const Civil civil = CivilFromDays(ticks / TicksPerDay - UnixEpochDays);
    const int hour = Hour();
    const std::int64_t fraction = ticks % TicksPerSecond;
    std::string out;
    for (const Token& t : tokens) {
        switch (t.letter) {
        case 0:
            out += t.literal;
            break;
        case 'd':
            if (t.count <= 2)
                out += Padded(civil.day, t.count);
            else
                out += t.count == 3 ? DayAbbreviations[DayOfWeek()] : DayNames[DayOfWeek()];
            break;
        case 'M':
            if (t.count <= 2)
                out += Padded(civil.month, t.count);
            else
                out += t.count == 3 ? MonthAbbreviations[civil.month - 1] : MonthNames[civil.month - 1];
            break;
        case 'y':
            // One or two letters write the year within its century, so 2005 gives "5" or "05".
            // Longer runs write the whole year, padded with zeros to the length of the run.
            if (t.count <= 2)
                out += Padded(civil.year % 100, t.count);
            else
                out += Padded(civil.year, t.count);
            break;
        case 'h':
            // The twelve-hour clock has no 0: hours 0 and 12 both show as 12, and 13 shows as 1.
            out += Padded(hour % 12 == 0 ? 12 : hour % 12, t.count >= 2 ? 2 : 1);
            break;
        case 'H':
            out += Padded(hour, t.count >= 2 ? 2 : 1);
            break;
        case 'm':
            out += Padded(Minute(), t.count >= 2 ? 2 : 1);
            break;
        case 's':
            out += Padded(Second(), t.count >= 2 ? 2 : 1);
            break;
        case 'f':
        case 'F': {
            // Seven digits reach a single tick, so longer runs are cut to seven. Dropped digits
            // are truncated, not rounded: a fraction of 1,239,999 ticks with "fff" is divided by
            // 10,000 and gives "123".
            const int digits = t.count > 7 ? 7 : t.count;
            std::int64_t divisor = 1;
            for (int i = digits; i < 7; ++i)
                divisor *= 10;
            std::string text = Padded(fraction / divisor, digits);
            if (t.letter == 'F') {
                while (!text.empty() && text.back() == '0')
                    text.pop_back();
                // An empty fraction takes its separator with it.
                if (text.empty() && !out.empty() && out.back() == '.')
                    out.pop_back();
            }
            out += text;
            break;
        }
        case 't':
            out += t.count == 1 ? (hour < 12 ? "A" : "P") : (hour < 12 ? "AM" : "PM");
            break;
        case 'g':
            out += "A.D.";
            break;
        case 'K':
            // An Unspecified value writes nothing for "K", whereas "z" below writes the process
            // zone's offset for it.
            if (kind == DateTimeKind::Utc)
                out += "Z";
            else if (kind == DateTimeKind::Local)
                out += FormatOffset(OffsetTicksFor(*this), 3);
            break;
        case 'z':
            out += FormatOffset(OffsetTicksFor(*this), t.count > 3 ? 3 : t.count);
            break;
        default:
            break;
        }
    }
    return out;
}

// Failures of text or pattern come back as an empty optional. An empty pattern is one of them,
// although Format accepts it.
std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view pattern,
                                             DateTimeKind kind) {
    if (pattern.size() == 1)
        pattern = ExpandStandard(pattern[0]);
    std::vector<Token> tokens;
    if (pattern.empty() || !Tokenize(pattern, tokens))
        return std::nullopt;

    // Fields the pattern doesn't mention keep these defaults, so a pattern with only a time yields
    // that time on 0001-01-01.
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::int64_t fractionTicks = 0;
    int dayOfWeek = -1;
    int designator = -1; // 0 AM, 1 PM
    bool twelveHour = false;
    std::optional<std::int64_t> offset;
    std::size_t pos = 0;

    bool fractionLeftOut = false;
    for (std::size_t index = 0; index < tokens.size(); ++index) {
        const Token& t = tokens[index];
        bool ok = true;
        switch (t.letter) {
        case 0:
            ok = text.substr(pos, t.literal.size()) == t.literal;
            // Calling back() is sound because an empty literal always matches, so a failed match
            // means the literal has at least one character.
            if (!ok && t.literal.back() == '.' && index + 1 < tokens.size() &&
                tokens[index + 1].letter == 'F') {
                // Format leaves out an empty "F" fraction with its separator, so reading
                // takes the text without both, as the platform's parser does.
                const std::size_t shorter = t.literal.size() - 1;
                ok = text.substr(pos, shorter) == std::string_view(t.literal).substr(0, shorter);
                // Tells the "F" token, already known to come next, to read nothing. With "ss.FFF"
                // and the text "45", the "." is passed over and the fraction stays 0.
                fractionLeftOut = ok;
                pos += ok ? shorter : 0;
                break;
            }
            pos += ok ? t.literal.size() : 0;
            break;
        case 'd':
            if (t.count <= 2)
                ok = ReadDigits(text, pos, t.count, 2, day);
            else
                ok = (dayOfWeek = ReadName(text, pos, t.count == 3 ? DayAbbreviations : DayNames, 7)) >= 0;
            break;
        case 'M':
            if (t.count <= 2)
                ok = ReadDigits(text, pos, t.count, 2, month);
            else
                ok =
                    (month = ReadName(text, pos, t.count == 3 ? MonthAbbreviations : MonthNames, 12) + 1) > 0;
            break;
        case 'y':
            if (t.count <= 2) {
                ok = ReadDigits(text, pos, t.count, 2, year);
                // Years 00 to 49 become 2000 to 2049, and 50 to 99 become 1950 to 1999.
                year += year <= 49 ? 2000 : 1900; // the invariant culture's two-digit year window
            } else {
                // Exactly as many digits as letters are required, so "yyyyy" needs "02024", which
                // is also what Format writes for it.
                ok = ReadDigits(text, pos, t.count, t.count, year);
            }
            break;
        case 'h':
            twelveHour = true;
            ok = ReadDigits(text, pos, t.count >= 2 ? 2 : 1, 2, hour);
            break;
        case 'H':
            ok = ReadDigits(text, pos, t.count >= 2 ? 2 : 1, 2, hour);
            break;
        case 'm':
            ok = ReadDigits(text, pos, t.count >= 2 ? 2 : 1, 2, minute);
            break;
        case 's':
            ok = ReadDigits(text, pos, t.count >= 2 ? 2 : 1, 2, second);
            break;
        case 'f':
        case 'F': {
            if (std::exchange(fractionLeftOut, false))
                break;
            const int digits = t.count > 7 ? 7 : t.count;
            const std::size_t start = pos;
            int value = 0;
            ok = ReadDigits(text, pos, t.letter == 'f' ? digits : 0, digits, value);
            if (ok) {
                std::int64_t scaled = value;
                // Scales by the digits actually read, not by the pattern length: ".5" read with
                // "FFF" becomes 5,000,000 ticks, half a second.
                for (auto i = static_cast<int>(pos - start); i < 7; ++i)
                    scaled *= 10;
                fractionTicks = scaled;
            }
            break;
        }
        case 't':
            if (t.count == 1) {
                ok = pos < text.size() && (AsciiLower(text[pos]) == 'a' || AsciiLower(text[pos]) == 'p');
                if (ok)
                    designator = AsciiLower(text[pos++]) == 'p' ? 1 : 0;
            } else if (StartsWithIgnoreCase(text, pos, "AM") || StartsWithIgnoreCase(text, pos, "PM")) {
                designator = AsciiLower(text[pos]) == 'p' ? 1 : 0;
                pos += 2;
            } else {
                ok = false;
            }
            break;
        case 'g':
            if (StartsWithIgnoreCase(text, pos, "A.D."))
                pos += 4;
            else if (StartsWithIgnoreCase(text, pos, "AD"))
                pos += 2;
            else
                ok = false;
            break;
        case 'K': {
            // Optional: a value without a zone has none.
            std::int64_t value = 0;
            // ReadZone may move its position before it fails, so it works on a copy. Text that
            // isn't a zone is then left for the next token or for the check that all text was
            // used.
            std::size_t probe = pos;
            if (ReadZone(text, probe, value)) {
                offset = value;
                pos = probe;
            }
            break;
        }
        case 'z': {
            std::int64_t value = 0;
            ok = ReadZone(text, pos, value);
            if (ok)
                offset = value;
            break;
        }
        default:
            ok = false;
            break;
        }
        if (!ok)
            return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    if (twelveHour && (hour < 1 || hour > 12))
        return std::nullopt;
    // The modulo turns 12 into 0 before the PM half is added, so 12 AM gives 0, 12 PM gives 12 and
    // 1 PM gives 13. This waits until all tokens are read because the designator may come before
    // the hour.
    if (twelveHour && designator >= 0)
        hour = hour % 12 + (designator == 1 ? 12 : 0);
    if (!ValidDate(year, month, day) || !ValidTime(hour, minute, second))
        return std::nullopt;
    const std::int64_t clock = DateTicks(year, month, day) + TimeTicks(hour, minute, second) + fractionTicks;
    // The weekday is compared with the date as written, before any offset is applied, since the
    // offset may move the instant to another day.
    if (dayOfWeek >= 0 && DateTime(clock, kind).DayOfWeek() != dayOfWeek)
        return std::nullopt;
    // When the text carried an offset, the result is Local and the kind argument has no effect,
    // even for "Z".
    return FromZoned(clock, offset, kind, false);
}

// Takes yyyy-MM-dd, optionally followed by a time of at least hours and minutes, and an optional
// zone, which may also follow the date directly. Without a zone the result is Unspecified even if
// adjustToUniversal is set, because there is nothing to convert from.
std::optional<DateTime> DateTime::ParseIso8601(std::string_view text, bool adjustToUniversal) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);

    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::int64_t fractionTicks = 0;
    auto expect = [&](char c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    };
    if (!ReadDigits(text, pos, 4, 4, year) || !expect('-') || !ReadDigits(text, pos, 2, 2, month) ||
        !expect('-') || !ReadDigits(text, pos, 2, 2, day))
        return std::nullopt;
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == 't' || text[pos] == ' ')) {
        ++pos;
        if (!ReadDigits(text, pos, 2, 2, hour) || !expect(':') || !ReadDigits(text, pos, 2, 2, minute))
            return std::nullopt;
        if (expect(':')) {
            if (!ReadDigits(text, pos, 2, 2, second))
                return std::nullopt;
            if (expect('.') || expect(',')) {
                const std::size_t start = pos;
                std::int64_t scale = TicksPerSecond;
                while (pos < text.size() && IsDigit(text[pos])) {
                    // After seven digits scale is 1, and further digits are consumed but ignored,
                    // so longer fractions are truncated to a tick. ".123" adds 1,000,000, 200,000
                    // and 30,000 ticks.
                    if (scale > 1) {
                        scale /= 10;
                        fractionTicks += (text[pos] - '0') * scale;
                    }
                    ++pos;
                }
                // A separator must be followed by at least one digit, so "12:30:45." is rejected.
                if (pos == start)
                    return std::nullopt;
            }
        }
    }
    std::optional<std::int64_t> offset;
    if (pos < text.size()) {
        std::int64_t value = 0;
        if (!ReadZone(text, pos, value))
            return std::nullopt;
        offset = value;
    }
    if (pos != text.size() || !ValidDate(year, month, day) || !ValidTime(hour, minute, second))
        return std::nullopt;
    const std::int64_t clock = DateTicks(year, month, day) + TimeTicks(hour, minute, second) + fractionTicks;
    return FromZoned(clock, offset, DateTimeKind::Unspecified, adjustToUniversal);
}

} // namespace Corvane::Core
