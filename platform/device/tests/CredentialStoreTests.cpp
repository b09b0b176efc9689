#include "platform/device/CredentialStore.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/runtime/Application.h"
#include "testing/LogCapture.h"

namespace {
namespace fs = std::filesystem;
using Device::CredentialStore;
using testing::ElementsAre;
using testing::StartsWith;

constexpr const char* kSecret = "hunter2-Sup3rS3cret!";

class CredentialFolder : public testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        root = fs::temp_directory_path() /
               ("corvane-credentials-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root);
        folder = root / "credentials";
        file = folder / "credentials.json";
    }
    void TearDown() override { fs::remove_all(root); }

    static unsigned Mode(const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }
    static std::string ReadText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path root;
    fs::path folder;
    fs::path file;
};

TEST_F(CredentialFolder, SecretsSurviveARestartAndDeletesStick) {
    {
        CredentialStore store(file);
        EXPECT_EQ(store.Get("clientSavePassword"), std::nullopt);
        ASSERT_TRUE(store.Set("clientSavePassword", kSecret));
        ASSERT_TRUE(store.Set("blank", ""));
        ASSERT_TRUE(store.Set("other", "x"));
        ASSERT_TRUE(store.Delete("other"));
        EXPECT_TRUE(store.Delete("never-there"));
    }
    CredentialStore reopened(file);
    EXPECT_EQ(reopened.Get("clientSavePassword"), std::optional<std::string>(kSecret));
    EXPECT_EQ(reopened.Get("blank"), std::optional<std::string>(""));
    EXPECT_EQ(reopened.Get("other"), std::nullopt);
}

TEST_F(CredentialFolder, FileIsOwnerOnlyInAnOwnerOnlyFolderWhateverTheUmask) {
    mode_t previous = ::umask(0);
    CredentialStore store(file);
    ASSERT_TRUE(store.Set("clientSavePassword", kSecret));
    ::umask(previous);
    EXPECT_EQ(Mode(root), 0700u) << "the data folder made for it is owner-only too";
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(Mode(file), 0600u);
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_THAT(names, ElementsAre("credentials.json")); // no temporary left
}

TEST_F(CredentialFolder, LooseModesAreTightenedWhenOpened) {
    {
        CredentialStore store(file);
        ASSERT_TRUE(store.Set("clientSavePassword", kSecret));
    }
    ::chmod(folder.c_str(), 0755);
    ::chmod(file.c_str(), 0644);
    Testing::LogCapture log;
    CredentialStore store(file);
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(Mode(file), 0600u);
    EXPECT_TRUE(log.Has(Engine::LogLevel::Warning,
                        "CredentialStore: " + file.string() + " was readable by others; made it owner-only"));
    EXPECT_EQ(store.Get("clientSavePassword"), std::optional<std::string>(kSecret));
}

TEST_F(CredentialFolder, DamagedFileIsKeptAsideOwnerOnlyWithoutQuotingIt) {
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    {
        std::ofstream(file) << "{\"clientSavePassword\": \"" << kSecret; // torn
    }
    ::chmod(file.c_str(), 0600);

    Testing::LogCapture log;
    CredentialStore store(file);
    EXPECT_EQ(store.Get("clientSavePassword"), std::nullopt);

    std::vector<fs::path> aside;
    for (auto& entry : fs::directory_iterator(folder))
        aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_THAT(aside[0].filename().string(), StartsWith("credentials.json.corrupt-"));
    EXPECT_EQ(Mode(aside[0]), 0600u);
    EXPECT_THAT(log.Lines(Engine::LogLevel::Error),
                ElementsAre("CredentialStore: " + file.string() +
                            " is damaged (not valid JSON); kept it as " + aside[0].string() +
                            " and started with no credentials"));
    EXPECT_FALSE(log.Contains(kSecret));
}

