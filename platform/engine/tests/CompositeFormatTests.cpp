/*
 * Pins down how values are written and how format strings are read. FormatValue is checked first,
 * one value and picture at a time; CompositeFormat then places such values into numbered items
 * among literal text. The last test covers the strings that must raise FormatError and the wording
 * of its message. The expected texts are exact, so any change in rounding, in exponents or in the
 * handling of signs shows up here.
 */
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/base/CompositeFormat.h"

namespace {

using Engine::CompositeFormat;
using Engine::FormatArgument;
using Engine::FormatError;
using Engine::FormatValue;

// One row of the table: an empty picture asks for the value's default text, and name appears only
// in the failure message.
struct ValueCase {
    const char* name;
    FormatArgument argument;
    const char* picture;
    const char* written;
};

TEST(CompositeFormatTest, WritesEachKindOfValueWithAndWithoutAPicture) {
    // A named std::string, so that the table has a string object as well as a literal among its
    // text values.
    const std::string numberText = "12.345";
    // Fractions are rounded twice: to 7 significant digits for a float or 15 for a double, then to
    // the picture's decimals with halves away from zero. So 2.675f, stored slightly below 2.675,
    // first reads as 2.675 and then gives 2.68. Integers keep all their digits, as the smallest
    // int64 shows with "0.##". Zeros in a picture are minimum digits and the sign is not counted
    // among them: -5 with "000" is -005. A result that rounds to zero has no minus sign.
    const std::vector<ValueCase> cases = {
        {"int", 42, "", "42"},
        {"negative int", -7, "", "-7"},
        {"smallest int64", std::numeric_limits<std::int64_t>::min(), "", "-9223372036854775808"},
        {"largest uint64", std::numeric_limits<std::uint64_t>::max(), "", "18446744073709551615"},
        {"int padded", 5, "00", "05"},
        {"int wider than its picture", 123, "00", "123"},
        {"negative int padded", -5, "000", "-005"},
        {"zero padded", 0, "00", "00"},
        {"smallest int64 padded", std::numeric_limits<std::int64_t>::min(), "0.##", "-9223372036854775808"},
        {"int with decimals", 7, "0.##", "7"},
        {"int with required decimals", 7, "0.00", "7.00"},
        {"float shortest", 1.234f, "", "1.234"},
        {"float tenth", 0.1f, "", "0.1"},
        {"double tenth", 0.1, "", "0.1"},
        {"whole float", 12.0f, "", "12"},
        {"float zero", 0.0f, "", "0"},
        {"negative float zero", -0.0f, "", "0"},
        {"float at its precision", 1e7f, "", "1E+07"},
        {"float below it", 1e6f, "", "1000000"},
        {"double past its precision", 1e20, "", "1E+20"},
        {"small double", 0.0001, "", "0.0001"},
        {"smaller double", 0.00001, "", "1E-05"},
        {"negative small double", -1.5e-7, "", "-1.5E-07"},
        {"two decimals", 1.234f, "0.##", "1.23"},
        {"rounds up", 3.456f, "0.##", "3.46"},
        {"trailing zeros dropped", 2.0f, "0.##", "2"},
        {"one decimal kept", 0.5f, "0.##", "0.5"},
        {"half away from zero", 0.125, "0.##", "0.13"},
        {"negative half away from zero", -0.125, "0.##", "-0.13"},
        {"carry into the integer", 9.999, "0.##", "10"},
        {"carry from the first digit", 0.996, "0.##", "1"},
        {"tiny rounds to zero", 0.004, "0.##", "0"},
        {"tiny negative loses its sign", -0.004, "0.##", "0"},
        {"just rounds to a hundredth", 0.005, "0.##", "0.01"},
        {"float read to 7 digits", 2.675f, "0.##", "2.68"},
        {"double read to 15 digits first", 1.0049999999999999, "0.##", "1.01"},
        {"large double", 12345678.9, "0.##", "12345678.9"},
        {"very large double", 1e20, "0.##", "100000000000000000000"},
        {"optional integer digit", 0.5, "#.##", ".5"},
        {"required decimals", 1.5, "0.00", "1.50"},
        {"mixed decimals", 1.5, "0.0#", "1.5"},
        {"float padded", 3.6f, "00", "04"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), "0.##", "NaN"},
        {"infinity", std::numeric_limits<float>::infinity(), "", "Infinity"},
        {"negative infinity", -std::numeric_limits<double>::infinity(), "", "-Infinity"},
        {"text", "room", "", "room"},
        {"text ignores a picture", numberText, "0.##", "12.345"},
        {"true", true, "", "True"},
        {"false", false, "00", "False"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatValue(c.argument, c.picture), c.written) << c.name;
}

TEST(CompositeFormatTest, FillsItemsByIndexAndKeepsEscapedBraces) {
    EXPECT_EQ(CompositeFormat("Current time: {0:0.##}\n", {12.3456f}), "Current time: 12.35\n");
    // Each item has its own picture and rounds separately: 3.456 becomes 3.46, while 2.0 loses its
    // decimals and the point.
    EXPECT_EQ(CompositeFormat("{0:0.##}  [avg / min / max = {1:0.##} / {2:0.##} / {3:0.##}]",
                              {1.234f, 2.0f, 0.5f, 3.456f}),
              "1.23  [avg / min / max = 2 / 0.5 / 3.46]");
    EXPECT_EQ(CompositeFormat("{0:00}:{1:00}:{2:00}", {1, 2, 3}), "01:02:03");
    EXPECT_EQ(CompositeFormat("{1}{0}{1}", {"a", "b"}), "bab");
    // Reads from left to right: "{{" gives a brace, "{0}" gives 7 and "}}" closes it, so three
    // braces in a row are not ambiguous here.
    EXPECT_EQ(CompositeFormat("{{{0}}} {{}}", {7}), "{7} {}");
    EXPECT_EQ(CompositeFormat("no items", {}), "no items");
    // An argument that no item uses is accepted, unlike an item without an argument.
    EXPECT_EQ(CompositeFormat("", {1}), "");
    EXPECT_EQ(CompositeFormat("ünïcode {0} ✓", {"日本"}), "ünïcode 日本 ✓");
}

TEST(CompositeFormatTest, RefusesWhatItCannotRead) {
    // Each string is formatted with one argument, so index 0 is the only valid one and "{1}" is
    // already out of range.
    const char* refused[] = {
        "{1}",      // past the arguments
        "{0",       // not closed
        "a } b",    // lone closing brace
        "{}",       // no index
        "{x}",      // not an index
        "{-1}",     // negative index
        "{0,5}",    // alignment
        "{0:}",     // empty picture
        "{0:02}",   // another digit in the picture
        "{0:X}",    // a standard format
        "{0:0.#.#}" // two points
    };
    for (const char* format : refused)
        EXPECT_THROW((void)CompositeFormat(format, {1}), FormatError) << format;
    try {
        (void)CompositeFormat("{0:0,0}", {1});
        // Reached only when nothing was thrown; without it a format that is accepted would pass
        // unnoticed.
        FAIL();
    } catch (const FormatError& e) {
        // The message quotes the picture alone, not the whole item or format string.
        EXPECT_STREQ(e.what(), "Format picture \"0,0\" is not supported.");
    }
}

} // namespace
