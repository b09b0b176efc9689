/*
 * Pins down how UTF-8 text is measured, cut, converted and trimmed, including text that is not
 * valid UTF-8. One table of strings with known lengths feeds the counting, truncation and UTF-16
 * round-trip tests, so a new row there is checked in all three. The rule behind most expectations
 * is that each byte that cannot be decoded counts as one code point and one UTF-16 unit, and
 * becomes one U+FFFD when converted. The random test then checks that the functions agree with
 * each other on arbitrary bytes.
 */
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/base/Utf8.h"

namespace {

namespace Utf8 = Engine::Utf8;

// Takes ints so that bytes from 0x80 up need no cast at the call, and keeps zero bytes, at which a
// string built from a plain literal would end.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

// A text with its expected lengths. For invalid text the lengths count each undecodable byte as
// one, so a lead byte with its tail missing gives as many units as it has bytes.
struct LengthCase {
    const char* name;
    std::string text;
    std::size_t utf16;
    std::size_t codePoints;
    bool valid;
};

// The table is a function static, built on the first call, so the reference returned stays good
// for every test that loops over it.
const std::vector<LengthCase>& LengthCases() {
    static const std::vector<LengthCase> cases = {
        {"empty", "", 0, 0, true},
        {"ascii", "hello", 5, 5, true},
        {"latin", "café", 4, 4, true},
        {"japanese", "日本語", 3, 3, true},
        {"japanese with kana", "こんにちは世界", 7, 7, true},
        {"emoji", "😀", 2, 1, true},
        {"ascii emoji ascii", "a😀b", 4, 3, true},
        {"emoji with skin tone", "👍🏽", 4, 2, true},
        {"flag", "🇯🇵", 4, 2, true},
        {"combining accent", "e\xCC\x81", 2, 2, true},
        {"largest code point", "\xF4\x8F\xBF\xBF", 2, 1, true},
        {"lone continuation byte", "a\x80z", 3, 3, false},
        {"invalid lead byte", "\xFF", 1, 1, false},
        {"truncated sequence", "a\xE3\x81", 3, 3, false},
        {"overlong slash", "\xC0\xAF", 2, 2, false},
        {"encoded surrogate", "\xED\xA0\x80", 3, 3, false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 4, 4, false},
        {"emoji cut short", "\xF0\x9F\x98", 3, 3, false},
        {"nul inside", std::string("a\0b", 3), 3, 3, true},
    };
    return cases;
}

TEST(Utf8Length, CountsUtf16UnitsAndCodePoints) {
    for (const auto& c : LengthCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8::LengthUtf16(c.text), c.utf16);
        EXPECT_EQ(Utf8::LengthCodePoints(c.text), c.codePoints);
        EXPECT_EQ(Utf8::IsValid(c.text), c.valid);
        // The converter must yield exactly as many units as the counter predicts, for invalid text
        // as well.
        EXPECT_EQ(Utf8::ToUtf16(c.text).size(), c.utf16);
    }
}

// The limit n is in the unit of the function under test: UTF-16 units in one test, code points in
// the other.
struct CutCase {
    std::string text;
    std::size_t n;
    std::string expected;
};

