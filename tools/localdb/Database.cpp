#include "tools/localdb/Database.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <system_error>

#include "tools/localdb/DateTimeField.h"
#include "tools/localdb/DemoFiles.h"
#include "tools/localdb/Schema.h"
#include "tools/localdb/Secrets.h"

namespace LocalDb {

using nlohmann::json;

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const ObjectInfo& RequireObject(const std::string& object) {
    const ObjectInfo* info = FindObject(object);
    if (!info)
        throw RequestError(404, "Object not found: " + object);
    return *info;
}

const ViewInfo& RequireView(const std::string& scene, const std::string& view) {
    const ViewInfo* info = FindView(scene, view);
    if (!info)
        throw RequestError(404, "View not found: " + scene + "/" + view);
    return *info;
}

const Connection* FindConnection(const ObjectInfo& info, const std::string& field) {
    for (const auto& connection : info.connections)
        if (connection.field == field)
            return &connection;
    return nullptr;
}

// The hosted service takes a connection as an id, a list of ids or a list of
// {"id": ...} entries; it keeps it as the list of entries.
json NormalizeConnection(const std::string& field, const json& value) {
    if (value.is_null())
        return value;
    auto entry = [&](const json& item) -> json {
        if (item.is_string())
            return json{{"id", item}};
        if (item.is_object() && item.contains("id") && (item["id"].is_string() || item["id"].is_null()))
            return item;
        throw RequestError(400, "Invalid connection value for " + field + ": " + item.dump());
    };
    if (value.is_array()) {
        json out = json::array();
        for (const auto& item : value)
            out.push_back(entry(item));
        return out;
    }
    return json::array({entry(value)});
}

bool HasConnectionTo(const json& record, const std::string& field, const std::string& id) {
    auto it = record.find(field);
    if (it == record.end() || !it->is_array())
        return false;
    return std::any_of(it->begin(), it->end(), [&](const json& entry) {
        return entry.is_object() && entry.value("id", json()) == json(id);
    });
}

std::string TextOf(const json& record, const std::string& field) {
    auto it = record.find(field);
    return it != record.end() && it->is_string() ? it->get<std::string>() : "";
}

std::string EmailOf(const json& record, const std::string& field) {
    auto it = record.find(field);
    if (it == record.end())
        return "";
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_object())
        return TextOf(*it, "email");
    return "";
}

// Demo values {"$startsInMinutes": N} become date-time values N minutes after `base`.
json ExpandDemoValue(const json& value, std::chrono::system_clock::time_point base) {
    if (value.is_object()) {
        if (value.size() == 1 && value.contains("$startsInMinutes") && value["$startsInMinutes"].is_number())
            return MakeDateTimeField(base + std::chrono::minutes(value["$startsInMinutes"].get<long long>()));
        json out = json::object();
        for (const auto& [key, member] : value.items())
            out[key] = ExpandDemoValue(member, base);
        return out;
    }
    if (value.is_array()) {
        json out = json::array();
        for (const auto& item : value)
            out.push_back(ExpandDemoValue(item, base));
        return out;
    }
    return value;
}

std::string IsoNow(std::chrono::system_clock::time_point now) {
    return MakeDateTimeField(now)["iso_timestamp"].get<std::string>();
}

} // namespace

// Reads linked records once per request to fill identifiers and lookup fields.
class Database::Resolver {
public:
    explicit Resolver(Store& store) : store(store) {}

    const json* Find(const std::string& object, const std::string& id) {
        auto it = cache.find(object);
        if (it == cache.end()) {
            std::map<std::string, json> byId;
            for (auto& record : store.Records(object))
                if (record.contains("id") && record["id"].is_string())
                    byId.emplace(record["id"].get<std::string>(), std::move(record));
            it = cache.emplace(object, std::move(byId)).first;
        }
        auto found = it->second.find(id);
        return found == it->second.end() ? nullptr : &found->second;
    }

    json Resolve(const ObjectInfo& info, json record) {
        for (const auto& connection : info.connections) {
            auto it = record.find(connection.field);
            if (it == record.end() || !it->is_array())
                continue;
            const ObjectInfo* target = FindObject(connection.target);
            for (auto& entry : *it) {
                if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string())
                    continue;
                const json* linked = Find(connection.target, entry["id"].get<std::string>());
                if (linked && target && !target->displayField.empty())
                    entry["identifier"] = DisplayText(linked->value(target->displayField, json()));
                else if (!entry.contains("identifier"))
                    entry["identifier"] = "";
            }
        }
        for (const auto& lookup : info.lookups) {
            const Connection* via = FindConnection(info, lookup.via);
            std::string id = FirstConnectionId(record, lookup.via);
            if (!via || id.empty())
                continue;
            const json* linked = Find(via->target, id);
            record[lookup.field] = linked ? linked->value(lookup.sourceField, json()) : json();
        }
        if (!info.passwordField.empty())
            record.erase(info.passwordField);
        return record;
    }

