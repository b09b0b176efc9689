#pragma once
// Evaluates the tour database's record filters against records held as JSON,
// the way the hosted service answers them. Shared by the test server and the
// local stand-in database, so it knows nothing of HTTP.
//
// Filters come in two shapes:
//   [rule, rule, ...]                          every rule must hold
//   {"match": "and"|"or", "rules": [...]}      all or any of the rules ("and" when absent)
// A rule is {"field": "field_1"|"id", "operator": "...", "value": ...}, "operator"
// defaulting to "is"; a rule that holds "rules" of its own is a nested group.
// Operators: "is", "is not", "contains", "is blank", "is not blank".
//
// A field's value matches through its "<field>_raw" twin as well. Texts,
// numbers and flags compare by their text ("true" equals true); a connection
// list [{"id": ..., "identifier": ...}] holds the ids of its entries; any other
// object (an e-mail, a link, a name) holds the texts of its members. "contains"
// ignores ASCII case; "is" does not. "id" is the record's own id.
#include <nlohmann/json.hpp>

namespace Tools {

// Null, an empty list or an object without rules match every record.
// Throws std::invalid_argument for a filter of another shape or an unknown operator.
bool MatchesFilters(const nlohmann::json& record, const nlohmann::json& filters);

// Throws std::invalid_argument as MatchesFilters would, without a record at hand.
void ValidateFilters(const nlohmann::json& filters);

bool MatchesRule(const nlohmann::json& record, const nlohmann::json& rule);

} // namespace Tools