TEST(Utf8Truncate, Utf16NeverSplitsASurrogatePair) {
    const std::vector<CutCase> cases = {
        {"hello", 3, "hel"},
        {"hello", 5, "hello"},
        {"hello", 99, "hello"},
        {"hello", 0, ""},
        {"", 3, ""},
        {"日本語", 2, "日本"},
        {"a😀b", 1, "a"},
        {"a😀b", 2, "a"}, // the pair would be split
        {"a😀b", 3, "a😀"},
        {"😀😀", 3, "😀"},
        {"😀😀", 1, ""},
        {"👍🏽", 2, "👍"},
        {"a\xE3\x81", 2, "a\xE3"}, // invalid bytes go one at a time
        {"\xF0\x9F\x98", 1, "\xF0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.n));
        EXPECT_EQ(Utf8::TruncateUtf16(c.text, c.n), c.expected);
        // The prefix functions return the byte length of the same cut: "a😀b" at 3 units gives 1 +
        // 4 = 5 bytes.
        EXPECT_EQ(Utf8::PrefixBytesUtf16(c.text, c.n), c.expected.size());
    }
}

TEST(Utf8Truncate, CodePoints) {
    // The limit counts code points, not visible characters, so a skin tone or a combining accent
    // can be cut from its base. The literal with \xFE is split because the hex escape would
    // otherwise take the "a" as another digit.
    const std::vector<CutCase> cases = {
        {"hello", 2, "he"},
        {"日本語", 1, "日"},
        {"a😀b", 2, "a😀"},
        {"👍🏽", 1, "👍"},
        {"a😀b", 10, "a😀b"},
        {"日本語", 0, ""},
        {"\xFF\xFE"
         "a",
         1, "\xFF"},
        {"e\xCC\x81", 1, "e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.n));
        EXPECT_EQ(Utf8::TruncateCodePoints(c.text, c.n), c.expected);
        EXPECT_EQ(Utf8::PrefixBytesCodePoints(c.text, c.n), c.expected.size());
    }
}

TEST(Utf8Truncate, EveryLimitGivesTheLongestWholePrefix) {
    for (const auto& c : LengthCases()) {
        SCOPED_TRACE(c.name);
        // Runs one past the full length, to cover both the exact fit and a limit with room to
        // spare.
        for (std::size_t n = 0; n <= c.utf16 + 1; ++n) {
            std::string cut = Utf8::TruncateUtf16(c.text, n);
            // The cut must be the unchanged start of the text, which also makes cut.size() a
            // correct offset into it below.
            ASSERT_EQ(c.text.compare(0, cut.size(), cut), 0);
            EXPECT_LE(Utf8::LengthUtf16(cut), n);
            // A valid text stays valid: no code point was cut in half.
            if (c.valid) {
                EXPECT_TRUE(Utf8::IsValid(cut));
            }
            // One more code point would pass the limit.
            if (cut.size() < c.text.size()) {
                std::size_t len = 0;
                // Decode is used here for the byte length of the next code point. For "😀" at n = 1
                // the cut is empty and the length is 4; adding those bytes gives 2 units, over the
                // limit, so stopping was right.
                Utf8::Decode(c.text, cut.size(), len);
                EXPECT_GT(Utf8::LengthUtf16(c.text.substr(0, cut.size() + len)), n);
            }
        }
    }
}

TEST(Utf8Truncate, ThirtyUnitTitleOfJapaneseAndEmoji) {
    std::string title;
    for (int i = 0; i < 14; ++i)
        title += "旅";
    title += "😀😀😀";        // units 15..20
    title += "0123456789"; // units 21..30
    title += "x";          // unit 31
    // 14 + 6 + 10 + 1 = 31 units, so a limit of 30 drops just the final one-byte "x".
    ASSERT_EQ(Utf8::LengthUtf16(title), 31u);
    std::string shown = Utf8::TruncateUtf16(title, 30);
    EXPECT_EQ(Utf8::LengthUtf16(shown), 30u);
    EXPECT_EQ(shown, title.substr(0, title.size() - 1));
    // A cut landing inside the emoji pair keeps the cut before it.
    EXPECT_EQ(Utf8::LengthUtf16(Utf8::TruncateUtf16(title, 15)), 14u);
}

TEST(Utf8RemoveLast, DropsOneWholeCodePoint) {
    // In the last case the extra \x82 follows a complete three-byte character, so it goes alone;
    // stepping back over every continuation byte would delete the character too.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"a", ""},
        {"abc", "ab"},
        {"日本", "日"},
        {"a😀", "a"},
        {"👍🏽", "👍"},
        {"e\xCC\x81", "e"},
        {"a\x80", "a"},
        {"😀\xF0\x9F", "😀\xF0"}, // a truncated tail goes byte by byte
        {"\xE3\x81\x82\x82", "\xE3\x81\x82"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Utf8::RemoveLastCodePoint(text), expected);
    }
}

TEST(Utf16LE, EncodesLittleEndianWithSurrogatePairs) {
    EXPECT_EQ(Utf8::ToUtf16LE(""), "");
    EXPECT_EQ(Utf8::ToUtf16LE(" {"), Bytes({0x20, 0x00, 0x7B, 0x00}));
    EXPECT_EQ(Utf8::ToUtf16LE("é"), Bytes({0xE9, 0x00}));
    EXPECT_EQ(Utf8::ToUtf16LE("日"), Bytes({0xE5, 0x65}));
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give the high surrogate D83D and
    // its lower ten, 0x200, the low one DE00, each stored low byte first.
    EXPECT_EQ(Utf8::ToUtf16LE("😀"), Bytes({0x3D, 0xD8, 0x00, 0xDE}));
    // The invalid byte is written as U+FFFD, not dropped.
    EXPECT_EQ(Utf8::ToUtf16LE("a\xFF"), Bytes({0x61, 0x00, 0xFD, 0xFF}));
}

TEST(Utf16LE, RoundTripsValidText) {
    for (const auto& c : LengthCases()) {
        // Invalid bytes turn into U+FFFD on the way out, so such text cannot come back unchanged.
        if (!c.valid)
            continue;
        SCOPED_TRACE(c.name);
        std::string bytes = Utf8::ToUtf16LE(c.text);
        EXPECT_EQ(bytes.size(), 2 * c.utf16);
        EXPECT_EQ(Utf8::FromUtf16LE(bytes), c.text);
    }
}

TEST(Utf16LE, DecodingReplacesInvalidUnits) {
    const std::string fffd = "\xEF\xBF\xBD";
    // Each bad unit costs one replacement and takes nothing with it: the letter after a lone high
    // surrogate survives, and a reversed pair gives two replacements.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {Bytes({0x3D, 0xD8, 0x41, 0x00}), fffd + "A"},  // high surrogate then a letter
        {Bytes({0x00, 0xDE}), fffd},                    // lone low surrogate
        {Bytes({0x00, 0xDE, 0x3D, 0xD8}), fffd + fffd}, // pair in the wrong order
        {Bytes({0x3D, 0xD8}), fffd},                    // high surrogate at the end
        {Bytes({0x41, 0x00, 0x42}), "A" + fffd},        // odd trailing byte
        {Bytes({0x41}), fffd},
        {Bytes({0x00, 0x00}), std::string(1, '\0')},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(Utf8::FromUtf16LE(bytes), expected);
    }
}

