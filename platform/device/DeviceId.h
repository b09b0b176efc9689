#pragma once
// The unique identifier of this installation: 32 lowercase hex digits drawn
// once from the system's secure random source and kept in
// "<persistent data folder>/device-id", so the guest keeps the same identity
// across restarts. Thread-safe.
//
// When the file cannot be written the identifier still holds for the rest of
// the run (and an error is logged); a damaged file is kept aside and replaced.
#include <filesystem>
#include <optional>
#include <string>

namespace Device {

class DeviceId {
public:
    // The identifier of this installation, read or created on first use and
    // then remembered; the override when one is set.
    static std::string Get();

    // Reads the identifier kept in `file`, creating the file when it holds
    // none. Two processes that race here end up with the same identifier.
    static std::string LoadOrCreate(const std::filesystem::path& file);

    // "<persistent data folder>/device-id".
    static std::filesystem::path DefaultPath();

    // A fixed identifier for tests; null goes back to the file.
    static void SetOverride(std::optional<std::string> id);
    // Forgets the remembered identifier and the override.
    static void ResetForTests();

    // 32 lowercase hex digits from the secure random source.
    static std::string Generate();
    static bool IsWellFormed(const std::string& id);
};

} // namespace Device
