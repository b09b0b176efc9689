#include "platform/device/DeviceId.h"

#include <array>
#include <cerrno>
#include <mutex>
#include <random>
#include <system_error>

#include <openssl/rand.h>

#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/storage/PlayerPrefs.h"

namespace Device {
namespace fs = std::filesystem;

namespace {

struct State {
    std::mutex mutex;
    std::optional<std::string> override;
    std::optional<std::string> remembered;
};

State& TheState() {
    static State* state = new State();
    return *state;
}

std::string Trimmed(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

bool DeviceId::IsWellFormed(const std::string& id) {
    if (id.size() != 32)
        return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string DeviceId::Generate() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        Engine::Debug::LogError(
            "DeviceId: the secure random source failed; using the system's random device");
        std::random_device device;
        for (auto& b : bytes)
            b = static_cast<unsigned char>(device());
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string id;
    id.reserve(32);
    for (unsigned char b : bytes) {
        id.push_back(digits[b >> 4]);
        id.push_back(digits[b & 0x0f]);
    }
    return id;
}

fs::path DeviceId::DefaultPath() {
    return fs::path(Engine::Application::PersistentDataPath()) / "device-id";
}

std::string DeviceId::LoadOrCreate(const fs::path& file) {
    const std::string name = file.string();
    std::string text;
    std::error_code error;
    // Two rounds: a second process may create the file between our read and
    // our write, and then its identifier wins.
    for (int round = 0; round < 2; ++round) {
        switch (Engine::Files::ReadAll(file, text, error)) {
        case Engine::Files::ReadResult::Ok: {
            std::string id = Trimmed(text);
            if (IsWellFormed(id))
                return id;
            fs::path aside = Engine::Files::KeepAside(file, error);
            if (aside.empty()) {
                Engine::Debug::LogError("DeviceId: " + name +
                                        " does not hold a device id and could not be kept aside (" +
                                        error.message() + "); using a new id for this run");
                return Generate();
            }
            Engine::Debug::LogError("DeviceId: " + name + " does not hold a device id; kept it as " +
                                    aside.string() + " and made a new one");
            break;
        }
        case Engine::Files::ReadResult::Failed:
            Engine::Debug::LogError("DeviceId: could not read " + name + " (" + error.message() +
                                    "); using a new id for this run");
            return Generate();
        case Engine::Files::ReadResult::Missing:
            break;
        }

        std::string id = Generate();
        error.clear();
        if (Engine::Files::CreateFolders(file.parent_path(), 0700, error)) {
            if (Engine::Files::WriteAtomically(file, id + "\n", 0644, Engine::Files::IfExists::Keep, error))
                return id;
            if (error == std::errc::file_exists)
                continue;
        }
        Engine::Debug::LogError("DeviceId: could not save " + name + " (" + error.message() +
                                "); the id holds for this run only");
        return id;
    }
    return Generate();
}

std::string DeviceId::Get() {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    if (state.override)
        return *state.override;
    if (!state.remembered)
        state.remembered = LoadOrCreate(DefaultPath());
    return *state.remembered;
}

void DeviceId::SetOverride(std::optional<std::string> id) {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    state.override = std::move(id);
}

void DeviceId::ResetForTests() {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    state.override.reset();
    state.remembered.reset();
}

} // namespace Device
