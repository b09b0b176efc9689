/*
 * Holds preferences in memory as one JSON object per store, read from disk in the constructor and
 * written back only by Save(). Each store guards the object and its dirty flag with its own mutex:
 * changes raise the flag, and Save() lowers it once the file has been replaced. The file helpers
 * underneath report failures through their result and an error_code. The static facade keeps one
 * shared current store behind a second mutex, which it releases before calling into that store.
 * Destroying or swapping a store does not save it, so changes not yet saved go with its last
 * owner.
 */
#include "platform/engine/storage/PlayerPrefs.h"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Application.h"

namespace Engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace Files {
namespace {

std::error_code ErrnoCode(int error) {
    return std::error_code(error, std::system_category());
}

// The link() errors on which callers fall back to rename(). EEXIST is not among them: it means the
// name is taken.
bool NoHardLinks(int error) {
    return error == EPERM || error == ENOTSUP || error == EXDEV;
}

// Shared by the writer and the cleanup, which finds leftovers by this prefix; change it for both
// or for neither.
std::string TemporaryPrefix(const fs::path& file) {
    return file.filename().string() + ".tmp-";
}

// On false, errno still holds the cause, and the caller must read it before its next system call.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write() may take only part: if 4096 of 10000 bytes went out, the loop goes on with the
        // remaining 5904.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced (some
// file systems) still got the rename, so failure here is not reported.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

// Folders made before a later part fails are left in place.
bool CreateFolders(const fs::path& folder, unsigned mode, std::error_code& error) {
    error.clear();
    // A bare file name has an empty parent path, meaning the current folder, so there is nothing
    // to create.
    if (folder.empty())
        return true;
    // Parents first, so each folder this call makes gets the mode, not the umask's leave.
    fs::path current;
    // For a/b/c this tries a, then a/b, then a/b/c.
    for (const auto& part : folder) {
        current /= part;
        if (::mkdir(current.c_str(), static_cast<mode_t>(mode)) == 0) {
            // mkdir applies the umask, which may leave less than asked for (or more
            // than asked, never): set exactly the mode.
            if (::chmod(current.c_str(), static_cast<mode_t>(mode)) != 0) {
                error = ErrnoCode(errno);
                return false;
            }
            continue;
        }
        // Saved first, because stat() below may overwrite errno.
        const int code = errno;
        struct stat info {};
        // mkdir() reports EEXIST for files too, so the kind is checked; stat() follows links, so a
        // link to a folder counts as one.
        if (code == EEXIST && ::stat(current.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            continue;
        error = ErrnoCode(code == EEXIST ? ENOTDIR : code);
        return false;
    }
    return true;
}

// On Failed, text may hold the part read before the error; on Missing, error is left untouched.
ReadResult ReadAll(const fs::path& file, std::string& text, std::error_code& error) {
    text.clear();
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A path through a non-folder cannot hold a file either.
        if (errno == ENOENT || errno == ENOTDIR)
            return ReadResult::Missing;
        error = ErrnoCode(errno);
        return ReadResult::Failed;
    }
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Taken before close(), which may change errno.
            error = ErrnoCode(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

// The order carries the guarantee: the content is flushed before the name points at it, and the
// folder is synced only after the rename.
bool WriteAtomically(const fs::path& file, std::string_view bytes, unsigned mode, IfExists ifExists,
                     std::error_code& error) {
    // The temporary must sit in the target's own folder, since rename() and link() do not work
    // across file systems.
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::string pattern = (folder / (TemporaryPrefix(file) + "XXXXXX")).string();
    // mkstemp() overwrites the six X characters in place, so pattern holds the real name
    // afterwards.
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = ErrnoCode(errno);
        return false;
    }
    const std::string temporary = pattern;
    // Takes the code as an argument so that errno is read before unlink() can change it.
    auto fail = [&](int code) {
        error = ErrnoCode(code);
        ::unlink(temporary.c_str());
        return false;
    };
    // fchmod() is not subject to the umask, so the file gets exactly mode while it still has its
    // temporary name.
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        int code = errno;
        ::close(fd);
        return fail(code);
    }
    if (::close(fd) != 0)
        return fail(errno);
    // Once link() succeeds the content has two names, and dropping the temporary one leaves just
    // the target.
    if (ifExists == IfExists::Keep) {
        // link() refuses to replace an existing name, so two writers cannot
        // both win.
        if (::link(temporary.c_str(), file.c_str()) != 0) {
            int code = errno;
            // File systems without hard links: a plain rename after the check.
            if (code == EEXIST || !NoHardLinks(code))
                return fail(code);
            std::error_code ec;
            if (fs::exists(file, ec))
                return fail(EEXIST);
            if (::rename(temporary.c_str(), file.c_str()) != 0)
                return fail(errno);
        } else {
            ::unlink(temporary.c_str());
        }
    } else if (::rename(temporary.c_str(), file.c_str()) != 0) {
        return fail(errno);
    }
    SyncFolder(folder);
    return true;
}

// Best effort: a folder that cannot be listed, or a file that cannot be removed, is passed over
// without a report.
void RemoveStaleTemporaries(const fs::path& file) {
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string prefix = TemporaryPrefix(file);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // The exact length keeps longer or shorter names out: for prefs.json the prefix has 15
        // characters, so only names of 21 match.
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) {
            // Kept apart from ec, which the loop condition tests, so one failed removal does not
            // end the scan.
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
    }
}

fs::path KeepAside(const fs::path& file, std::error_code& error) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = file.string() + ".corrupt-" + stamp;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The stamp counts whole seconds, so copies made within one second are told apart by a
        // suffix: none, then -1, up to -99.
        fs::path aside = attempt == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(attempt));
        // Never replace an earlier damaged copy.
        if (::link(file.c_str(), aside.c_str()) == 0) {
            // If the old name cannot be dropped, the new one is taken back, leaving the file under
            // its old name only.
            if (::unlink(file.c_str()) != 0) {
                error = ErrnoCode(errno);
                ::unlink(aside.c_str());
                return {};
            }
            return aside;
        }
        int code = errno;
        if (code == EEXIST)
            continue;
        std::error_code ec;
        // rename() would replace an existing file, so the name is first checked to be free.
        if (NoHardLinks(code) && !fs::exists(aside, ec) && ::rename(file.c_str(), aside.c_str()) == 0)
            return aside;
        // Reports the error from link(), even when the fallback rename was what failed last.
        error = ErrnoCode(code);
        return {};
    }
    error = ErrnoCode(EEXIST);
    return {};
}

} // namespace Files

