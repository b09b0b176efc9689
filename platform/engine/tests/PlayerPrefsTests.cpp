/*
 * Exercises a key-value store kept as a JSON file, working on real files in a folder made for each
 * test. Most tests fill a store, save it and open a second store on the same path, so the values
 * they compare come from disk and not from memory. Failures are provoked for real, through damaged
 * content, folder permissions, a file size limit and a child process that gets killed. The folder
 * listing then shows whether a temporary or a set-aside copy was left. The last test goes through
 * the static facade, whose store is shared by the process and therefore dropped after each test.
 */
#include "platform/engine/storage/PlayerPrefs.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/runtime/Application.h"
#include "testing/LogCapture.h"

namespace {
namespace fs = std::filesystem;
using Engine::PlayerPrefs;
using Engine::PlayerPrefsStore;
using testing::ElementsAre;
using testing::StartsWith;

class PrefsFolder : public testing::Test {
protected:
    void SetUp() override {
        // The counter separates the tests of one process and the process id separates processes
        // running at the same time. A folder left under the same name by an earlier process is
        // removed first.
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("corvane-prefs-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Just the path is set; the file does not exist until a test or a save writes it.
        file = folder / "prefs.json";
    }
    void TearDown() override {
        PlayerPrefs::SetStore(nullptr);
        std::error_code ec;
        // A test that took away write access may have stopped before giving it back, and the
        // folder could then not be emptied. The error code overloads keep a failed cleanup from
        // throwing.
        fs::permissions(folder, fs::perms::owner_all, ec);
        fs::remove_all(folder, ec);
    }

    // Reads the bytes unchanged. A missing file gives an empty string, the same as an empty file.
    static std::string ReadText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteText(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to let tests compare
        // them as a list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Lowers the size limit of files this process writes, as a full disk
    // would stop a write part-way.
    static void LimitFileSize() {
        rlimit limit{};
        // A write beyond 4096 bytes raises SIGXFSZ, which ends the process by default; with the
        // signal ignored, the write fails with an error instead. The limit stays in force for the
        // whole process, so it is called in the child of a death test.
        limit.rlim_cur = 4096;
        limit.rlim_max = RLIM_INFINITY;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Content large enough to cross the write limit the failure tests set.
    static void FillLarge(PlayerPrefsStore& store) {
        // The values alone take 200 * 500 = 100000 bytes, far above the 4096 byte limit.
        for (int i = 0; i < 200; ++i)
            store.SetString("key" + std::to_string(i), std::string(500, 'x'));
    }

    fs::path folder;
    fs::path file;
};

TEST_F(PrefsFolder, ValuesSurviveARestartOfTheStore) {
    {
        PlayerPrefsStore store(file);
        // The quotes need escaping in JSON and the ë is more than one byte in UTF-8, so both must
        // survive the trip through the file.
        store.SetString("PREF_STRING_LOCAL_NAME", "Zoë \"the guest\"");
        store.SetInt("PREF_SELECTED_AVATAR_INDEX", 3);
        // The smallest int, written as a subtraction because 2147483648 does not fit in an int
        // literal.
        store.SetInt("negative", -2147483647 - 1);
        store.SetFloat("volume", 0.1f);
        store.SetString("gone", "soon");
        store.DeleteKey("gone");
        EXPECT_TRUE(store.HasUnsavedChanges());
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.HasUnsavedChanges());
        // Set after the save and dropped with the store at the end of the scope: destroying a
        // store does not save it.
        store.SetString("unsaved", "only in memory");
    }
    PlayerPrefsStore reopened(file);
    EXPECT_EQ(reopened.GetString("PREF_STRING_LOCAL_NAME"), "Zoë \"the guest\"");
    EXPECT_EQ(reopened.GetInt("PREF_SELECTED_AVATAR_INDEX"), 3);
    EXPECT_EQ(reopened.GetInt("negative"), -2147483647 - 1);
    // Compared exactly, so the text in the file must carry enough digits to give back the same
    // float.
    EXPECT_EQ(reopened.GetFloat("volume"), 0.1f);
    EXPECT_FALSE(reopened.HasKey("gone"));
    EXPECT_FALSE(reopened.HasKey("unsaved"));
    // Each kind reads only as itself; the others give the caller's default.
    EXPECT_EQ(reopened.GetInt("PREF_STRING_LOCAL_NAME", 7), 7);
    EXPECT_EQ(reopened.GetString("PREF_SELECTED_AVATAR_INDEX", "none"), "none");
    EXPECT_EQ(reopened.GetFloat("PREF_SELECTED_AVATAR_INDEX", 2.5f), 2.5f);
    EXPECT_EQ(reopened.GetString("missing", "Guest"), "Guest");

    reopened.DeleteAll();
    ASSERT_TRUE(reopened.Save());
    EXPECT_FALSE(PlayerPrefsStore(file).HasKey("PREF_STRING_LOCAL_NAME"));
}

TEST_F(PrefsFolder, SaveLeavesOnlyTheFileWithOwnerOnlyAccess) {
    PlayerPrefsStore store(folder / "sub" / "prefs.json"); // the folder is made on save
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    // The second save replaces an existing file, a different case from the first one, and must
    // leave nothing extra either.
    store.SetInt("a", 2);
    ASSERT_TRUE(store.Save());
    EXPECT_THAT(FolderNames(), ElementsAre("sub"));
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(folder / "sub"))
        names.push_back(entry.path().filename().string());
    EXPECT_THAT(names, ElementsAre("prefs.json"));
    struct stat info {};
    ASSERT_EQ(::stat((folder / "sub" / "prefs.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PrefsFolder, DamagedFileIsLoggedKeptAsideAndTreatedAsEmpty) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"PREF_STRING_LOCAL_NAME\": \"Ann\"", "not valid JSON"}, // torn
        {"garbage", "not valid JSON"},
        {"[1, 2, 3]", "not a JSON object"},
        {"\"just text\"", "not a JSON object"},
    };
    for (const auto& [content, problem] : cases) {
        SCOPED_TRACE(content);
        // Clears what the previous case left, since the check below expects exactly one name in
        // the folder.
        for (auto& entry : fs::directory_iterator(folder))
            fs::remove(entry.path());
        WriteText(file, content);

        Testing::LogCapture log;
        PlayerPrefsStore store(file);
        EXPECT_FALSE(store.HasKey("PREF_STRING_LOCAL_NAME"));

        auto names = FolderNames();
        // A single name means the damaged file was moved and not copied: prefs.json itself is gone
        // until the next save.
        ASSERT_EQ(names.size(), 1u);
        EXPECT_THAT(names[0], StartsWith("prefs.json.corrupt-"));
        const fs::path aside = folder / names[0];
        EXPECT_EQ(ReadText(aside), content);
        EXPECT_THAT(log.Lines(Engine::LogLevel::Error),
                    ElementsAre("PlayerPrefs: " + file.string() + " is damaged (" + problem +
                                "); kept it as " + aside.string() + " and started with empty preferences"));

        // Saving afterwards writes a fresh file and leaves the damaged copy alone.
        store.SetString("PREF_STRING_LOCAL_NAME", "Bea");
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(ReadText(aside), content);
        EXPECT_EQ(PlayerPrefsStore(file).GetString("PREF_STRING_LOCAL_NAME"), "Bea");
    }
}

TEST_F(PrefsFolder, SecondDamagedFileDoesNotReplaceTheFirstCopy) {
    WriteText(file, "first");
    { PlayerPrefsStore store(file); }
    // Opening the store was enough to move the first file away, so this writes a new one under the
    // same name. The two copies need different names even when made in quick succession.
    WriteText(file, "second");
    { PlayerPrefsStore store(file); }
    auto names = FolderNames();
    ASSERT_EQ(names.size(), 2u);
    // A set, because the order of the two generated names says nothing about which copy came
    // first.
    std::set<std::string> contents{ReadText(folder / names[0]), ReadText(folder / names[1])};
    EXPECT_EQ(contents, (std::set<std::string>{"first", "second"}));
}

TEST_F(PrefsFolder, EmptyFileIsAnEmptyStoreWithoutComplaint) {
    // Whitespace alone counts as empty and not as damaged JSON, so the file also stays where it
    // is.
    WriteText(file, " \n");
    Testing::LogCapture log;
    PlayerPrefsStore store(file);
    EXPECT_FALSE(store.HasKey("x"));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_THAT(FolderNames(), ElementsAre("prefs.json"));
}

TEST_F(PrefsFolder, HandEditedValuesOutsideTheirKindReadAsDefault) {
    WriteText(file, R"({"big": 99999999999, "huge": 18446744073709551615, "flag": true, "list": [1],
                       "ok": 5, "f": 2.0, "farOut": 1e300, "farIn": -1e39})");
    PlayerPrefsStore store(file);
    // 99999999999 is above the int maximum of 2147483647; the caller's default comes back instead
    // of a truncated number.
    EXPECT_EQ(store.GetInt("big", -1), -1);
    EXPECT_EQ(store.GetInt("huge", -1), -1);
    EXPECT_EQ(store.GetInt("flag", -1), -1);
    EXPECT_EQ(store.GetString("list", "d"), "d");
    EXPECT_EQ(store.GetInt("ok"), 5);
    EXPECT_EQ(store.GetFloat("f"), 2.0f);
    // A float reaches about 3.4e38, so 1e300 and -1e39 both lie outside it and give the default,
    // not an infinity.
    EXPECT_EQ(store.GetFloat("farOut", -1.0f), -1.0f);
    EXPECT_EQ(store.GetFloat("farIn", -1.0f), -1.0f);
    // Entries this layer does not understand are kept on save.
    store.SetInt("ok", 6);
    ASSERT_TRUE(store.Save());
    PlayerPrefsStore reopened(file);
    EXPECT_TRUE(reopened.HasKey("flag"));
    EXPECT_TRUE(reopened.HasKey("list"));
    EXPECT_EQ(reopened.GetFloat("f"), 2.0f);
}

TEST_F(PrefsFolder, FoldersTheSaveCreatesAreOwnerOnlyWhateverTheUmask) {
    const fs::path nested = folder / "data" / "corvane" / "prefs.json";
    // With a umask of 0 the system masks nothing out, so the modes seen below are those the store
    // itself asked for.
    const mode_t previous = ::umask(0);
    PlayerPrefsStore store(nested);
    store.SetInt("localeIndex", 1);
    const bool saved = store.Save();
    ::umask(previous);
    // Asserted after the umask is restored: a failed ASSERT leaves the test at once and would
    // otherwise carry the umask of 0 into later tests.
    ASSERT_TRUE(saved);
    auto mode = [](const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        // The mask 07777 also covers the set-id and sticky bits, so a stray one would fail the
        // comparison.
        return info.st_mode & 07777;
    };
    EXPECT_EQ(mode(folder / "data"), 0700u);
    EXPECT_EQ(mode(folder / "data" / "corvane"), 0700u);
    EXPECT_EQ(mode(nested), 0600u);
    // SetUp made this folder under the previous umask; with 022, for example, 0777 & ~022 is 0755.
    EXPECT_EQ(mode(folder), 0777u & ~previous) << "a folder that existed keeps its mode";
}

TEST_F(PrefsFolder, ValuesJsonCannotHoldAreRefusedAndLogged) {
    PlayerPrefsStore store(file);
    Testing::LogCapture log;
    // JSON has no form for NaN, and the bytes ff fe on the next line are not valid UTF-8, which
    // JSON strings need.
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetString("bad", std::string("\xff\xfe", 2));
    EXPECT_FALSE(store.HasKey("nan"));
    EXPECT_FALSE(store.HasKey("bad"));
    EXPECT_EQ(log.Lines(Engine::LogLevel::Error).size(), 2u);
    // A refused value must not mark the store as changed, or a save would be due for nothing.
    EXPECT_FALSE(store.HasUnsavedChanges());
}

// A write that fails part-way (here: the file size limit, as a full disk
// would) keeps the old file and leaves no temporary behind.
TEST_F(PrefsFolder, FailedWriteKeepsTheOldFileIntact) {
    PlayerPrefsStore store(file);
    store.SetString("PREF_STRING_LOCAL_NAME", "Old");
    ASSERT_TRUE(store.Save());
    const std::string before = ReadText(file);
    // Done before the child is forked, so the child inherits the large values in memory.
    FillLarge(store);

    // The "fast" style forks without starting the test program again, so the child goes on with
    // this very store and folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Ignoring SIGXFSZ turns the limit into a failed write that Save can report. The child exits
    // with 0 only when Save returned false, and its error output must contain "could not save".
    // The lowered limit and the ignored signal end with the child.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            LimitFileSize();
            _exit(store.Save() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "could not save");

    EXPECT_EQ(ReadText(file), before);
    EXPECT_THAT(FolderNames(), ElementsAre("prefs.json"));
    EXPECT_EQ(PlayerPrefsStore(file).GetString("PREF_STRING_LOCAL_NAME"), "Old");
}

// A process killed in the middle of writing leaves the old file; the next
// start clears the torn temporary it left.
TEST_F(PrefsFolder, CrashDuringWriteLeavesTheOldFile) {
    PlayerPrefsStore store(file);
    store.SetString("PREF_STRING_LOCAL_NAME", "Old");
    ASSERT_TRUE(store.Save());
    const std::string before = ReadText(file);
    FillLarge(store);

    GTEST_FLAG_SET(death_test_style, "fast");
    // Here the signal keeps its default action and kills the child inside the write. Reaching
    // _exit(0) would mean the limit was not hit, and the test would fail.
    EXPECT_EXIT(
        {
            LimitFileSize();
            store.Save(); // killed by SIGXFSZ inside write()
            _exit(0);
        },
        testing::KilledBySignal(SIGXFSZ), "");

    EXPECT_EQ(ReadText(file), before);
    // Counted before the next store is built, because opening that store removes the temporary.
    EXPECT_EQ(FolderNames().size(), 2u); // prefs.json and the torn temporary
    PlayerPrefsStore restarted(file);
    EXPECT_EQ(restarted.GetString("PREF_STRING_LOCAL_NAME"), "Old");
    EXPECT_THAT(FolderNames(), ElementsAre("prefs.json"));
}

TEST_F(PrefsFolder, SaveIntoAnUnusablePlaceIsLoggedAndKeepsTheChanges) {
    // A regular file stands where a folder is needed, so the save can neither create the folder
    // nor open a file below it.
    WriteText(folder / "not-a-folder", "");
    const fs::path bad = folder / "not-a-folder" / "prefs.json";
    PlayerPrefsStore store(bad);
    store.SetInt("a", 1);
    Testing::LogCapture log;
    EXPECT_FALSE(store.Save());
    // The change stays pending after the failure, so a later Save still has something to write.
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetInt("a"), 1);
    auto errors = log.Lines(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], StartsWith("PlayerPrefs: could not save " + bad.string() + " ("));
}