private:
    Store& store;
    std::map<std::string, std::map<std::string, json>> cache;
};

Database::Database(const std::filesystem::path& file)
    : file(file), filesDirectory(file.parent_path() / (file.stem().string() + "-files")), store(file) {}

bool Database::IsEmpty() {
    std::lock_guard lock(mutex);
    return store.RecordCount() == 0;
}

void Database::SeedDemo(std::chrono::system_clock::time_point now) {
    std::lock_guard lock(mutex);
    Store::WriteTransaction tx(store);
    SeedDemoLocked(now);
    tx.Commit();
}

void Database::Reset(std::chrono::system_clock::time_point now) {
    std::lock_guard lock(mutex);
    std::set<std::string> oldFiles;
    for (const auto& upload : store.Uploads())
        oldFiles.insert(upload.id);
    Store::WriteTransaction tx(store);
    store.Clear();
    SeedDemoLocked(now);
    tx.Commit();
    // Only after the commit: a failed reset leaves every file its records point to.
    for (const auto& upload : store.Uploads())
        oldFiles.erase(upload.id);
    for (const auto& id : oldFiles) {
        std::error_code ignored;
        std::filesystem::remove(filesDirectory / id, ignored);
    }
}

void Database::SeedDemoLocked(std::chrono::system_clock::time_point now) {
    auto text = FindDemoFile("demo.json");
    if (!text)
        throw std::runtime_error("The demo set is missing from this build.");
    json demo = json::parse(*text);
    // Start times count from the next five-minute mark, so that they read as round times.
    auto base = std::chrono::ceil<std::chrono::minutes>(now);
    auto minutes = std::chrono::duration_cast<std::chrono::minutes>(base.time_since_epoch()).count();
    base += std::chrono::minutes((5 - minutes % 5) % 5);

    for (const auto& entry : demo.value("files", json::array())) {
        std::string source = entry.at("source").get<std::string>();
        auto bytes = FindDemoFile(source);
        if (!bytes)
            throw std::runtime_error("The demo set names a missing file: " + source);
        UploadInfo upload{entry.at("id").get<std::string>(), entry.value("kind", "image"),
                          entry.value("filename", source),
                          entry.value("content_type", "application/octet-stream"),
                          static_cast<std::int64_t>(bytes->size())};
        WriteUploadFile(upload.id, std::string(*bytes));
        store.AddUpload(upload);
    }
    for (const auto& [object, records] : demo.at("records").items()) {
        if (!FindObject(object))
            throw std::runtime_error("The demo set names an unknown object: " + object);
        for (const auto& record : records) {
            std::string id = TextOf(record, "id");
            if (!IsRecordId(id))
                id = NewRecordId();
            WriteRecord(object, id, ExpandDemoValue(record, base), true);
        }
    }
    for (const auto& account : demo.value("accounts", json::array())) {
        std::string entryId = account.at("entry_id").get<std::string>();
        std::string object = account.at("object").get<std::string>();
        store.SetCredentials(entryId, object, HashPassword(account.at("password").get<std::string>()));
    }
    store.SetMeta("created_at", IsoNow(std::chrono::system_clock::now()));
    store.SetMeta("demo_base_time", IsoNow(base));
}

json Database::WriteRecord(const std::string& object, const std::string& id, json record, bool created) {
    const ObjectInfo& info = RequireObject(object);
    record["id"] = id;
    for (const auto& connection : info.connections)
        if (auto it = record.find(connection.field); it != record.end())
            *it = NormalizeConnection(connection.field, *it);
    for (const auto& lookup : info.lookups)
        record.erase(lookup.field);
    std::optional<std::string> password;
    if (!info.passwordField.empty()) {
        if (auto it = record.find(info.passwordField); it != record.end()) {
            if (it->is_string() && !it->get<std::string>().empty())
                password = it->get<std::string>();
            record.erase(it);
        }
    }
    if (created)
        store.InsertRecord(object, id, record);
    else
        store.ReplaceRecord(object, id, record);
    if (password)
        store.SetCredentials(id, object, HashPassword(*password));
    Resolver resolver(store);
    return resolver.Resolve(info, std::move(record));
}

