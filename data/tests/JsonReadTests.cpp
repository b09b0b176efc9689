#include <gtest/gtest.h>

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "data/core/JsonRead.h"

namespace JsonRead = Corvane::Core::JsonRead;
using nlohmann::json;

TEST(JsonRead, ParseGivesNothingForBrokenText) {
    for (const char* text : {"", "{", "{\"a\":", "{\"a\":1,}", "[1,2", "nul", "{'a':1}", "\"open",
                             "{\"a\":1}}", "{\"a\":\"\xff\"}"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(JsonRead::Parse(text).has_value());
    }
    auto value = JsonRead::Parse(R"({"a":[1,"x",null]})");
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["a"][1], "x");
}

TEST(JsonRead, ParseSurvivesDeepNesting) {
    const std::string deep = std::string(30000, '[') + std::string(30000, ']');
    EXPECT_TRUE(JsonRead::Parse(deep).has_value());
    EXPECT_FALSE(JsonRead::Parse(std::string(30000, '[')).has_value());
}

TEST(JsonRead, TextsKeepNullApartFromEmpty) {
    const json object = json::parse(
        R"({"s":"abc","e":"","n":null,"i":7,"neg":-3,"u":18446744073709551615,"f":2.5,"whole":7.0,"b":true,"o":{},"a":[]})");
    struct Case {
        const char* key;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"s", "abc"},        {"e", ""},           {"n", std::nullopt},
        {"i", "7"},          {"neg", "-3"},       {"u", "18446744073709551615"},
        {"f", "2.5"},        {"whole", "7"},      {"b", "true"},
        {"o", std::nullopt}, {"a", std::nullopt}, {"missing", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(JsonRead::OptionalString(object, c.key), c.expected);
    }
    EXPECT_EQ(JsonRead::String(object, "n", "fallback"), "fallback");
    EXPECT_EQ(JsonRead::String(object, "e", "fallback"), "");
    EXPECT_FALSE(JsonRead::OptionalString(json::array({1}), "0").has_value());
}

TEST(JsonRead, NumbersAreTolerant) {
    struct Case {
        const char* value;
        std::int32_t asInt32;
        double asDouble;
    };
    // Fallbacks: -1 and -1.0.
    const Case cases[] = {
        {"5", 5, 5.0},
        {"\"5\"", 5, 5.0},
        {"\" 42 \"", 42, 42.0},
        {"\"+7\"", 7, 7.0},
        {"\"12.0\"", 12, 12.0},
        {"12.9", 12, 12.9},
        {"-12.9", -12, -12.9},
        {"\"1e3\"", 1000, 1000.0},
        {"\"2.5\"", 2, 2.5},
        {"\"\"", -1, -1.0},
        {"null", -1, -1.0},
        {"\"abc\"", -1, -1.0},
        {"\"12abc\"", -1, -1.0},
        {"\"0x10\"", -1, -1.0},
        {"\"nan\"", -1, -1.0},
        {"\"inf\"", -1, -1.0},
        {"\"1,5\"", -1, -1.0},
        {"3000000000", -1, 3e9},
        {"\"-2147483648\"", std::numeric_limits<std::int32_t>::min(), -2147483648.0},
        {"true", 1, 1.0},
        {"{}", -1, -1.0},
        {"[1]", -1, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const json object = {{"k", json::parse(c.value)}};
        EXPECT_EQ(JsonRead::Int32(object, "k", -1), c.asInt32);
        EXPECT_DOUBLE_EQ(JsonRead::Double(object, "k", -1.0), c.asDouble);
    }
    EXPECT_EQ(JsonRead::Int32(json::object(), "missing", 9), 9);
    EXPECT_EQ(JsonRead::Int64(json{{"k", "9007199254740993"}}, "k"), 9007199254740993LL);
    EXPECT_EQ(JsonRead::Int64(json{{"k", "99999999999999999999"}}, "k", -1), -1);
}

TEST(JsonRead, FlagsAreTolerant) {
    struct Case {
        const char* value;
        std::optional<bool> expected; // none: the fallback
    };
    const Case cases[] = {
        {"true", true}, {"false", false}, {"\"true\"", true}, {"\"TRUE\"", true}, {"\"False\"", false},
        {"1", true},    {"0", false},     {"2.5", true},      {"\"1\"", true},    {"\"0\"", false},
        {"\"\"", {}},   {"null", {}},     {"\"yes\"", {}},    {"{}", {}},         {"[]", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const json object = {{"k", json::parse(c.value)}};
        EXPECT_EQ(JsonRead::AsBool(object["k"]), c.expected);
        EXPECT_EQ(JsonRead::Bool(object, "k", true), c.expected.value_or(true));
        EXPECT_EQ(JsonRead::Bool(object, "k", false), c.expected.value_or(false));
    }
}

TEST(JsonRead, ReadIntoKeepsDefaultsForMissingAndUnreadableMembers) {
    const json object = json::parse(R"({"t":null,"n":"x","flag":"","obj":{"a":1},"num":"4"})");
    std::optional<std::string> text = "default";
    JsonRead::ReadInto(object, "t", text);
    EXPECT_FALSE(text.has_value()); // null was sent
    text = "default";
    JsonRead::ReadInto(object, "obj", text);
    EXPECT_EQ(text, "default");
    JsonRead::ReadInto(object, "missing", text);
    EXPECT_EQ(text, "default");

    bool flag = true;
    JsonRead::ReadInto(object, "flag", flag);
    EXPECT_TRUE(flag);
    std::int32_t number = 3;
    JsonRead::ReadInto(object, "n", number);
    EXPECT_EQ(number, 3);
    JsonRead::ReadInto(object, "num", number);
    EXPECT_EQ(number, 4);
}

TEST(JsonRead, FindsMembersWithAndWithoutCase) {
    const json object = json::parse(R"({"SessionId":"a","sessionid":"b","UserID":"c"})");
    ASSERT_NE(JsonRead::Find(object, "SessionId"), nullptr);
    EXPECT_EQ(*JsonRead::Find(object, "SessionId"), "a");
    EXPECT_EQ(JsonRead::Find(object, "userid"), nullptr);
    EXPECT_EQ(*JsonRead::FindIgnoreCase(object, "sessionid"), "b"); // an exact match wins
    EXPECT_EQ(*JsonRead::FindIgnoreCase(object, "userid"), "c");
    EXPECT_EQ(JsonRead::FindIgnoreCase(object, "none"), nullptr);
    EXPECT_EQ(JsonRead::Find(json("text"), "a"), nullptr);
    EXPECT_EQ(JsonRead::FindIgnoreCase(json(nullptr), "a"), nullptr);
}
