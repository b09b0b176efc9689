#pragma once
// The SQLite file behind the local tour database: records as JSON texts keyed
// by object and id, the sign-in credentials of user records, sign-in tokens
// (hashed), upload descriptions and a few facts about the file itself.
//
// Every statement is prepared and bound; nothing from a request is ever part
// of SQL text. Not thread-safe: one owner (the Database) serialises access.
// Several processes may share one file: a WriteTransaction takes SQLite's
// write lock up front, so a read-modify-write never interleaves with another's.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/localdb/Secrets.h"

struct sqlite3;

namespace LocalDb {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct UploadInfo {
    std::string id;
    std::string kind; // "file" or "image"
    std::string filename;
    std::string contentType;
    std::int64_t size = 0;
};

struct TokenOwner {
    std::string object;  // the user record's object
    std::string entryId; // the user record's id
};

class Store {
public:
    // Opens or creates the file and its tables; throws StoreError.
    explicit Store(const std::filesystem::path& file);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // BEGIN IMMEDIATE on construction; rolls back unless committed.
    class WriteTransaction {
    public:
        explicit WriteTransaction(Store& store);
        ~WriteTransaction();
        WriteTransaction(const WriteTransaction&) = delete;
        WriteTransaction& operator=(const WriteTransaction&) = delete;
        void Commit();

    private:
        Store& store;
        bool done = false;
    };

    std::int64_t RecordCount();
    // In creation order; rows whose text no longer parses are left out.
    std::vector<nlohmann::json> Records(const std::string& object);
    std::optional<nlohmann::json> Record(const std::string& object, const std::string& id);
    // Throws StoreError when the object already holds that id.
    void InsertRecord(const std::string& object, const std::string& id, const nlohmann::json& record);
    bool ReplaceRecord(const std::string& object, const std::string& id, const nlohmann::json& record);
    bool DeleteRecord(const std::string& object, const std::string& id);

    void SetCredentials(const std::string& entryId, const std::string& object, const PasswordHash& hash);
    std::optional<PasswordHash> Credentials(const std::string& entryId);
    void DeleteCredentials(const std::string& entryId);

    void AddToken(const std::string& tokenHash, const TokenOwner& owner);
    std::optional<TokenOwner> FindToken(const std::string& tokenHash);

    void AddUpload(const UploadInfo& upload);
    std::optional<UploadInfo> FindUpload(const std::string& id);
    std::vector<UploadInfo> Uploads();

    std::optional<std::string> Meta(const std::string& key);
    void SetMeta(const std::string& key, const std::string& value);

    // Empties every table.
    void Clear();

private:
    void Exec(const char* sql);
    sqlite3* db = nullptr;
};

} // namespace LocalDb
