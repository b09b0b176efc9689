/*
 * Expands format strings with numbered items such as "{0}" or "{1:0.00}" into text.
 * CompositeFormat scans the string, copies literal text and hands each item's argument and picture
 * to FormatValue. With a picture, a number becomes a Decimal, a string of digits with an exponent,
 * which Layout rounds and pads as the picture asks. Without one, integers are printed plainly and
 * reals take their shortest round-trip form through General. Malformed items, missing arguments
 * and unsupported pictures throw FormatError.
 */
#include "platform/engine/base/CompositeFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

namespace Engine {

namespace {

// A number as its decimal digits: 0.d1d2d3... x 10^exponent, without
// trailing zeros (no digits for zero).
struct Decimal {
    // 1250 is held as "125" with exponent 4, and 0.05 as "5" with exponent -1.
    std::string digits;
    int exponent = 0;
    bool negative = false;
};

// The digits sit after an implied leading point, so dropping zeros at the end leaves the exponent
// right; only a value with no digits left has it reset.
void StripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

template <typename U> Decimal FromUnsigned(U magnitude, bool negative) {
    Decimal d;
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    d.digits.assign(buffer, result.ptr);
    // Taken before the zeros are stripped: 1200 has four digits, so it becomes "12" with exponent
    // 4.
    d.exponent = static_cast<int>(d.digits.size());
    d.negative = negative;
    if (d.digits == "0")
        d.digits.clear();
    StripTrailingZeros(d);
    return d;
}

Decimal FromSigned(std::int64_t v) {
    // The magnitude of the smallest value does not fit its own type.
    const auto magnitude = v < 0 ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
    return FromUnsigned(magnitude, v < 0);
}

// Reads "d.ddde[+-]x" (what to_chars writes in scientific form).
Decimal FromScientific(std::string_view text, bool negative) {
    Decimal d;
    d.negative = negative;
    const auto e = text.find('e');
    for (char ch : text.substr(0, e))
        if (ch != '.')
            d.digits += ch;
    int exponent = 0;
    const auto exponentText = text.substr(e + 1);
    // from_chars accepts a minus sign but not a plus, so the plus is stepped over.
    std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
                    exponentText.data() + exponentText.size(), exponent);
    // Scientific form has one digit before the point and Decimal has none, hence the extra one:
    // "1.25e+03" gives "125" with exponent 4.
    d.exponent = exponent + 1;
    StripTrailingZeros(d);
    return d;
}

// significant == 0: the shortest digits that read back as the same value.
Decimal FromReal(const FormatArgument::Real& real, int significant) {
    const double magnitude = std::fabs(real.value);
    // Negative zero ends here too and loses its sign.
    if (magnitude == 0)
        return {};
    char buffer[64];
    std::to_chars_result result;
    // The digits must come from the float itself: 0.1f gives "1" this way, while its value widened
    // to double would give 0.10000000149011612.
    if (real.single) {
        const auto f = static_cast<float>(magnitude);
        // The precision argument counts digits after the first one, so seven significant digits
        // ask for six.
        result = significant > 0
                     ? std::to_chars(buffer, buffer + sizeof buffer, f, std::chars_format::scientific,
                                     significant - 1)
                     : std::to_chars(buffer, buffer + sizeof buffer, f, std::chars_format::scientific);
    } else {
        result = significant > 0 ? std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                                 std::chars_format::scientific, significant - 1)
                                 : std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                                 std::chars_format::scientific);
    }
    return FromScientific(std::string_view(buffer, result.ptr), real.value < 0);
}

