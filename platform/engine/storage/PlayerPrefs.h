#pragma once
// Stored preferences: a flat set of string, int and float values under text
// keys, kept in one JSON file.
//
// PlayerPrefsStore is one such file. Changes stay in memory until Save(),
// which replaces the file atomically: a crash at any moment leaves the old
// file or the new one, never a torn one. A damaged file is logged, renamed
// aside ("<name>.corrupt-<UTC time>") and the store starts empty, so the
// damaged bytes are never overwritten. All methods are thread-safe.
// Secrets do not belong here: they go to the device's credential store.
//
// PlayerPrefs is the application-wide facade over one store, by default
// "<persistent data folder>/prefs.json"; tests point it elsewhere with Open()
// or SetStore(). Application::Quit() saves it.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

namespace Engine {

class PlayerPrefsStore {
public:
    // Loads the file; a missing file is an empty store.
    explicit PlayerPrefsStore(std::filesystem::path file);
    ~PlayerPrefsStore();
    PlayerPrefsStore(const PlayerPrefsStore&) = delete;
    PlayerPrefsStore& operator=(const PlayerPrefsStore&) = delete;

    const std::filesystem::path& Path() const { return path; }

    bool HasKey(std::string_view key) const;
    // A key that holds a value of another kind reads as the default.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;

    // Keys and strings must be UTF-8 and floats finite; other values are
    // logged and not stored.
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file when something changed since the last save. Returns
    // false (and logs an error naming the file) when it could not; the
    // changes then stay in memory for a later attempt.
    bool Save();
    bool HasUnsavedChanges() const;

private:
    struct Data;
    const std::filesystem::path path;
    mutable std::mutex mutex;
    std::unique_ptr<Data> data;
};

class PlayerPrefs {
public:
    static bool HasKey(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Saves the current store; true when there is none yet (nothing changed).
    static bool Save();

    // Makes a store of this file the current one and returns it.
    static std::shared_ptr<PlayerPrefsStore> Open(const std::filesystem::path& file);
    // Null goes back to the default file, opened at the next use.
    static void SetStore(std::shared_ptr<PlayerPrefsStore> store);
    // The current store, opening the default file when there is none.
    static std::shared_ptr<PlayerPrefsStore> Store();
    // "<persistent data folder>/prefs.json".
    static std::filesystem::path DefaultPath();
};

// File helpers shared by the stores of this layer and the device layer.
namespace Files {

enum class ReadResult { Ok, Missing, Failed };
// Reads the whole file into text; on Failed, error says why.
ReadResult ReadAll(const std::filesystem::path& file, std::string& text, std::error_code& error);

// Creates the folder and its missing parents, each with exactly `mode` whatever
// the process umask (0700 for the user's data); folders that exist keep theirs.
bool CreateFolders(const std::filesystem::path& folder, unsigned mode, std::error_code& error);

enum class IfExists { Replace, Keep };
// Writes bytes to a temporary file beside `file` (created with `mode`),
// flushes it to disk and renames it over `file`, so readers and crashes see
// the old content or the new, never a part. With IfExists::Keep an existing
// file is left alone and the call fails with std::errc::file_exists. On failure the
// temporary file is removed and error says why.
bool WriteAtomically(const std::filesystem::path& file, std::string_view bytes, unsigned mode,
                     IfExists ifExists, std::error_code& error);

// Removes temporary files that a crash during WriteAtomically left beside `file`.
void RemoveStaleTemporaries(const std::filesystem::path& file);

// Renames a damaged file to "<name>.corrupt-<UTC time>" so it is kept for
// inspection; returns the new path, or an empty one (and error) on failure.
std::filesystem::path KeepAside(const std::filesystem::path& file, std::error_code& error);

} // namespace Files
} // namespace Engine
