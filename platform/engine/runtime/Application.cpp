/*
 * Keeps the application's settings in one process-wide state object, with the strings under a
 * mutex and the flags as atomics that need no lock. An empty path means none was set, and the
 * getters then work out the default on each call instead of storing it. Quit sets its flag, raises
 * Quitting and saves the preferences, in that order.
 */
#include "platform/engine/runtime/Application.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "platform/engine/storage/PlayerPrefs.h"

namespace Engine {
namespace {

constexpr const char* kDataFolderName = "corvane-guest";
constexpr const char* kDefaultVersion = "1.0.0";
constexpr const char* kDefaultPlatform = "Linux";

struct ApplicationState {
    std::mutex mutex;
    std::string persistentDataPath; // empty: the default
    std::string dataPath;           // empty: the default
    std::string version = kDefaultVersion;
    std::string platform = kDefaultPlatform;
    std::atomic<bool> developmentBuild{false};
    std::atomic<bool> playing{false};
    std::atomic<bool> quitRequested{false};
};

ApplicationState& State() {
    static ApplicationState* state = new ApplicationState(); // never destroyed: read during exit
    return *state;
}

std::string HomeFolder() {
    // An empty HOME counts as unset and falls through to the password database.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    // getpwuid_r returns 0 with a null result when the user has no entry, so both are checked.
    // pw_dir points into buffer, and the returned string copies it before buffer goes away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return ".";
}

} // namespace

Event<> Application::Quitting;

std::string Application::DefaultPersistentDataPath() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/" + kDataFolderName;
    return HomeFolder() + "/.local/share/" + kDataFolderName;
}

std::string Application::PersistentDataPath() {
    {
        // The lock covers only the stored path; the default depends on none of the guarded state,
        // so it is worked out after the release.
        std::lock_guard lock(State().mutex);
        if (!State().persistentDataPath.empty())
            return State().persistentDataPath;
    }
    return DefaultPersistentDataPath();
}

void Application::SetPersistentDataPath(std::string path) {
    // Stripping trailing slashes turns "/data//" into "/data", while the size test keeps a lone
    // "/" and guards back() against an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::lock_guard lock(State().mutex);
    State().persistentDataPath = std::move(path);
}

std::string Application::DataPath() {
    {
        std::lock_guard lock(State().mutex);
        if (!State().dataPath.empty())
            return State().dataPath;
    }
    std::vector<char> buffer(4096);
    const auto length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return ".";
    // readlink writes no terminating zero, so the string is built from the returned length.
    std::string program(buffer.data(), static_cast<std::size_t>(length));
    const auto slash = program.rfind('/');
    // "/opt/app/run" has its last slash at 8 and gives "/opt/app"; for "/run" the slash is at 0,
    // where substr would give an empty string, so "/" is returned.
    return slash == std::string::npos || slash == 0 ? std::string("/") : program.substr(0, slash);
}

void Application::SetDataPath(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::lock_guard lock(State().mutex);
    State().dataPath = std::move(path);
}

std::string Application::Version() {
    std::lock_guard lock(State().mutex);
    return State().version;
}

void Application::SetVersion(std::string version) {
    std::lock_guard lock(State().mutex);
    State().version = std::move(version);
}

bool Application::IsDevelopmentBuild() {
    return State().developmentBuild.load();
}
void Application::SetDevelopmentBuild(bool development) {
    State().developmentBuild = development;
}

bool Application::IsPlaying() {
    return State().playing.load();
}
void Application::SetPlaying(bool playing) {
    State().playing = playing;
}

std::string Application::Platform() {
    std::lock_guard lock(State().mutex);
    return State().platform;
}

void Application::SetPlatform(std::string platform) {
    std::lock_guard lock(State().mutex);
    State().platform = std::move(platform);
}

void Application::Quit() {
    // The exchange sets the flag before any handler runs, so a handler that calls Quit again
    // returns here, and IsQuitRequested is already true for all of them.
    if (State().quitRequested.exchange(true))
        return;
    // Handlers run the components' quit hooks, which may still write
    // preferences; saving after them keeps those writes.
    Quitting.Invoke();
    PlayerPrefs::Save();
}

bool Application::IsQuitRequested() {
    return State().quitRequested.load();
}

void Application::ResetForTests() {
    auto& state = State();
    {
        std::lock_guard lock(state.mutex);
        state.persistentDataPath.clear();
        state.dataPath.clear();
        state.version = kDefaultVersion;
        state.platform = kDefaultPlatform;
    }
    state.developmentBuild = false;
    state.playing = false;
    state.quitRequested = false;
}

} // namespace Engine