namespace {

// Building a json string does not check its encoding, but dump() throws on invalid UTF-8. Testing
// here keeps such text out of entries, where it would make Save() throw.
bool IsValidText(std::string_view text) {
    try {
        (void)json(text).dump();
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

} // namespace

// Guarded by the store's mutex, except in the constructor, where no other thread can have the
// store yet.
struct PlayerPrefsStore::Data {
    json entries = json::object();
    // Raised by a setter even when the new value equals the old one.
    bool dirty = false;
    // Set when the file exists but could not be read or kept aside: saving
    // would destroy what it holds.
    bool saveBlocked = false;

    // The caller must hold the mutex for as long as it uses the pointer, which points into
    // entries.
    const json* Find(std::string_view key) const {
        auto it = entries.find(std::string(key));
        return it == entries.end() ? nullptr : &*it;
    }
};

PlayerPrefsStore::PlayerPrefsStore(fs::path file) : path(std::move(file)), data(std::make_unique<Data>()) {
    const std::string name = path.string();
    // Runs before this store can write, so it cannot hit the store's own temporaries.
    Files::RemoveStaleTemporaries(path);

    std::string text;
    std::error_code error;
    switch (Files::ReadAll(path, text, error)) {
    case Files::ReadResult::Missing:
        // dirty stays false, so no file appears until something is set and saved.
        return;
    case Files::ReadResult::Failed:
        data->saveBlocked = true;
        Debug::LogError("PlayerPrefs: could not read " + name + " (" + error.message() +
                        "); using empty preferences and not saving over the file");
        return;
    case Files::ReadResult::Ok:
        break;
    }
    // An empty or blank file counts as having no preferences, not as damaged, so nothing is kept
    // aside.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return;

    // The false turns exceptions off: bad input yields a discarded value instead.
    json parsed = json::parse(text, nullptr, false);
    std::string problem;
    if (parsed.is_discarded())
        problem = "not valid JSON";
    else if (!parsed.is_object())
        problem = "not a JSON object";
    if (problem.empty()) {
        // Value kinds are not checked here. The getters do that on reading, and entries of other
        // kinds are written back on the next save.
        data->entries = std::move(parsed);
        return;
    }

    // Success frees the original name, so a later Save() can create a new file there.
    fs::path aside = Files::KeepAside(path, error);
    if (aside.empty()) {
        data->saveBlocked = true;
        Debug::LogError("PlayerPrefs: " + name + " is damaged (" + problem +
                        ") and could not be kept aside (" + error.message() +
                        "); using empty preferences and not saving over the file");
        return;
    }
    Debug::LogError("PlayerPrefs: " + name + " is damaged (" + problem + "); kept it as " + aside.string() +
                    " and started with empty preferences");
}

PlayerPrefsStore::~PlayerPrefsStore() = default;

bool PlayerPrefsStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex);
    return data->Find(key) != nullptr;
}