TEST(Utf8, RandomBytesAreHandledConsistently) {
    // The fixed seed makes a failing string come up again on the next run.
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 24);
    for (int i = 0; i < 2000; ++i) {
        std::string s;
        for (int n = length(rng); n > 0; --n)
            s.push_back(static_cast<char>(byte(rng)));
        // One invalid byte becomes one U+FFFD, which is one code point and one UTF-16 unit. Both
        // lengths therefore stay equal, although the text may grow from one byte to three at each
        // replacement.
        std::string clean = Utf8::ReplaceInvalid(s);
        ASSERT_TRUE(Utf8::IsValid(clean));
        EXPECT_EQ(Utf8::LengthCodePoints(clean), Utf8::LengthCodePoints(s));
        EXPECT_EQ(Utf8::LengthUtf16(clean), Utf8::LengthUtf16(s));
        EXPECT_EQ(Utf8::FromUtf16LE(Utf8::ToUtf16LE(s)), clean);
        EXPECT_LE(Utf8::LengthCodePoints(s), s.size());
        std::string shorter = Utf8::RemoveLastCodePoint(s);
        // Empty text has no code point to lose, so the count cannot drop by one.
        if (!s.empty()) {
            EXPECT_EQ(Utf8::LengthCodePoints(shorter) + 1, Utf8::LengthCodePoints(s));
        }
        // Random UTF-16 units decode to valid UTF-8 too.
        EXPECT_TRUE(Utf8::IsValid(Utf8::FromUtf16LE(s)));
    }
}

