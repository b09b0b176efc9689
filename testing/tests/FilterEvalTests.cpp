/*
 * Checks how filter rules select a visitor record, and how a multipart parser treats broken input.
 * Three tests evaluate filters against one shared constant record: single rules go through
 * MatchesRule, lists and nested groups through MatchesFilters, and malformed filters must throw.
 * Cases sit in tables and a failing one prints its JSON, so a new case is one more row. The last
 * test stands apart and calls the test server's ParseMultipart directly.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "testing/TourDatabaseServer.h"
#include "tools/common/tourdb/FilterEval.h"

using json = nlohmann::json;
using Tools::MatchesFilters;

namespace {

// Leaves the operator key out when op is empty, so a row with "" tests a rule without an operator,
// not one with an empty operator.
json Rule(const std::string& field, const std::string& op, json value) {
    json rule = {{"field", field}, {"value", std::move(value)}};
    if (!op.empty())
        rule["operator"] = op;
    return rule;
}

// The rows below depend on these values. Null, an empty text and an empty array are three kinds of
// blank; field_999 is absent and serves as the fourth, so adding it would break its rows.
const json kVisitor = {
    {"id", "rec1"},
    {"field_72", "device-A"},
    {"field_49", "Ann"},
    {"field_50", "<a href=\"mailto:ann@example.com\">ann@example.com</a>"},
    {"field_50_raw", {{"email", "ann@example.com"}, {"label", "ann@example.com"}}},
    {"field_27", json::array({{{"id", "tour9"}, {"identifier", "Harbour walk"}}})},
    {"field_272", true},
    {"field_88", 45},
    {"field_57", nullptr},
    {"field_87", ""},
    {"field_90", json::array()},
};

} // namespace

TEST(FilterEval, RulesAgainstOneRecord) {
    struct Case {
        json rule;
        bool expected;
    };
    // The text operators differ in case: "is" tells "device-a" from "device-A", while "contains"
    // finds "ANN@EXAMPLE" in the address. Values also match across types: the number 45 equals the
    // text "45".
    const std::vector<Case> cases = {
        {Rule("field_72", "", "device-A"), true}, // no operator means "is"
        {Rule("field_72", "is", "device-a"), false},
        {Rule("field_72", "is not", "device-B"), true},
        {Rule("field_72", "is not", "device-A"), false},
        {Rule("id", "", "rec1"), true},
        {Rule("id", "is", "tour9"), false},
        {Rule("field_27", "is", "tour9"), true}, // a connection holds the linked ids
        {Rule("field_27", "is", "Harbour walk"), false},
        {Rule("field_50", "is", "ann@example.com"), true}, // through the raw twin
        {Rule("field_50", "contains", "ANN@EXAMPLE"), true},
        {Rule("field_49", "contains", "nn"), true},
        {Rule("field_49", "contains", "bob"), false},
        {Rule("field_272", "", true), true},
        {Rule("field_272", "", "true"), true},
        {Rule("field_272", "", false), false},
        {Rule("field_88", "is", 45), true},
        {Rule("field_88", "is", "45"), true},
        {Rule("field_57", "is blank", nullptr), true},
        {Rule("field_87", "is blank", nullptr), true},
        {Rule("field_90", "is blank", nullptr), true},
        {Rule("field_999", "is blank", nullptr), true},
        {Rule("field_999", "is not blank", nullptr), false},
        {Rule("field_72", "is blank", nullptr), false},
        {Rule("field_72", "is not blank", nullptr), true},
        {Rule("field_27", "is not blank", nullptr), true},
        {Rule("field_999", "is", "x"), false},
        {Rule("field_999", "is not", "x"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tools::MatchesRule(kVisitor, c.rule), c.expected) << c.rule.dump();
}

TEST(FilterEval, GroupsCombineTheirRules) {
    json hit = Rule("field_72", "", "device-A");
    json miss = Rule("field_72", "", "device-B");
    struct Case {
        json filters;
        bool expected;
    };
    // Null and an empty list set no condition and match. An "or" group with no rules matches too,
    // so an evaluator that just looks for one true rule would fail that row.
    const std::vector<Case> cases = {
        {nullptr, true},
        {json::array(), true},
        {json::array({hit, Rule("field_272", "", true)}), true}, // a list: every rule holds
        {json::array({hit, miss}), false},
        {{{"match", "or"}, {"rules", {miss, hit}}}, true},
        {{{"match", "or"}, {"rules", {miss, miss}}}, false},
        {{{"match", "and"}, {"rules", {hit, miss}}}, false},
        {{{"rules", {hit, miss}}}, false}, // "and" when match is absent
        {{{"match", "or"}, {"rules", json::array()}}, true},
        {json::array({hit, {{"match", "or"}, {"rules", {miss, Rule("id", "", "rec1")}}}}), true},
        {json::array({hit, {{"match", "or"}, {"rules", {miss, miss}}}}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesFilters(kVisitor, c.filters), c.expected) << c.filters.dump();
}

TEST(FilterEval, MalformedFiltersAreRefused) {
    // The "xor" row has an empty rules array, so the match word has to be checked even when there
    // is nothing to combine.
    for (const json& filters : std::vector<json>{
             "field_1",
             42,
             {{"match", "xor"}, {"rules", json::array()}},
             {{"match", "or"}, {"rules", "field_1"}},
             json::array({"field_1"}),
             json::array({{{"value", "x"}}}),
             json::array({Rule("field_72", "is after", "x")}),
             json::array({Rule("field_72", "is", json::array({"a", "b"}))}),
         })
        EXPECT_THROW(MatchesFilters(kVisitor, filters), std::invalid_argument) << filters.dump();
}

TEST(Multipart, MalformedBodiesGiveNoParts) {
    const std::string b = "XyZ";
    // The well-formed body shows that the empty results below come from the damage and not from a
    // parser that finds nothing.
    EXPECT_EQ(Testing::ParseMultipart("--XyZ\r\nA: 1\r\n\r\nbody\r\n--XyZ--", b).size(), 1u);
    EXPECT_EQ(Testing::ParseMultipart("--XyZ\r\n\r\nno headers\r\n--XyZ--", b).at(0).body, "no headers");
    for (std::string body :
         {"", "no delimiter at all", "--XyZ\r\nA: 1\r\n\r\nunterminated", "--XyZ\r\nA: 1 no blank"})
        EXPECT_TRUE(Testing::ParseMultipart(body, b).empty()) << body;
    EXPECT_TRUE(Testing::ParseMultipart("--\r\n\r\nx\r\n----", "").empty());
}