std::string PlayerPrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex);
    const json* value = data->Find(key);
    if (!value || !value->is_string())
        return std::string(defaultValue);
    return value->get<std::string>();
}

// A fractional value such as 3.0 is not converted and reads as the default.
int PlayerPrefsStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex);
    const json* value = data->Find(key);
    if (!value)
        return defaultValue;
    // The file may have been edited by hand: a number out of int range is
    // not an int.
    if (value->is_number_unsigned()) {
        auto v = value->get<std::uint64_t>();
        return v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(v)
                                                                                : defaultValue;
    }
    if (value->is_number_integer()) {
        auto v = value->get<std::int64_t>();
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()
                   ? static_cast<int>(v)
                   : defaultValue;
    }
    return defaultValue;
}

float PlayerPrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex);
    const json* value = data->Find(key);
    // A whole number is not a float here: 2 in the file gives the default, 2.0 gives 2.
    if (!value || !value->is_number_float())
        return defaultValue;
    // A hand-edited number past float's range is no float (converting it is undefined).
    const double number = value->get<double>();
    // Written as a negated <= so that NaN would also take the default; 1e39 does, being past about
    // 3.4e38.
    if (!(std::fabs(number) <= static_cast<double>(std::numeric_limits<float>::max())))
        return defaultValue;
    return static_cast<float>(number);
}

void PlayerPrefsStore::SetString(std::string_view key, std::string_view value) {
    if (!IsValidText(key) || !IsValidText(value)) {
        Debug::LogError("PlayerPrefs: a key or string value that is not valid UTF-8 was not stored in " +
                        path.string());
        return;
    }
    std::lock_guard lock(mutex);
    // Replaces whatever the key held, also a value of another kind.
    data->entries[std::string(key)] = std::string(value);
    data->dirty = true;
}

void PlayerPrefsStore::SetInt(std::string_view key, int value) {
    if (!IsValidText(key)) {
        Debug::LogError("PlayerPrefs: a key that is not valid UTF-8 was not stored in " + path.string());
        return;
    }
    std::lock_guard lock(mutex);
    data->entries[std::string(key)] = value;
    data->dirty = true;
}

void PlayerPrefsStore::SetFloat(std::string_view key, float value) {
    if (!IsValidText(key)) {
        Debug::LogError("PlayerPrefs: a key that is not valid UTF-8 was not stored in " + path.string());
        return;
    }
    // JSON has no NaN or infinity; stored, it would come back as null.
    if (!std::isfinite(value)) {
        Debug::LogError("PlayerPrefs: the value of \"" + std::string(key) +
                        "\" is not a finite number and was not stored");
        return;
    }
    std::lock_guard lock(mutex);
    // Widening is exact, so GetFloat narrows back to the same float, though 0.1f appears in the
    // file as 0.10000000149011612.
    data->entries[std::string(key)] = static_cast<double>(value);
    data->dirty = true;
}

void PlayerPrefsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex);
    // Deleting an absent key changes nothing and must not cause a write.
    if (data->entries.erase(std::string(key)) > 0)
        data->dirty = true;
}

void PlayerPrefsStore::DeleteAll() {
    std::lock_guard lock(mutex);
    if (!data->entries.empty())
        data->dirty = true;
    data->entries = json::object();
}

bool PlayerPrefsStore::HasUnsavedChanges() const {
    std::lock_guard lock(mutex);
    return data->dirty;
}

// The lock is held through the disk write, so no change can slip in between dump() and clearing
// dirty; other calls on this store wait meanwhile.
bool PlayerPrefsStore::Save() {
    std::lock_guard lock(mutex);
    if (!data->dirty)
        return true;
    const std::string name = path.string();
    // Nothing lifts the block during the store's life, so each later attempt with changes fails
    // here too.
    if (data->saveBlocked) {
        Debug::LogError("PlayerPrefs: not saving " + name + ": it could not be read and would be lost");
        return false;
    }
    std::error_code ec;
    // The modes leave folder and file to their owner alone.
    if (Files::CreateFolders(path.parent_path(), 0700, ec)) {
        std::string text = data->entries.dump(2) + "\n";
        if (Files::WriteAtomically(path, text, 0600, Files::IfExists::Replace, ec)) {
            data->dirty = false;
            return true;
        }
    }
    // ec comes from whichever step failed; dirty is still set, so the next call tries again.
    Debug::LogError("PlayerPrefs: could not save " + name + " (" + ec.message() + ")");
    return false;
}

namespace {

// store is null until the first use and again after SetStore(nullptr).
struct Facade {
    std::mutex mutex;
    std::shared_ptr<PlayerPrefsStore> store;
};

Facade& TheFacade() {
    static Facade* facade = new Facade(); // never destroyed: saved from quit handlers during exit
    return *facade;
}

} // namespace

fs::path PlayerPrefs::DefaultPath() {
    return fs::path(Application::PersistentDataPath()) / "prefs.json";
}

// Opening under the lock lets simultaneous first calls share one store. The returned pointer keeps
// it alive even if SetStore swaps it meanwhile.
std::shared_ptr<PlayerPrefsStore> PlayerPrefs::Store() {
    auto& facade = TheFacade();
    std::lock_guard lock(facade.mutex);
    if (!facade.store)
        facade.store = std::make_shared<PlayerPrefsStore>(DefaultPath());
    return facade.store;
}

std::shared_ptr<PlayerPrefsStore> PlayerPrefs::Open(const fs::path& file) {
    // The file is read before the facade's lock is taken, so calls to the current store are not
    // held up.
    auto store = std::make_shared<PlayerPrefsStore>(file);
    SetStore(store);
    return store;
}

void PlayerPrefs::SetStore(std::shared_ptr<PlayerPrefsStore> store) {
    auto& facade = TheFacade();
    std::lock_guard lock(facade.mutex);
    facade.store = std::move(store);
}

// Each forwarder looks up the current store afresh, so two calls in a row may reach different
// stores if SetStore runs between them.
bool PlayerPrefs::HasKey(std::string_view key) {
    return Store()->HasKey(key);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store()->GetString(key, defaultValue);
}
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Store()->GetInt(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Store()->GetFloat(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store()->SetString(key, value);
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    Store()->SetInt(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Store()->SetFloat(key, value);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    Store()->DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    Store()->DeleteAll();
}

// Does not go through Store(), which would open the default file just to find nothing to save.
bool PlayerPrefs::Save() {
    std::shared_ptr<PlayerPrefsStore> store;
    {
        auto& facade = TheFacade();
        std::lock_guard lock(facade.mutex);
        // Copied out so that the disk write runs without the facade's lock.
        store = facade.store;
    }
    return store ? store->Save() : true;
}

} // namespace Engine