// Every failure path logs, and none of the lines carries the secret.
TEST_F(CredentialFolder, SecretAppearsInNoLogLine) {
    Testing::LogCapture log;
    {
        CredentialStore store(file);
        ASSERT_TRUE(store.Set("clientSavePassword", kSecret));
        ASSERT_TRUE(store.Get("clientSavePassword"));
    }
    // A store whose folder cannot exist: its parent is a file.
    fs::create_directories(root);
    std::ofstream(root / "blocker") << "";
    CredentialStore blocked(root / "blocker" / "credentials" / "credentials.json");
    EXPECT_FALSE(blocked.Set("clientSavePassword", kSecret));
    EXPECT_EQ(blocked.Get("clientSavePassword"), std::nullopt);
    EXPECT_FALSE(blocked.Set(kSecret, std::string("\xff", 1)));

    EXPECT_GE(log.Lines(Engine::LogLevel::Error).size(), 3u);
    EXPECT_TRUE(log.Contains((root / "blocker").string()));
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
}

TEST_F(CredentialFolder, FailedWriteKeepsTheStoredSecret) {
    CredentialStore store(file);
    ASSERT_TRUE(store.Set("clientSavePassword", "old"));
    const std::string before = ReadText(file);
    // Replace the folder by a file: the next write cannot land.
    fs::rename(folder, root / "moved");
    std::ofstream(folder) << "";
    Testing::LogCapture log;
    EXPECT_FALSE(store.Set("clientSavePassword", "new"));
    EXPECT_FALSE(store.Delete("clientSavePassword"));
    EXPECT_EQ(store.Get("clientSavePassword"), std::optional<std::string>("old"));
    EXPECT_EQ(ReadText(root / "moved" / "credentials.json"), before);
    EXPECT_EQ(log.Lines(Engine::LogLevel::Error).size(), 2u);
}

TEST_F(CredentialFolder, ASymbolicLinkInPlaceOfTheFolderIsRefusedAndItsTargetLeftAlone) {
    const fs::path elsewhere = root / "shared";
    fs::create_directories(elsewhere);
    ::chmod(elsewhere.c_str(), 0755);
    std::ofstream(elsewhere / "credentials.json") << R"({"clientSavePassword":"planted"})";
    ::chmod((elsewhere / "credentials.json").c_str(), 0644);
    fs::create_directory_symlink(elsewhere, folder);

    Testing::LogCapture log;
    CredentialStore store(file);
    EXPECT_TRUE(log.Has(Engine::LogLevel::Error,
                        "CredentialStore: the folder of " + file.string() +
                            " is a symbolic link; no credentials are read from it or saved there"));
    EXPECT_EQ(store.Get("clientSavePassword"), std::nullopt);
    EXPECT_FALSE(store.Set("clientSavePassword", kSecret));
    EXPECT_EQ(Mode(elsewhere), 0755u);
    EXPECT_EQ(Mode(elsewhere / "credentials.json"), 0644u);
    EXPECT_EQ(ReadText(elsewhere / "credentials.json"), R"({"clientSavePassword":"planted"})");
    EXPECT_EQ(log.Joined().find(kSecret), std::string::npos);
}

TEST_F(CredentialFolder, DefaultFileLivesUnderTheDataFolderApartFromThePreferences) {
    Engine::Application::SetPersistentDataPath(root.string());
    EXPECT_EQ(CredentialStore::DefaultPath(), root / "credentials" / "credentials.json");
    Engine::Application::ResetForTests();
}

TEST(MemoryCredentialStore, BehavesLikeTheFileStoreAndCanFail) {
    Device::MemoryCredentialStore store;
    EXPECT_EQ(store.Get("k"), std::nullopt);
    EXPECT_TRUE(store.Set("k", "v"));
    EXPECT_EQ(store.Get("k"), std::optional<std::string>("v"));
    store.SetFailWrites(true);
    EXPECT_FALSE(store.Set("k", "w"));
    EXPECT_FALSE(store.Delete("k"));
    EXPECT_EQ(store.Get("k"), std::optional<std::string>("v"));
    store.SetFailWrites(false);
    EXPECT_TRUE(store.Delete("k"));
    EXPECT_EQ(store.Get("k"), std::nullopt);
}

} // namespace
