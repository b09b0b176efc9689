/*
 * Checks the process-wide state behind Application: its defaults, the choice of the data folder
 * and the quit sequence. That state is static and outlives a test, so the fixture resets it before
 * and after each one. The folder tests steer the result through XDG_DATA_HOME and HOME, which
 * ScopedEnv changes and then puts back. The quit test also goes through PlayerPrefs, to show that
 * what a handler stores reaches the file.
 */
#include "platform/engine/runtime/Application.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/engine/storage/PlayerPrefs.h"

namespace {
namespace fs = std::filesystem;
using Engine::Application;

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // Copies the old value before setenv or unsetenv runs, since either may invalidate the pointer
    // getenv returned. Of the name only the pointer is kept, so the text must outlive the object;
    // the tests pass literals.
    ScopedEnv(const char* name, std::optional<std::string> value) : name(name) {
        if (const char* old = std::getenv(name))
            previous = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    // Empty when the variable was not set, which the destructor restores with unsetenv; a variable
    // set to "" comes back as "".
    std::optional<std::string> previous;
};

class ApplicationTest : public testing::Test {
protected:
    void SetUp() override { Application::ResetForTests(); }
    void TearDown() override {
        Application::ResetForTests();
        // The quit test opens a store on a temporary file and leaves it in place, so it is dropped
        // here before the next test.
        Engine::PlayerPrefs::SetStore(nullptr);
    }
};

TEST_F(ApplicationTest, DefaultsBeforeAnythingIsSet) {
    EXPECT_EQ(Application::Version(), "1.0.0");
    EXPECT_FALSE(Application::IsDevelopmentBuild());
    EXPECT_FALSE(Application::IsPlaying());
    EXPECT_FALSE(Application::IsQuitRequested());
    EXPECT_EQ(Application::Platform(), "Linux");
}

TEST_F(ApplicationTest, DataFolderFollowsTheXdgRules) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"/data/xdg", "/home/guest", "/data/xdg/corvane-guest"},
        {"relative/xdg", "/home/guest", "/home/guest/.local/share/corvane-guest"}, // relative is ignored
        {"", "/home/guest", "/home/guest/.local/share/corvane-guest"},
        {std::nullopt, "/home/guest", "/home/guest/.local/share/corvane-guest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Both guards end with the iteration, so no case sees the variables of the one before.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(Application::PersistentDataPath(), c.expected);
    }
    // Without HOME the account's home folder serves.
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    // Only the ending is compared, because the home folder depends on the account that runs the
    // test.
    EXPECT_TRUE(Application::PersistentDataPath().ends_with("/.local/share/corvane-guest"));
}

TEST_F(ApplicationTest, DataFolderSettingOverridesAndEmptyRestoresTheDefault) {
    ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
    Application::SetPersistentDataPath("/srv/guest/");
    EXPECT_EQ(Application::PersistentDataPath(), "/srv/guest");
    Application::SetPersistentDataPath("");
    EXPECT_EQ(Application::PersistentDataPath(), "/data/xdg/corvane-guest");
}

TEST_F(ApplicationTest, QuitRaisesQuittingOnceAndSavesWhatHandlersStored) {
    // The process id keeps test runs that overlap out of each other's folder.
    const fs::path file =
        fs::temp_directory_path() / ("corvane-quit-" + std::to_string(getpid())) / "prefs.json";
    fs::remove_all(file.parent_path());
    Engine::PlayerPrefs::Open(file);

    int raised = 0;
    auto connection = Application::Quitting.Subscribe([&] {
        ++raised;
        EXPECT_TRUE(Application::IsQuitRequested());
        Engine::PlayerPrefs::SetString("PREF_STRING_LOCAL_NAME", "written while quitting");
    });
    Application::Quit();
    Application::Quit();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(Application::IsQuitRequested());
    // A second store opened on the same file sees only what was written there, so this proves the
    // save and not just the value in memory.
    EXPECT_EQ(Engine::PlayerPrefsStore(file).GetString("PREF_STRING_LOCAL_NAME"), "written while quitting");

    // A reset allows the next test's quit; the subscription stays.
    Application::ResetForTests();
    EXPECT_FALSE(Application::IsQuitRequested());
    Application::Quit();
    EXPECT_EQ(raised, 2);
    fs::remove_all(file.parent_path());
}

} // namespace