// Keeps at most `decimals` digits after the point, rounding half away from zero.
void RoundToDecimals(Decimal& d, int decimals) {
    // The number of leading digits that survive. For 0.1256 to two decimals it is 2; the next
    // digit, 5, rounds "12" up to "13".
    const int keep = d.exponent + decimals;
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    // The value is below a tenth of the last kept place, so it rounds to zero: 0.004 to one
    // decimal gives keep = -1.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            auto& digit = d.digits[static_cast<std::size_t>(i)];
            if (digit != '9') {
                ++digit;
                break;
            }
            digit = '0';
        }
        // The carry ran past the first digit. 9.96 to one decimal turns "99" into "00", then "100"
        // with exponent 2, which is 10. It also covers keep = 0, where 0.5 to no decimals becomes
        // 1.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    StripTrailingZeros(d);
}

// The picture "0.0#" reads as 1, 2 and 1. There is no upper limit on integer digits, so large
// numbers are not cut.
struct Picture {
    int minIntegerDigits = 0;
    int maxDecimals = 0;
    int minDecimals = 0;
};

Picture ReadPicture(std::string_view text) {
    const auto point = text.find('.');
    const auto integerPart = text.substr(0, point);
    const auto fractionPart = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto bad = [&] {
        return FormatError(fmt::format("Format picture \"{0}\" is not supported.", text));
    };
    // A second point lands in the fraction part and is rejected there; a picture without any 0 or
    // #, such as a lone point, fails the last test.
    if (integerPart.find_first_not_of("0#") != std::string_view::npos ||
        fractionPart.find_first_not_of("0#") != std::string_view::npos ||
        text.find_first_of("0#") == std::string_view::npos)
        throw bad();
    Picture picture;
    // Every place from the first 0 on is required, even one written as #: "#0#" needs two integer
    // digits.
    if (const auto firstZero = integerPart.find('0'); firstZero != std::string_view::npos)
        picture.minIntegerDigits = static_cast<int>(integerPart.size() - firstZero);
    picture.maxDecimals = static_cast<int>(fractionPart.size());
    // The fraction mirrors this: places up to the last 0 are required, so ".#0#" shows two or
    // three decimals.
    if (const auto lastZero = fractionPart.rfind('0'); lastZero != std::string_view::npos)
        picture.minDecimals = static_cast<int>(lastZero + 1);
    return picture;
}

std::string Layout(Decimal d, const Picture& picture) {
    RoundToDecimals(d, picture.maxDecimals);
    std::string integer;
    std::string fraction;
    // Counted after rounding, so a value that rounded away has no digits here and skips both
    // branches.
    const int count = static_cast<int>(d.digits.size());
    if (d.exponent > 0) {
        // 12.5 ("125", exponent 2) splits into "12" and "5"; 1250 ("125", exponent 4) uses up its
        // digits and gains one zero.
        integer = d.digits.substr(0, static_cast<std::size_t>(std::min(d.exponent, count)));
        integer.append(static_cast<std::size_t>(std::max(0, d.exponent - count)), '0');
        if (d.exponent < count)
            fraction = d.digits.substr(static_cast<std::size_t>(d.exponent));
    } else if (count > 0) {
        // Restores the zeros between the point and the first digit: 0.05 ("5", exponent -1) gives
        // "05".
        fraction.assign(static_cast<std::size_t>(-d.exponent), '0');
        fraction += d.digits;
    }
    // With no required integer digit nothing is added, so "#.##" writes 0.5 as ".5" and zero as an
    // empty string.
    if (static_cast<int>(integer.size()) < picture.minIntegerDigits)
        integer.insert(0, static_cast<std::size_t>(picture.minIntegerDigits) - integer.size(), '0');
    if (static_cast<int>(fraction.size()) < picture.minDecimals)
        fraction.append(static_cast<std::size_t>(picture.minDecimals) - fraction.size(), '0');
    std::string out;
    // A value that rounds to zero is written without its sign.
    if (d.negative && count > 0)
        out += '-';
    out += integer;
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    return out;
}

