/*
 * Keeps named secrets as one JSON object in an owner-only file, next to a variant that holds them
 * only in memory. The file-backed constructor loads the entries once, and Get then answers from
 * memory. Set and Delete change a copy of the state, have Write save it and replace the state in
 * memory only once that succeeded, so a failed save leaves the old entries in force. These steps
 * run under one mutex. A file that could not be read or kept aside blocks saving for the life of
 * the object.
 */
#include "platform/device/CredentialStore.h"

#include <cerrno>
#include <sys/stat.h>
#include <system_error>

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>

#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/storage/PlayerPrefs.h"

namespace Device {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

std::error_code ErrnoCode(int error) {
    return std::error_code(error, std::system_category());
}

// Creates the folder with owner-only access (its missing parents too, whatever the
// umask), or tightens an existing one. A symbolic link there is refused: following
// it would keep secrets, and tighten the modes, wherever it points.
bool PrepareFolder(const fs::path& folder, std::error_code& error) {
    if (!Engine::Files::CreateFolders(folder.parent_path(), kFolderMode, error))
        return false;
    // EEXIST is let through because the checks below decide whether what stands there is usable;
    // it may be a plain file or a link.
    if (::mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) {
        error = ErrnoCode(errno);
        return false;
    }
    struct stat info {};
    // lstat describes a link itself; stat would report its target, and the link test below could
    // never match.
    if (::lstat(folder.c_str(), &info) != 0) {
        error = ErrnoCode(errno);
        return false;
    }
    if (S_ISLNK(info.st_mode)) {
        error = ErrnoCode(ELOOP);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = ErrnoCode(ENOTDIR);
        return false;
    }
    // The mask drops the file type bits and keeps the permissions: 040755 becomes 0755, which
    // differs from 0700 and is tightened. It also repairs a new folder that the umask left
    // narrower, such as 0500 under a umask of 0277.
    if ((info.st_mode & 07777) != kFolderMode && ::chmod(folder.c_str(), kFolderMode) != 0) {
        error = ErrnoCode(errno);
        return false;
    }
    return true;
}

// A path that does not exist counts as no link, so the constructor can go on to create the folder.
bool IsSymbolicLink(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Overwrites a buffer that held secrets before it is freed.
void Wipe(std::string& text) {
    // OPENSSL_cleanse is not optimized away, as a plain memset just before freeing may be. It must
    // run before clear(), which sets the size to zero.
    if (!text.empty())
        OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

// dump() throws on text that is not valid UTF-8, such as a lone 0xFF byte. Trying it here lets Set
// refuse such text before it reaches the entries, where it would make the dump in Write throw.
bool IsValidText(std::string_view text) {
    try {
        std::string dumped = json(text).dump();
        Wipe(dumped);
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

} // namespace

// Set and Delete copy this whole, so the flag travels with the entries into Write.
struct CredentialStore::Data {
    json entries = json::object();
    // Set when the file exists but could not be read or kept aside: writing
    // would destroy the secrets it holds.
    bool writeBlocked = false;
};

fs::path CredentialStore::DefaultPath() {
    return fs::path(Engine::Application::PersistentDataPath()) / "credentials" / "credentials.json";
}

CredentialStore::CredentialStore(fs::path file) : path(std::move(file)), data(std::make_unique<Data>()) {
    const std::string name = path.string();
    std::error_code error;
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (IsSymbolicLink(folder)) {
        // Writes fail too: PrepareFolder refuses the link.
        Engine::Debug::LogError("CredentialStore: the folder of " + name +
                                " is a symbolic link; no credentials are read from it or saved there");
        return;
    }
    // Loading goes on after a failure, since an existing file may still be readable; Write
    // prepares the folder again before it saves.
    if (!PrepareFolder(folder, error))
        Engine::Debug::LogError("CredentialStore: could not prepare the folder of " + name + " (" +
                                error.message() + ")");
    Engine::Files::RemoveStaleTemporaries(path);

    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 07777) != kFileMode) {
        if (::chmod(path.c_str(), kFileMode) == 0)
            Engine::Debug::LogWarning("CredentialStore: " + name +
                                      " was readable by others; made it owner-only");
        else
            Engine::Debug::LogError("CredentialStore: could not make " + name + " owner-only (" +
                                    ErrnoCode(errno).message() + ")");
    }

    std::string text;
    switch (Engine::Files::ReadAll(path, text, error)) {
    // No file yet is the normal first start: the store is empty and may be saved.
    case Engine::Files::ReadResult::Missing:
        return;
    case Engine::Files::ReadResult::Failed:
        data->writeBlocked = true;
        Engine::Debug::LogError("CredentialStore: could not read " + name + " (" + error.message() +
                                "); no credentials are available and none will be saved");
        return;
    case Engine::Files::ReadResult::Ok:
        break;
    }
    // A blank file holds nothing to lose, so it counts as an empty store and not as a damaged one.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return;
    // With exceptions turned off, bad input yields a discarded value, which is tested below.
    json parsed = json::parse(text, nullptr, false);
    Wipe(text);
    // The parser's own messages quote the text they stopped at, which may be
    // a secret: only a fixed description reaches the log.
    std::string problem;
    if (parsed.is_discarded())
        problem = "not valid JSON";
    else if (!parsed.is_object())
        problem = "not a JSON object";
    if (problem.empty()) {
        data->entries = std::move(parsed);
        return;
    }
    // Once the damaged file is kept aside, a later save can write a new one without destroying it.
    fs::path aside = Engine::Files::KeepAside(path, error);
    if (aside.empty()) {
        data->writeBlocked = true;
        Engine::Debug::LogError("CredentialStore: " + name + " is damaged (" + problem +
                                ") and could not be kept aside (" + error.message() +
                                "); none will be saved");
        return;
    }
    Engine::Debug::LogError("CredentialStore: " + name + " is damaged (" + problem + "); kept it as " +
                            aside.string() + " and started with no credentials");
}

// Defined here because unique_ptr needs the complete Data to delete it.
CredentialStore::~CredentialStore() = default;

std::optional<std::string> CredentialStore::Get(std::string_view key) const {
    std::lock_guard lock(mutex);
    auto it = data->entries.find(std::string(key));
    // An entry that is not a string reads as absent, yet stays in the entries and is written back
    // by the next save.
    if (it == data->entries.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// Takes no lock itself: Set and Delete call it while holding the mutex.
bool CredentialStore::Write(const Data& next) {
    const std::string name = path.string();
    if (next.writeBlocked) {
        Engine::Debug::LogError("CredentialStore: not saving " + name +
                                ": it could not be read and would be lost");
        return false;
    }
    std::error_code error;
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    bool written = false;
    if (PrepareFolder(folder, error)) {
        std::string text = next.entries.dump(2) + "\n";
        written =
            Engine::Files::WriteAtomically(path, text, kFileMode, Engine::Files::IfExists::Replace, error);
        Wipe(text);
    }
    if (!written)
        Engine::Debug::LogError("CredentialStore: could not save " + name + " (" + error.message() + ")");
    return written;
}

bool CredentialStore::Set(std::string_view key, std::string_view secret) {
    if (!IsValidText(key) || !IsValidText(secret)) {
        Engine::Debug::LogError(
            "CredentialStore: a key or secret that is not valid UTF-8 was not stored in " + path.string());
        return false;
    }
    std::lock_guard lock(mutex);
    Data next = *data;
    next.entries[std::string(key)] = std::string(secret);
    if (!Write(next))
        return false;
    *data = std::move(next);
    return true;
}

bool CredentialStore::Delete(std::string_view key) {
    std::lock_guard lock(mutex);
    // An absent key is already deleted, so this succeeds without touching the file, even when
    // saving is blocked.
    if (!data->entries.contains(std::string(key)))
        return true;
    Data next = *data;
    next.entries.erase(std::string(key));
    if (!Write(next))
        return false;
    *data = std::move(next);
    return true;
}

std::optional<std::string> MemoryCredentialStore::Get(std::string_view key) const {
    std::lock_guard lock(mutex);
    auto it = secrets.find(key);
    if (it == secrets.end())
        return std::nullopt;
    return it->second;
}

bool MemoryCredentialStore::Set(std::string_view key, std::string_view secret) {
    std::lock_guard lock(mutex);
    if (failWrites)
        return false;
    secrets.insert_or_assign(std::string(key), std::string(secret));
    return true;
}

bool MemoryCredentialStore::Delete(std::string_view key) {
    std::lock_guard lock(mutex);
    // Tested before the lookup, so while writes are set to fail, deleting an absent key fails too.
    if (failWrites)
        return false;
    if (auto it = secrets.find(key); it != secrets.end())
        secrets.erase(it);
    return true;
}

// Affects only Set and Delete; stored secrets can still be read.
void MemoryCredentialStore::SetFailWrites(bool fail) {
    std::lock_guard lock(mutex);
    failWrites = fail;
}

} // namespace Device
