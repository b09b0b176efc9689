/*
 * Decides whether a JSON record passes a filter by reducing the rule's field to a list of texts
 * and comparing those with the rule's value. MatchesFilters accepts either filter shape and passes
 * the rules to MatchesGroup, which asks MatchesRule about each one; a rule holding rules of its
 * own goes back to MatchesFilters, so groups nest by recursion. Malformed filters end in
 * std::invalid_argument, and no state is kept between calls.
 */
#include "tools/common/tourdb/FilterEval.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tools {
namespace {

using nlohmann::json;

// Appends to out and adds nothing for null, so a null field counts as blank. insideList is true
// just for the direct items of an array.
void CollectTexts(const json& value, std::vector<std::string>& out, bool insideList) {
    if (value.is_string()) {
        out.push_back(value.get<std::string>());
    } else if (value.is_boolean()) {
        out.push_back(value.get<bool>() ? "true" : "false");
    } else if (value.is_number()) {
        // Numbers compare by their JSON text, so 5 gives "5" but 5.0 gives "5.0", and the two do
        // not match.
        out.push_back(value.dump());
    } else if (value.is_array()) {
        for (const auto& item : value)
            CollectTexts(item, out, true);
    } else if (value.is_object()) {
        // An entry of a connection list stands for the record it links to.
        if (insideList && value.contains("id")) {
            // The entry {"id": "a1", "identifier": "Tour"} yields "a1" alone; the same object
            // outside a list yields both texts.
            CollectTexts(value["id"], out, false);
            return;
        }
        for (const auto& member : value)
            if (!member.is_structured())
                CollectTexts(member, out, false);
    }
}

// Every text the rule's field holds, through the field and its raw twin.
std::vector<std::string> FieldTexts(const json& record, const std::string& field) {
    std::vector<std::string> texts;
    if (!record.is_object())
        return texts;
    if (field == "id") {
        if (auto it = record.find("id"); it != record.end())
            CollectTexts(*it, texts, false);
        return texts;
    }
    // The same text may be collected from both members; that does no harm, as callers ask only
    // whether any or all texts fit.
    for (const auto& name : {field, field + "_raw"})
        if (auto it = record.find(name); it != record.end())
            CollectTexts(*it, texts, false);
    return texts;
}

// The unsigned char parameter matters: std::tolower is undefined for the negative values that
// bytes above 127 have where char is signed.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A missing or null value becomes "", which Is takes as a question about blankness. A list passes
// only if it boils down to one text: ["a"] gives "a", while [] and ["a", "b"] throw.
std::string ValueText(const json& rule) {
    auto it = rule.find("value");
    if (it == rule.end() || it->is_null())
        return "";
    std::vector<std::string> texts;
    CollectTexts(*it, texts, false);
    if (texts.size() != 1)
        throw std::invalid_argument("A filter value must be a text, a number or a flag: " + it->dump());
    return texts.front();
}

// True for no texts at all, so an absent field is blank; "" beside "x" is not.
bool IsBlank(const std::vector<std::string>& texts) {
    return std::all_of(texts.begin(), texts.end(), [](const std::string& t) { return t.empty(); });
}

// Without the empty-value case, an absent field would fail "is" with an empty value, since there
// is no text to find.
bool Is(const std::vector<std::string>& texts, const std::string& value) {
    if (value.empty())
        return IsBlank(texts);
    return std::find(texts.begin(), texts.end(), value) != texts.end();
}

bool MatchesGroup(const json& record, const json& rules, bool any) {
    if (!rules.is_array())
        throw std::invalid_argument("Filter rules must be a list: " + rules.dump());
    // Needed for "or" groups, where anyHit would stay false with no rule to set it.
    if (rules.empty())
        return true;
    // Every rule is evaluated, so a malformed one is reported whatever comes before it.
    bool anyHit = false;
    bool allHit = true;
    for (const auto& rule : rules) {
        bool hit = MatchesRule(record, rule);
        anyHit = anyHit || hit;
        allHit = allHit && hit;
    }
    return any ? anyHit : allHit;
}

} // namespace

bool MatchesRule(const json& record, const json& rule) {
    if (!rule.is_object())
        throw std::invalid_argument("A filter rule must be an object: " + rule.dump());
    // Nested rules win over a field: when both are present, the field is not read.
    if (rule.contains("rules"))
        return MatchesFilters(record, rule);
    auto field = rule.find("field");
    if (field == rule.end() || !field->is_string())
        throw std::invalid_argument("A filter rule needs a field: " + rule.dump());
    std::string op = "is";
    if (auto it = rule.find("operator"); it != rule.end()) {
        if (!it->is_string())
            throw std::invalid_argument("A filter operator must be a text: " + rule.dump());
        op = it->get<std::string>();
    }
    auto texts = FieldTexts(record, field->get<std::string>());
    if (op == "is")
        return Is(texts, ValueText(rule));
    if (op == "is not")
        return !Is(texts, ValueText(rule));
    if (op == "contains") {
        // The needle is built before the texts are looked at, so a malformed value throws even
        // when the record lacks the field.
        auto needle = Lower(ValueText(rule));
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return Lower(t).find(needle) != std::string::npos; });
    }
    if (op == "is blank")
        return IsBlank(texts);
    if (op == "is not blank")
        return !IsBlank(texts);
    throw std::invalid_argument("Unsupported filter operator: \"" + op + "\"");
}

bool MatchesFilters(const json& record, const json& filters) {
    if (filters.is_null())
        return true;
    if (filters.is_array())
        return MatchesGroup(record, filters, false);
    if (!filters.is_object())
        throw std::invalid_argument("Filters must be a list or an object: " + filters.dump());
    std::string match = "and";
    if (auto it = filters.find("match"); it != filters.end()) {
        if (!it->is_string())
            throw std::invalid_argument("Filter match must be \"and\" or \"or\": " + it->dump());
        match = Lower(it->get<std::string>());
    }
    // Checked before the rules are looked up, so a bad match word throws even in an object without
    // rules. Lower lets "OR" through.
    if (match != "and" && match != "or")
        throw std::invalid_argument("Filter match must be \"and\" or \"or\": \"" + match + "\"");
    auto rules = filters.find("rules");
    if (rules == filters.end())
        return true;
    return MatchesGroup(record, *rules, match == "or");
}

// The empty record gives every rule no texts, but operators and values are still checked; only the
// exceptions matter, and the result is dropped.
void ValidateFilters(const json& filters) {
    (void)MatchesFilters(json::object(), filters);
}

} // namespace Tools
