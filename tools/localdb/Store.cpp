#include "tools/localdb/Store.h"

#include <sqlite3.h>

#include <chrono>
#include <string_view>
#include <utility>

namespace LocalDb {
namespace {

using nlohmann::json;

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// One prepared statement, finalised on every path.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            Fail(db, "Preparing a statement failed");
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::string_view text) {
        if (sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            Fail(db, "Binding a value failed");
        return *this;
    }
    Statement& Bind(int index, std::int64_t value) {
        if (sqlite3_bind_int64(stmt, index, value) != SQLITE_OK)
            Fail(db, "Binding a value failed");
        return *this;
    }

    // True while a row is at hand; false when done.
    bool Step() {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        Fail(db, "A statement failed");
    }
    void Run() {
        while (Step()) {
        }
    }

    std::string Text(int column) const {
        auto text = sqlite3_column_text(stmt, column);
        if (!text)
            return "";
        return std::string(reinterpret_cast<const char*>(text),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(stmt, column); }
    int Changes() const { return sqlite3_changes(db); }

private:
    sqlite3* db;
    sqlite3_stmt* stmt = nullptr;
};

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

Store::Store(const std::filesystem::path& file) {
    int rc = sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        db = nullptr;
        throw StoreError("Cannot open the database " + file.string() + ": " + message);
    }
    try {
        // A reservation from a second process may arrive while the server runs.
        sqlite3_busy_timeout(db, 5000);
        Exec("PRAGMA journal_mode=WAL");
        Exec("CREATE TABLE IF NOT EXISTS records ("
             " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
             " object TEXT NOT NULL, id TEXT NOT NULL, json TEXT NOT NULL,"
             " UNIQUE (object, id))");
        Exec("CREATE TABLE IF NOT EXISTS credentials ("
             " entry_id TEXT PRIMARY KEY, object TEXT NOT NULL,"
             " salt TEXT NOT NULL, hash TEXT NOT NULL, iterations INTEGER NOT NULL)");
        Exec("CREATE TABLE IF NOT EXISTS tokens ("
             " hash TEXT PRIMARY KEY, object TEXT NOT NULL, entry_id TEXT NOT NULL, created INTEGER NOT "
             "NULL)");
        Exec("CREATE TABLE IF NOT EXISTS uploads ("
             " id TEXT PRIMARY KEY, kind TEXT NOT NULL, filename TEXT NOT NULL,"
             " content_type TEXT NOT NULL, size INTEGER NOT NULL, created INTEGER NOT NULL)");
        Exec("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    } catch (...) {
        sqlite3_close(db);
        db = nullptr;
        throw;
    }
}

Store::~Store() {
    sqlite3_close(db);
}

void Store::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw StoreError(std::string("A statement failed: ") + message);
    }
}

Store::WriteTransaction::WriteTransaction(Store& store) : store(store) {
    store.Exec("BEGIN IMMEDIATE");
}