TEST_F(PrefsFolder, ReadOnlyFolderFailsTheSaveAndKeepsTheOldFile) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    PlayerPrefsStore store(file);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    // Without write permission the folder can be listed and entered, but no entry can be added or
    // replaced. The old file stays writable by its owner, so the failing save shows that Save does
    // not simply write into it.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    store.SetInt("a", 2);
    EXPECT_FALSE(store.Save());
    // Access is given back before the checks, which open a new store in the folder.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(PlayerPrefsStore(file).GetInt("a"), 1);
    EXPECT_THAT(FolderNames(), ElementsAre("prefs.json"));
}

TEST_F(PrefsFolder, ConcurrentWritersAndSavesLoseNothing) {
    PlayerPrefsStore store(file);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&store, t] {
            // Each thread writes 50 keys of its own, 200 in all, while every thread also reads a
            // key of the first. Saves happen at i = 0, 10, 20, 30 and 40, so up to four can
            // overlap with each other and with writes.
            for (int i = 0; i < 50; ++i) {
                store.SetInt("t" + std::to_string(t) + "-" + std::to_string(i), i);
                (void)store.GetInt("t0-0");
                if (i % 10 == 0) {
                    EXPECT_TRUE(store.Save());
                }
            }
        });
    for (auto& thread : threads)
        thread.join();
    // The keys from 41 to 49 follow their thread's own last save, so this final save makes sure
    // that they reach the file.
    ASSERT_TRUE(store.Save());
    PlayerPrefsStore reopened(file);
    // The default of -1 lies outside the written range 0 to 49, so a lost key cannot pass for a
    // stored 0.
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(reopened.GetInt("t" + std::to_string(t) + "-" + std::to_string(i), -1), i);
    EXPECT_THAT(FolderNames(), ElementsAre("prefs.json"));
}

TEST_F(PrefsFolder, FacadeFollowsTheOpenedStoreAndDefaultsToTheDataFolder) {
    // Open both returns the store and installs it behind the facade, so a value set through the
    // one is seen through the other.
    auto opened = PlayerPrefs::Open(file);
    PlayerPrefs::SetString("emailClient", "a@b.c");
    EXPECT_EQ(opened->GetString("emailClient"), "a@b.c");
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefsStore(file).GetString("emailClient"), "a@b.c");

    Engine::Application::SetPersistentDataPath((folder / "data").string());
    // With no store set, the facade falls back to one in the persistent data folder, so that path
    // has to be in place before Store is called.
    PlayerPrefs::SetStore(nullptr);
    EXPECT_EQ(PlayerPrefs::Store()->Path(), folder / "data" / "prefs.json");
    EXPECT_FALSE(PlayerPrefs::HasKey("emailClient"));
    // The data path is static state that TearDown does not reset, so it is put back here for later
    // tests.
    Engine::Application::ResetForTests();
}

} // namespace