std::vector<json> Database::List(const std::string& object) {
    std::lock_guard lock(mutex);
    const ObjectInfo& info = RequireObject(object);
    Resolver resolver(store);
    std::vector<json> out;
    for (auto& record : store.Records(object))
        out.push_back(resolver.Resolve(info, std::move(record)));
    return out;
}

std::optional<json> Database::Get(const std::string& object, const std::string& id) {
    std::lock_guard lock(mutex);
    const ObjectInfo& info = RequireObject(object);
    auto record = store.Record(object, id);
    if (!record)
        return std::nullopt;
    Resolver resolver(store);
    return resolver.Resolve(info, std::move(*record));
}

json Database::Create(const std::string& object, const json& body) {
    std::lock_guard lock(mutex);
    RequireObject(object);
    if (!body.is_object())
        throw RequestError(400, "The body must be a JSON object");
    json record = body;
    record.erase("id");
    Store::WriteTransaction tx(store);
    json written = WriteRecord(object, NewRecordId(), std::move(record), true);
    tx.Commit();
    return written;
}

std::optional<json> Database::Update(const std::string& object, const std::string& id, const json& body) {
    std::lock_guard lock(mutex);
    RequireObject(object);
    if (!body.is_object())
        throw RequestError(400, "The body must be a JSON object");
    Store::WriteTransaction tx(store);
    auto record = store.Record(object, id);
    if (!record)
        return std::nullopt;
    for (const auto& [key, value] : body.items())
        if (key != "id")
            (*record)[key] = value;
    json written = WriteRecord(object, id, std::move(*record), false);
    tx.Commit();
    return written;
}

bool Database::Delete(const std::string& object, const std::string& id) {
    std::lock_guard lock(mutex);
    const ObjectInfo& info = RequireObject(object);
    Store::WriteTransaction tx(store);
    bool removed = store.DeleteRecord(object, id);
    if (removed && !info.emailField.empty())
        store.DeleteCredentials(id);
    tx.Commit();
    return removed;
}

std::string Database::ViewObject(const std::string& scene, const std::string& view) {
    return RequireView(scene, view).object;
}

std::vector<json> Database::ListView(const std::string& scene, const std::string& view,
                                     const std::optional<std::string>& authorization) {
    const ViewInfo& info = RequireView(scene, view);
    switch (info.kind) {
    case ViewKind::Records:
        return List(info.object);
    case ViewKind::SignedInAssignments: {
        std::optional<TokenOwner> owner;
        if (authorization && !authorization->empty()) {
            std::lock_guard lock(mutex);
            owner = store.FindToken(Sha256Hex(*authorization));
        }
        if (!owner)
            throw RequestError(
                401, "This view needs a signed-in user: the Authorization token is missing or unknown");
        std::vector<json> out;
        if (owner->object != kVisitors)
            return out;
        for (auto& record : List(info.object))
            if (HasConnectionTo(record, "field_56", owner->entryId))
                out.push_back(std::move(record));
        return out;
    }
    case ViewKind::SessionAssetsWithAsset: {
        auto links = List(info.object);
        std::map<std::string, json> assets;
        for (auto& asset : List(kAssets))
            assets.emplace(TextOf(asset, "id"), std::move(asset));
        for (auto& link : links) {
            auto asset = assets.find(FirstConnectionId(link, "field_298"));
            if (asset == assets.end())
                continue;
            for (const auto& [key, value] : asset->second.items())
                if (key != "id" && !link.contains(key))
                    link[key] = value;
        }
        return links;
    }
    }
    return {};
}

json Database::CreateThroughView(const std::string& scene, const std::string& view, const json& body) {
    const ViewInfo& info = RequireView(scene, view);
    if (!info.form)
        throw RequestError(400, "The view " + scene + "/" + view + " does not accept new records");
    return Create(info.object, body);
}

