#pragma once
// Builders of the query texts of tour-database reads: name=value pairs joined
// by "&", whose "filters" value is JSON. Filters are built with the JSON writer,
// so any value is escaped as JSON requires, and every value is percent-encoded,
// so no value can add a parameter or change the path.
//
//   KnackQuery::Filters(KnackQuery::AllOf({KnackQuery::Rule("field_27", tourId)}))
//     -> filters=%5B%7B%22field%22%3A%22field_27%22%2C%22value%22%3A%22...%22%7D%5D
//   KnackQuery::Join({KnackQuery::SortAscending("field_79"), KnackQuery::Filters(...)})
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Corvane::Core::Data::KnackQuery {

// {"field": field, "value": value}; value is a text or, for flag fields, true/false.
nlohmann::ordered_json Rule(std::string field, nlohmann::ordered_json value);
// {"field": field, "operator": op, "value": value}.
nlohmann::ordered_json Rule(std::string field, std::string op, nlohmann::ordered_json value);
// A missing id is written as JSON null.
nlohmann::ordered_json Value(const std::optional<std::string>& text);

// [rule, ...]: every rule must hold.
nlohmann::ordered_json AllOf(std::vector<nlohmann::ordered_json> rules);
// {"match":"or","rules":[rule, ...]}: any rule may hold.
nlohmann::ordered_json AnyOf(std::vector<nlohmann::ordered_json> rules);

// "filters=" and the compact JSON of the filter, percent-encoded.
std::string Filters(const nlohmann::ordered_json& filter);
// name=value with the value percent-encoded ("page=1").
std::string Param(std::string_view name, std::string_view value);
// "sort_field=FIELD&sort_order=asc".
std::string SortAscending(std::string_view field);
// The non-empty parts joined by "&".
std::string Join(std::initializer_list<std::string_view> parts);

} // namespace Corvane::Core::Data::KnackQuery