// Shortest round-trip digits, in fixed form unless the exponent is below -4
// or reaches the type's precision (7 for float, 15 for double).
std::string General(const FormatArgument::Real& real) {
    const Decimal d = FromReal(real, 0);
    if (d.digits.empty())
        return "0";
    const int scientificFrom = real.single ? 7 : 15;
    const int exponent = d.exponent - 1;
    // 1000 decimals is far more than a value in this range can have, so Layout rounds nothing.
    // 0.0001 stays fixed, while 0.00001 is written as "1E-05".
    if (exponent >= -4 && exponent < scientificFrom)
        return Layout(d, Picture{1, 1000, 0});
    std::string out = d.negative ? "-" : "";
    out += d.digits.front();
    if (d.digits.size() > 1) {
        out += '.';
        out.append(d.digits, 1);
    }
    out += fmt::format("E{0}{1:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out;
}

std::string NonFinite(double v) {
    if (std::isnan(v))
        return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

} // namespace

std::string FormatValue(const FormatArgument& argument, std::string_view pictureText) {
    const auto& value = argument.Get();
    // Text and booleans return before the picture is looked at, so a picture on them has no effect
    // and is not checked.
    if (const auto* text = std::get_if<std::string_view>(&value))
        return std::string(*text);
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? "True" : "False";
    const auto* real = std::get_if<FormatArgument::Real>(&value);
    if (real && !std::isfinite(real->value)) {
        // The picture is read only for its error, so a bad one throws for NaN and infinity as it
        // does for finite numbers.
        if (!pictureText.empty())
            (void)ReadPicture(pictureText);
        return NonFinite(real->value);
    }
    if (pictureText.empty()) {
        if (real)
            return General(*real);
        if (const auto* i = std::get_if<std::int64_t>(&value))
            return fmt::format("{0}", *i);
        return fmt::format("{0}", std::get<std::uint64_t>(value));
    }
    const Picture picture = ReadPicture(pictureText);
    Decimal d;
    if (real)
        d = FromReal(*real, real->single ? 7 : 15);
    else if (const auto* i = std::get_if<std::int64_t>(&value))
        d = FromSigned(*i);
    else
        d = FromUnsigned(std::get<std::uint64_t>(value), false);
    return Layout(std::move(d), picture);
}

std::string CompositeFormat(std::string_view format, std::span<const FormatArgument> arguments) {
    std::string out;
    out.reserve(format.size() + 16 * arguments.size());
    std::size_t i = 0;
    while (i < format.size()) {
        const char ch = format[i];
        // An item's own closing brace is consumed with the item, so one met here must be half of
        // an escaped pair.
        if (ch == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            throw FormatError(fmt::format("Format \"{0}\": a lone '}}' at {1}.", format, i));
        }
        if (ch != '{') {
            out += ch;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // The first closing brace ends the item, so a picture cannot contain one.
        const auto close = format.find('}', i);
        if (close == std::string_view::npos)
            throw FormatError(fmt::format("Format \"{0}\": the item at {1} is not closed.", format, i));
        const auto item = format.substr(i + 1, close - i - 1);
        const auto colon = item.find(':');
        const auto indexText = item.substr(0, colon);
        std::size_t index = 0;
        const auto parsed = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // from_chars stops at the first character that is not a digit, so the end check rejects
        // items such as "{0,5}"; an index too large for size_t fails through ec.
        if (indexText.empty() || parsed.ec != std::errc() ||
            parsed.ptr != indexText.data() + indexText.size())
            throw FormatError(
                fmt::format("Format \"{0}\": item \"{{{1}}}\" is not supported.", format, item));
        if (index >= arguments.size())
            throw FormatError(fmt::format("Format \"{0}\": item {1} has no argument ({2} given).", format,
                                          index, arguments.size()));
        const auto picture = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
        // FormatValue takes an empty picture to mean none, so "{0:}" has to be refused here.
        if (colon != std::string_view::npos && picture.empty())
            throw FormatError(
                fmt::format("Format \"{0}\": item \"{{{1}}}\" is not supported.", format, item));
        // The result is appended without being scanned again, so braces inside an argument's text
        // come out unchanged.
        out += FormatValue(arguments[index], picture);
        i = close + 1;
    }
    return out;
}

} // namespace Engine
