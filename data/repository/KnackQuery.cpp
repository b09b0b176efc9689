#include "data/repository/KnackQuery.h"

#include "platform/net/Url.h"

namespace Corvane::Core::Data::KnackQuery {

nlohmann::ordered_json Rule(std::string field, nlohmann::ordered_json value) {
    nlohmann::ordered_json rule = nlohmann::ordered_json::object();
    rule["field"] = std::move(field);
    rule["value"] = std::move(value);
    return rule;
}

nlohmann::ordered_json Rule(std::string field, std::string op, nlohmann::ordered_json value) {
    nlohmann::ordered_json rule = nlohmann::ordered_json::object();
    rule["field"] = std::move(field);
    rule["operator"] = std::move(op);
    rule["value"] = std::move(value);
    return rule;
}

nlohmann::ordered_json Value(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json AllOf(std::vector<nlohmann::ordered_json> rules) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (auto& rule : rules)
        list.push_back(std::move(rule));
    return list;
}

nlohmann::ordered_json AnyOf(std::vector<nlohmann::ordered_json> rules) {
    nlohmann::ordered_json filter = nlohmann::ordered_json::object();
    filter["match"] = "or";
    filter["rules"] = AllOf(std::move(rules));
    return filter;
}

std::string Filters(const nlohmann::ordered_json& filter) {
    // Invalid UTF-8 in a value is replaced rather than failing the whole read.
    return Param("filters", filter.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

std::string Param(std::string_view name, std::string_view value) {
    return std::string(name) + "=" + Net::UrlEncode(value);
}

std::string SortAscending(std::string_view field) {
    return Param("sort_field", field) + "&" + Param("sort_order", "asc");
}

std::string Join(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts) {
        if (part.empty())
            continue;
        if (!out.empty())
            out += '&';
        out += part;
    }
    return out;
}

} // namespace Corvane::Core::Data::KnackQuery
