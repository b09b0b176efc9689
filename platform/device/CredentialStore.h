#pragma once
// Secrets the application must remember between runs (the sign-in password),
// kept apart from the preferences.
//
// CredentialStore is a JSON file readable only by the user: mode 0600 inside
// a 0700 folder, both created that way and tightened when found looser.
// Every change is written at once and atomically. Nothing it holds is ever
// logged: errors name the file and never a value. Thread-safe.
// MemoryCredentialStore is the in-memory stand-in for tests.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Device {

class ICredentialStore {
public:
    virtual ~ICredentialStore() = default;
    // Null when nothing is stored under the key.
    virtual std::optional<std::string> Get(std::string_view key) const = 0;
    // False (and an error in the log) when the secret could not be kept; the
    // store then still holds what it held before.
    virtual bool Set(std::string_view key, std::string_view secret) = 0;
    // True when the key is gone afterwards (also when it was never there).
    virtual bool Delete(std::string_view key) = 0;
};

class CredentialStore final : public ICredentialStore {
public:
    // Loads the file; a missing file is an empty store.
    explicit CredentialStore(std::filesystem::path file);
    ~CredentialStore() override;

    // "<persistent data folder>/credentials/credentials.json".
    static std::filesystem::path DefaultPath();

    const std::filesystem::path& Path() const { return path; }

    std::optional<std::string> Get(std::string_view key) const override;
    bool Set(std::string_view key, std::string_view secret) override;
    bool Delete(std::string_view key) override;

private:
    struct Data;
    bool Write(const Data& next);

    const std::filesystem::path path;
    mutable std::mutex mutex;
    std::unique_ptr<Data> data;
};

class MemoryCredentialStore final : public ICredentialStore {
public:
    std::optional<std::string> Get(std::string_view key) const override;
    bool Set(std::string_view key, std::string_view secret) override;
    bool Delete(std::string_view key) override;

    // Makes the following Set and Delete calls fail, as a full disk would.
    void SetFailWrites(bool fail);

private:
    mutable std::mutex mutex;
    std::map<std::string, std::string, std::less<>> secrets;
    bool failWrites = false;
};

} // namespace Device