Store::WriteTransaction::~WriteTransaction() {
    if (!done)
        sqlite3_exec(store.db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Store::WriteTransaction::Commit() {
    store.Exec("COMMIT");
    done = true;
}

std::int64_t Store::RecordCount() {
    Statement s(db, "SELECT COUNT(*) FROM records");
    return s.Step() ? s.Int(0) : 0;
}

std::vector<json> Store::Records(const std::string& object) {
    Statement s(db, "SELECT json FROM records WHERE object = ?1 ORDER BY seq");
    s.Bind(1, object);
    std::vector<json> out;
    while (s.Step()) {
        auto record = json::parse(s.Text(0), nullptr, false);
        if (record.is_object())
            out.push_back(std::move(record));
    }
    return out;
}

std::optional<json> Store::Record(const std::string& object, const std::string& id) {
    Statement s(db, "SELECT json FROM records WHERE object = ?1 AND id = ?2");
    s.Bind(1, object).Bind(2, id);
    if (!s.Step())
        return std::nullopt;
    auto record = json::parse(s.Text(0), nullptr, false);
    if (!record.is_object())
        return std::nullopt;
    return record;
}

void Store::InsertRecord(const std::string& object, const std::string& id, const json& record) {
    Statement s(db, "INSERT INTO records (object, id, json) VALUES (?1, ?2, ?3)");
    s.Bind(1, object).Bind(2, id).Bind(3, record.dump());
    s.Run();
}

bool Store::ReplaceRecord(const std::string& object, const std::string& id, const json& record) {
    Statement s(db, "UPDATE records SET json = ?3 WHERE object = ?1 AND id = ?2");
    s.Bind(1, object).Bind(2, id).Bind(3, record.dump());
    s.Run();
    return s.Changes() > 0;
}

bool Store::DeleteRecord(const std::string& object, const std::string& id) {
    Statement s(db, "DELETE FROM records WHERE object = ?1 AND id = ?2");
    s.Bind(1, object).Bind(2, id);
    s.Run();
    return s.Changes() > 0;
}

void Store::SetCredentials(const std::string& entryId, const std::string& object, const PasswordHash& hash) {
    Statement s(
        db, "INSERT INTO credentials (entry_id, object, salt, hash, iterations) VALUES (?1, ?2, ?3, ?4, ?5)"
            " ON CONFLICT (entry_id) DO UPDATE SET object = ?2, salt = ?3, hash = ?4, iterations = ?5");
    s.Bind(1, entryId)
        .Bind(2, object)
        .Bind(3, hash.salt)
        .Bind(4, hash.hash)
        .Bind(5, std::int64_t{hash.iterations});
    s.Run();
}

std::optional<PasswordHash> Store::Credentials(const std::string& entryId) {
    Statement s(db, "SELECT salt, hash, iterations FROM credentials WHERE entry_id = ?1");
    s.Bind(1, entryId);
    if (!s.Step())
        return std::nullopt;
    return PasswordHash{s.Text(0), s.Text(1), static_cast<int>(s.Int(2))};
}

void Store::DeleteCredentials(const std::string& entryId) {
    Statement s(db, "DELETE FROM credentials WHERE entry_id = ?1");
    s.Bind(1, entryId);
    s.Run();
    Statement t(db, "DELETE FROM tokens WHERE entry_id = ?1");
    t.Bind(1, entryId);
    t.Run();
}

void Store::AddToken(const std::string& tokenHash, const TokenOwner& owner) {
    Statement s(db,
                "INSERT OR REPLACE INTO tokens (hash, object, entry_id, created) VALUES (?1, ?2, ?3, ?4)");
    s.Bind(1, tokenHash).Bind(2, owner.object).Bind(3, owner.entryId).Bind(4, NowSeconds());
    s.Run();
}

std::optional<TokenOwner> Store::FindToken(const std::string& tokenHash) {
    Statement s(db, "SELECT object, entry_id FROM tokens WHERE hash = ?1");
    s.Bind(1, tokenHash);
    if (!s.Step())
        return std::nullopt;
    return TokenOwner{s.Text(0), s.Text(1)};
}

void Store::AddUpload(const UploadInfo& upload) {
    Statement s(db, "INSERT OR REPLACE INTO uploads (id, kind, filename, content_type, size, created)"
                    " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    s.Bind(1, upload.id).Bind(2, upload.kind).Bind(3, upload.filename).Bind(4, upload.contentType);
    s.Bind(5, upload.size).Bind(6, NowSeconds());
    s.Run();
}

std::optional<UploadInfo> Store::FindUpload(const std::string& id) {
    Statement s(db, "SELECT id, kind, filename, content_type, size FROM uploads WHERE id = ?1");
    s.Bind(1, id);
    if (!s.Step())
        return std::nullopt;
    return UploadInfo{s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Int(4)};
}

std::vector<UploadInfo> Store::Uploads() {
    Statement s(db, "SELECT id, kind, filename, content_type, size FROM uploads ORDER BY created, id");
    std::vector<UploadInfo> out;
    while (s.Step())
        out.push_back(UploadInfo{s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Int(4)});
    return out;
}

std::optional<std::string> Store::Meta(const std::string& key) {
    Statement s(db, "SELECT value FROM meta WHERE key = ?1");
    s.Bind(1, key);
    if (!s.Step())
        return std::nullopt;
    return s.Text(0);
}

void Store::SetMeta(const std::string& key, const std::string& value) {
    Statement s(db, "INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)");
    s.Bind(1, key).Bind(2, value);
    s.Run();
}

void Store::Clear() {
    Exec("DELETE FROM records");
    Exec("DELETE FROM credentials");
    Exec("DELETE FROM tokens");
    Exec("DELETE FROM uploads");
    Exec("DELETE FROM meta");
}

} // namespace LocalDb
