#pragma once
// The local tour database behind the HTTP routes: records of the hosted
// service's objects, read the way the service answers them (connection
// identifiers and lookup fields filled in at read time), user sign-in, uploads
// and the device reservations of the session-code entry.
//
// Addresses of this server's own files are stored with the placeholder
// kOriginPlaceholder in place of "http://127.0.0.1:PORT", so that they survive a
// restart on another port; the server swaps it in and out at its edge.
//
// Thread-safe: every call holds one lock, and writes run in SQLite write
// transactions, so another process may reserve on the same file meanwhile.
// Bad input throws RequestError with the status the hosted service would give.
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/localdb/RequestError.h"
#include "tools/localdb/Store.h"

namespace LocalDb {

inline constexpr const char* kOriginPlaceholder = "{{origin}}";

struct ReserveResult {
    std::string sessionId;
    std::string visitorId;
    std::string assignmentId;
    bool visitorCreated = false;
    bool assignmentCreated = false;
};

class Database {
public:
    // Opens or creates the SQLite file; uploads live in FilesDirectory(), the
    // folder "<file name without extension>-files" beside it.
    explicit Database(const std::filesystem::path& file);

    const std::filesystem::path& File() const { return file; }
    const std::filesystem::path& FilesDirectory() const { return filesDirectory; }

    bool IsEmpty();
    // Loads the demo set with session start times counted from `now`.
    void SeedDemo(std::chrono::system_clock::time_point now);
    // Removes every record, account, token and upload, then loads the demo set.
    void Reset(std::chrono::system_clock::time_point now);

    // Records as answered: 404 for an object this database does not hold.
    std::vector<nlohmann::json> List(const std::string& object);
    std::optional<nlohmann::json> Get(const std::string& object, const std::string& id);
    // The body's members become a new record with a new id; 400 unless the body is an object.
    nlohmann::json Create(const std::string& object, const nlohmann::json& body);
    // Merges the body's members into the record; none when there is no such record.
    std::optional<nlohmann::json> Update(const std::string& object, const std::string& id,
                                         const nlohmann::json& body);
    bool Delete(const std::string& object, const std::string& id);

    // Views: 404 for an unknown view; the signed-in assignments need the
    // token of a sign-in (401 otherwise); creations only through form views (400).
    std::vector<nlohmann::json> ListView(const std::string& scene, const std::string& view,
                                         const std::optional<std::string>& authorization);
    std::string ViewObject(const std::string& scene, const std::string& view);
    nlohmann::json CreateThroughView(const std::string& scene, const std::string& view,
                                     const nlohmann::json& body);

    // The "user" member of the sign-in answer, with a new token; none when the
    // e-mail (compared without case) and password match no user record.
    std::optional<nlohmann::json> SignIn(const std::string& email, const std::string& password);

    UploadInfo AddUpload(const std::string& kind, const std::string& filename, const std::string& contentType,
                         const std::string& bytes);
    std::optional<UploadInfo> FindUpload(const std::string& id);
    std::optional<std::string> ReadUpload(const std::string& id);

    // Reserves the session whose session code or spectator code is `code` for
    // the device: creates its visitor when missing and one valid assignment,
    // unless one exists already. 404 when no session has that code.
    ReserveResult Reserve(const std::string& deviceId, const std::string& code);

private:
    class Resolver;
    nlohmann::json WriteRecord(const std::string& object, const std::string& id, nlohmann::json record,
                               bool created);
    void SeedDemoLocked(std::chrono::system_clock::time_point now);
    void WriteUploadFile(const std::string& id, const std::string& bytes);

    std::filesystem::path file;
    std::filesystem::path filesDirectory;
    std::mutex mutex;
    Store store;
};

} // namespace LocalDb
