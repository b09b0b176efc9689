// The preference and credential files as the application finds them on disk:
// any bytes (a torn write of another program, a hand edit). Loading never fails
// the program; a damaged file is kept aside byte for byte; every value the store
// hands out is usable; and what is saved loads back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "platform/device/CredentialStore.h"
#include "platform/engine/base/Utf8.h"
#include "platform/engine/storage/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {

// The path is worked out once and stays the same for the whole process. The process id in it keeps
// fuzzers that run side by side out of each other's files. Nothing is created here; the entry
// point makes the folder.
fs::path Folder() {
    static const fs::path folder = [] {
        std::error_code error;
        fs::path base = fs::exists("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / ("corvane-fuzz-stores-" + std::to_string(::getpid()));
    }();
    return folder;
}

// Binary mode keeps line ends and NUL bytes as given. The stream closes on return, so a store
// opened next reads the full content.
void Write(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The damaged copy, if the store put one aside.
std::string KeptAside(const fs::path& folder, const std::string& name) {
    // The first match ends the search. The folder is emptied before every input, so a match
    // belongs to the current one.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(name + ".corrupt-", 0) == 0)
            return ReadFile(entry.path());
    // Callers ask only about content that is not blank, so this empty result can never pass for a
    // kept copy.
    return {};
}

// With exceptions switched off, bad text gives a discarded value. Valid JSON of another kind, such
// as [1] or 7, counts as damaged too.
bool IsObject(std::string_view bytes) {
    const auto parsed = nlohmann::json::parse(bytes, nullptr, false);
    return !parsed.is_discarded() && parsed.is_object();
}

// An empty view also finds nothing and so is blank.
bool IsBlank(std::string_view bytes) {
    return bytes.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

void Preferences(const fs::path& folder, std::string_view bytes, const std::string& key) {
    const fs::path file = folder / "prefs.json";
    Write(file, bytes);
    {
        // The scope ends this store before the second one opens the same file, so the values below
        // must come from disk.
        Engine::PlayerPrefsStore store(file);
        if (!IsBlank(bytes) && !IsObject(bytes))
            FUZZ_CHECK(KeptAside(folder, "prefs.json") == bytes);
        // Every kind of read on a key the file may hold.
        (void)store.HasKey(key);
        (void)store.GetString(key, "default");
        (void)store.GetInt(key, -1);
        (void)store.GetFloat(key, -1.0f);
        for (const char* known : {"PREF_STRING_LOCAL_NAME", "PREF_SELECTED_AVATAR_INDEX", "localeIndex"}) {
            (void)store.GetString(known);
            (void)store.GetInt(known);
            (void)store.GetFloat(known);
        }
        // The string and the number derive from the key, so the values expected after reloading
        // change with the input.
        store.SetString("fuzz-string", key);
        store.SetInt("fuzz-int", static_cast<int>(key.size()));
        store.SetFloat("fuzz-float", 0.5f);
        FUZZ_CHECK(store.Save());
    }
    Engine::PlayerPrefsStore again(file);
    FUZZ_CHECK(again.GetInt("fuzz-int", -1) == static_cast<int>(key.size()));
    FUZZ_CHECK(again.GetFloat("fuzz-float") == 0.5f);
    // The key may hold any bytes but NUL. Only valid UTF-8 must come back unchanged; the number
    // checks above hold for every key.
    if (Engine::Utf8::IsValid(key))
        FUZZ_CHECK(again.GetString("fuzz-string") == key);
}

void Credentials(const fs::path& folder, std::string_view bytes, const std::string& key) {
    const fs::path file = folder / "credentials" / "credentials.json";
    // The file lies one level below the emptied folder. Without its directory, the write would
    // fail silently and the store would see no file.
    fs::create_directories(file.parent_path());
    Write(file, bytes);
    {
        Device::CredentialStore store(file);
        if (!IsBlank(bytes) && !IsObject(bytes))
            FUZZ_CHECK(KeptAside(file.parent_path(), "credentials.json") == bytes);
        (void)store.Get(key);
        (void)store.Get("clientSavePassword");
        // Storing may be refused, so the later checks demand a result only when this returned
        // true.
        const bool stored = store.Set("clientSavePassword", key);
        // Delete stands first so that it runs even when nothing was stored.
        FUZZ_CHECK(store.Delete(key) || !stored);
        // When the key is this very name, the line above has just removed the entry. Deleting any
        // other key must leave it in place.
        if (stored && key != "clientSavePassword")
            FUZZ_CHECK(store.Get("clientSavePassword") == key);
    }
    Device::CredentialStore again(file);
    (void)again.Get("clientSavePassword");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLogs();
    return 0;
}

// An odd first byte picks the credentials, an even one the preferences. The text up to a NUL is
// the key and the rest is the file's content.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    const std::uint8_t which = input.Byte();
    const std::string key(input.Until('\0'));
    const std::string_view bytes = input.Rest();

    const fs::path folder = Folder();
    std::error_code error;
    // A damaged copy left from an earlier input could satisfy or spoil the check on this one.
    fs::remove_all(folder, error);
    fs::create_directories(folder);
    if (which & 1)
        Credentials(folder, bytes, key);
    else
        Preferences(folder, bytes, key);
    fs::remove_all(folder, error);
    return 0;
}