TEST(Utf8, EncodeRejectsNonCharacters) {
    EXPECT_EQ(Utf8::Encode(U'A'), "A");
    EXPECT_EQ(Utf8::Encode(U'\u00E9'), "é");
    EXPECT_EQ(Utf8::Encode(U'\U0001F600'), "😀");
    // A surrogate, or a value past U+10FFFF, encodes as U+FFFD, so the output is valid UTF-8 even
    // for these.
    EXPECT_EQ(Utf8::Encode(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf8::Encode(0x110000), "\xEF\xBF\xBD");
}

TEST(Utf8Ascii, CaseHelpersTouchOnlyAscii) {
    EXPECT_EQ(Utf8::ToLowerAscii("Content-TYPE é É"), "content-type é É");
    EXPECT_EQ(Utf8::ToUpperAscii("abc日本"), "ABC日本");
    EXPECT_TRUE(Utf8::EqualsIgnoreCase("Content-Type", "content-type"));
    // Non-ASCII letters are compared byte for byte, so accented capitals do not match their small
    // forms.
    EXPECT_FALSE(Utf8::EqualsIgnoreCase("É", "é"));
    EXPECT_FALSE(Utf8::EqualsIgnoreCase("abc", "abcd"));
    EXPECT_TRUE(Utf8::StartsWithIgnoreCase("HTTP/1.1 200", "http/"));
    // A text shorter than the prefix or suffix does not match, even when all of it agrees.
    EXPECT_FALSE(Utf8::StartsWithIgnoreCase("ht", "http"));
    EXPECT_TRUE(Utf8::StartsWithIgnoreCase("anything", ""));
    EXPECT_TRUE(Utf8::EndsWithIgnoreCase("photo.JPG", ".jpg"));
    EXPECT_FALSE(Utf8::EndsWithIgnoreCase("jpg", "a.jpg"));
}

TEST(Utf8Trim, AsciiAndUnicodeWhiteSpace) {
    EXPECT_EQ(Utf8::Trim("  a b \t\r\n"), "a b");
    EXPECT_EQ(Utf8::Trim(" \t "), "");
    EXPECT_EQ(Utf8::TrimStart("  x "), "x ");
    EXPECT_EQ(Utf8::TrimEnd("  x "), "  x");
    // Trim leaves non-ASCII bytes alone, even white space.
    EXPECT_EQ(Utf8::Trim("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");

    // Here the ideographic space U+3000 and the no-break space U+00A0 are removed too, mixed with
    // plain spaces.
    EXPECT_EQ(Utf8::TrimWhiteSpace("\xE3\x80\x80 日本 \xC2\xA0"), "日本");
    EXPECT_EQ(Utf8::TrimWhiteSpace("\xE2\x80\x83x y\n"), "x y");
    EXPECT_EQ(Utf8::TrimWhiteSpace("\xFF "), "\xFF"); // an invalid byte is not white space
    EXPECT_EQ(Utf8::TrimWhiteSpace("   "), "");
    // Empty text counts as blank, so callers need no separate check for it.
    EXPECT_TRUE(Utf8::IsBlank(""));
    EXPECT_TRUE(Utf8::IsBlank(" \t\xE3\x80\x80"));
    EXPECT_FALSE(Utf8::IsBlank(" a "));
    EXPECT_FALSE(Utf8::IsBlank("\xE2\x80\x8B")); // zero-width space is not white space
}

} // namespace
