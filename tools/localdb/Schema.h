#pragma once
// What the local database knows of the hosted one's objects and views: which
// objects exist, which fields link to which object, the fields the hosted
// service computes from a linked record, and the views the application reads.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace LocalDb {

// Object ids of the records the demo set and the reservations touch.
inline constexpr const char* kProviders = "object_1";
inline constexpr const char* kTours = "object_2";
inline constexpr const char* kSessions = "object_3";
inline constexpr const char* kGuides = "object_6";
inline constexpr const char* kVisitors = "object_7";
inline constexpr const char* kAssignments = "object_8";
inline constexpr const char* kTourConfigs = "object_19";
inline constexpr const char* kStreamingSettings = "object_23";
inline constexpr const char* kAssets = "object_33";
inline constexpr const char* kSessionAssets = "object_34";

struct Connection {
    std::string field;
    std::string target; // object id the connection points into
};

// A field the service fills from the record that `via` (a connection) points to.
struct Lookup {
    std::string field;
    std::string via;
    std::string sourceField;
};

struct ObjectInfo {
    std::string id;
    std::string displayField; // gives the "identifier" of connections to this object
    std::vector<Connection> connections;
    std::vector<Lookup> lookups;
    std::string emailField;    // set on user objects: the sign-in e-mail
    std::string passwordField; // set on user objects: written, never stored or answered
};

enum class ViewKind {
    Records,                // the object's records
    SignedInAssignments,    // assignments of the visitor whose token came with the request
    SessionAssetsWithAsset, // session-asset links, each with its asset's fields
};

struct ViewInfo {
    std::string scene;
    std::string view;
    std::string object;
    ViewKind kind = ViewKind::Records;
    bool form = false; // accepts new records
};

const std::vector<ObjectInfo>& Objects();
const ObjectInfo* FindObject(std::string_view id);
const std::vector<ViewInfo>& Views();
const ViewInfo* FindView(std::string_view scene, std::string_view view);

// The text a record shows as its display field's value: a name object gives
// "first last", an e-mail object its address, a text itself.
std::string DisplayText(const nlohmann::json& value);

// The id of the first entry of a connection list; empty when there is none.
std::string FirstConnectionId(const nlohmann::json& record, const std::string& field);

} // namespace LocalDb
