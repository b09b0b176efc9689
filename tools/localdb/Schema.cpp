#include "tools/localdb/Schema.h"

namespace LocalDb {

using nlohmann::json;

const std::vector<ObjectInfo>& Objects() {
    // object_12 (recordings) and object_14 (session logs) are only ever read or
    // written through their views; their object ids are this database's own.
    static const std::vector<ObjectInfo> objects = {
        {"object_1", "field_3", {}, {}, "", ""},
        {"object_2",
         "field_13",
         {{"field_14", "object_1"}, {"field_146", "object_19"}, {"field_191", "object_23"}},
         {{"field_10", "field_14", "field_10"}},
         "",
         ""},
        {"object_3", "field_90", {{"field_27", "object_2"}, {"field_61", "object_6"}}, {}, "", ""},
        {"object_6", "name", {{"field_70", "object_1"}}, {}, "field_45", ""},
        {"object_7", "field_49", {}, {}, "field_50", "field_51"},
        {"object_8",
         "field_57",
         {{"field_55", "object_3"}, {"field_56", "object_7"}},
         {{"field_72", "field_56", "field_72"}},
         "",
         ""},
        {"object_12", "field_109", {{"field_111", "object_6"}, {"field_70", "object_1"}}, {}, "", ""},
        {"object_13", "", {{"field_135", "object_12"}, {"field_134", "object_7"}}, {}, "", ""},
        {"object_14", "field_136", {{"field_138", "object_3"}, {"field_140", "object_6"}}, {}, "", ""},
        {"object_19", "field_142", {}, {}, "", ""},
        {"object_21", "field_157", {{"field_158", "object_3"}, {"field_160", "object_6"}}, {}, "", ""},
        {"object_23", "field_185", {}, {}, "", ""},
        {"object_33", "field_279", {{"field_291", "object_6"}, {"field_295", "object_1"}}, {}, "", ""},
        {"object_34", "", {{"field_297", "object_3"}, {"field_298", "object_33"}}, {}, "", ""},
        {"object_35", "field_304", {}, {}, "", ""},
        {"object_37", "field_360", {{"field_356", "object_1"}}, {}, "", ""},
    };
    return objects;
}

const ObjectInfo* FindObject(std::string_view id) {
    for (const auto& object : Objects())
        if (object.id == id)
            return &object;
    return nullptr;
}

const std::vector<ViewInfo>& Views() {
    static const std::vector<ViewInfo> views = {
        {"scene_86", "view_164", "object_2", ViewKind::Records, false},
        {"scene_92", "view_186", "object_3", ViewKind::Records, true},
        {"scene_144", "view_278", "object_14", ViewKind::Records, true},
        {"scene_167", "view_312", "object_12", ViewKind::Records, false},
        {"scene_221", "view_448", "object_8", ViewKind::SignedInAssignments, false},
        {"scene_221", "view_515", "object_34", ViewKind::SessionAssetsWithAsset, false},
    };
    return views;
}

const ViewInfo* FindView(std::string_view scene, std::string_view view) {
    for (const auto& info : Views())
        if (info.scene == scene && info.view == view)
            return &info;
    return nullptr;
}

std::string DisplayText(const json& value) {
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number() || value.is_boolean())
        return value.dump();
    if (value.is_object()) {
        if (value.contains("first") || value.contains("last")) {
            std::string first =
                value.value("first", json()).is_string() ? value["first"].get<std::string>() : "";
            std::string last =
                value.value("last", json()).is_string() ? value["last"].get<std::string>() : "";
            if (first.empty() || last.empty())
                return first + last;
            return first + " " + last;
        }
        for (const char* member : {"email", "url", "formatted", "identifier"})
            if (auto it = value.find(member); it != value.end() && it->is_string())
                return it->get<std::string>();
    }
    if (value.is_array() && !value.empty())
        return DisplayText(value.front().is_object() ? value.front().value("identifier", json())
                                                     : value.front());
    return "";
}

std::string FirstConnectionId(const json& record, const std::string& field) {
    auto it = record.find(field);
    if (it == record.end() || !it->is_array() || it->empty())
        return "";
    const auto& first = it->front();
    if (first.is_object()) {
        auto id = first.find("id");
        return id != first.end() && id->is_string() ? id->get<std::string>() : "";
    }
    return first.is_string() ? first.get<std::string>() : "";
}

} // namespace LocalDb