std::optional<json> Database::SignIn(const std::string& email, const std::string& password) {
    std::lock_guard lock(mutex);
    const std::string wanted = Lower(email);
    if (wanted.empty())
        return std::nullopt;
    for (const auto& info : Objects()) {
        if (info.emailField.empty())
            continue;
        for (auto& record : store.Records(info.id)) {
            if (Lower(EmailOf(record, info.emailField)) != wanted)
                continue;
            std::string id = TextOf(record, "id");
            auto credentials = store.Credentials(id);
            if (!credentials || !VerifyPassword(password, *credentials))
                continue;
            std::string token = RandomHex(32);
            Store::WriteTransaction tx(store);
            store.AddToken(Sha256Hex(token), TokenOwner{info.id, id});
            tx.Commit();
            Resolver resolver(store);
            std::string profile = "profile_" + info.id.substr(info.id.find('_') + 1);
            return json{
                {"approval_status", "approved"},
                {"empty_pass", false},
                {"email", EmailOf(record, info.emailField)},
                {"id", id},
                {"profile_keys", json::array({profile})},
                {"profile_objects", json::array({{{"entry_id", id}, {"object", info.id}}})},
                {"token", token},
                {"utility_key", ""},
                {"values", resolver.Resolve(info, std::move(record))},
            };
        }
    }
    return std::nullopt;
}

void Database::WriteUploadFile(const std::string& id, const std::string& bytes) {
    if (!IsRecordId(id))
        throw std::invalid_argument("An upload id must be a record id: " + id);
    std::filesystem::create_directories(filesDirectory);
    auto target = filesDirectory / id;
    auto partial = filesDirectory / (id + ".part");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out)
            throw std::runtime_error("Cannot write the upload " + partial.string());
    }
    std::filesystem::rename(partial, target);
}

UploadInfo Database::AddUpload(const std::string& kind, const std::string& filename,
                               const std::string& contentType, const std::string& bytes) {
    std::lock_guard lock(mutex);
    UploadInfo upload{NewRecordId(), kind, filename, contentType, static_cast<std::int64_t>(bytes.size())};
    WriteUploadFile(upload.id, bytes);
    store.AddUpload(upload);
    return upload;
}

std::optional<UploadInfo> Database::FindUpload(const std::string& id) {
    if (!IsRecordId(id))
        return std::nullopt;
    std::lock_guard lock(mutex);
    return store.FindUpload(id);
}

std::optional<std::string> Database::ReadUpload(const std::string& id) {
    if (!IsRecordId(id))
        return std::nullopt;
    std::ifstream in(filesDirectory / id, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ReserveResult Database::Reserve(const std::string& deviceId, const std::string& code) {
    if (deviceId.empty())
        throw RequestError(400, "A reservation needs a device id");
    if (code.empty())
        throw RequestError(400, "A reservation needs a session code");
    std::lock_guard lock(mutex);
    Store::WriteTransaction tx(store);
    ReserveResult result;
    for (const auto& session : store.Records(kSessions)) {
        if (TextOf(session, "field_98") == code || TextOf(session, "field_371") == code) {
            result.sessionId = TextOf(session, "id");
            break;
        }
    }
    if (result.sessionId.empty())
        throw RequestError(404, "No session has the code " + code);

    for (const auto& visitor : store.Records(kVisitors)) {
        if (TextOf(visitor, "field_72") == deviceId) {
            result.visitorId = TextOf(visitor, "id");
            break;
        }
    }
    if (result.visitorId.empty()) {
        // What the application writes for a new device: its id and nothing else.
        result.visitorId = NewRecordId();
        WriteRecord(kVisitors, result.visitorId,
                    {{"field_72", deviceId},
                     {"field_50", nullptr},
                     {"field_51", nullptr},
                     {"field_265", 0},
                     {"field_210", nullptr},
                     {"field_49", nullptr}},
                    true);
        result.visitorCreated = true;
    }

    for (auto& assignment : store.Records(kAssignments)) {
        if (!HasConnectionTo(assignment, "field_56", result.visitorId) ||
            !HasConnectionTo(assignment, "field_55", result.sessionId))
            continue;
        result.assignmentId = TextOf(assignment, "id");
        if (assignment.value("field_272", json()) != json(true)) {
            assignment["field_272"] = true;
            WriteRecord(kAssignments, result.assignmentId, std::move(assignment), false);
        }
        break;
    }
    if (result.assignmentId.empty()) {
        result.assignmentId = NewRecordId();
        WriteRecord(kAssignments, result.assignmentId,
                    {{"field_56", json::array({{{"id", result.visitorId}}})},
                     {"field_55", json::array({{{"id", result.sessionId}}})},
                     {"field_272", true},
                     {"field_57", nullptr}},
                    true);
        result.assignmentCreated = true;
    }
    tx.Commit();
    return result;
}

} // namespace LocalDb
