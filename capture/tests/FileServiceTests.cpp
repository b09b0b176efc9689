// The local file store on a real temporary folder: validated saves,
// look-ups by the name as given, refused paths, atomic replacement.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "capture/files/DefaultFileAccessProvider.h"
#include "capture/files/FileService.h"
#include "platform/engine/runtime/Application.h"
#include "platform/framework/ServiceRegistry.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

namespace fs = std::filesystem;
using Corvane::Files::DefaultFileAccessProvider;
using Corvane::Files::DefaultFileNameValidator;
using Corvane::Files::FileSaveLocation;
using Corvane::Files::FileService;
using Corvane::Files::FileServiceProfile;
using Corvane::Files::LocalFile;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The iterator pair copies as many bytes as the view holds, so a std::string keeps its full length
// while a literal ends at its first zero byte.
Bytes B(std::string_view text) {
    return {text.begin(), text.end()};
}

// A file that cannot be opened yields an empty string, the same as an empty file, so callers
// compare against non-empty text. Binary mode keeps the bytes as they are on disk.
std::string ReadDisk(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class FileServiceTest : public ::testing::Test {
protected:
    Testing::LogCapture logs;
    Testing::FrameDriver driver;
    // The process id keeps test processes that run side by side apart. Tests within one process
    // share the path, which is why SetUp and TearDown both empty it.
    fs::path data = fs::temp_directory_path() / ("capture-files-" + std::to_string(::getpid()));
    std::unique_ptr<Framework::ServiceRegistry> registry;
    // Null until a test calls Start, so Start has to come before any use of it.
    FileService* files = nullptr;

    void SetUp() override {
        fs::remove_all(data);
        // The store is one level below the folder that gets removed, which lets a test put a file
        // outside the store and still have it cleaned up.
        fs::create_directories(data / "store");
        Engine::Application::SetPersistentDataPath((data / "store").string());
    }
    void TearDown() override {
        // The registry is null when a test ends without calling Start. It is torn down first,
        // while its data path and folder still exist.
        if (registry)
            registry->Teardown();
        Engine::Application::SetPersistentDataPath("");
        fs::remove_all(data);
    }

    // The file service as the program registers it.
    void Start(FileServiceProfile profile = {}, bool validator = true, int providers = 1) {
        registry = std::make_unique<Framework::ServiceRegistry>();
        // The service is registered before its providers because each provider's constructor takes
        // a reference to it.
        files = registry->RegisterService<FileService>(profile);
        for (int i = 0; i < providers; ++i)
            registry->RegisterDataProvider<DefaultFileAccessProvider>(files, *files);
        if (validator)
            registry->RegisterDataProvider<DefaultFileNameValidator>(files);
        registry->Start();
    }

    // Drives frames until the task completes or the limit of 10.0 runs out. The result is moved
    // out, so a task can be awaited once. The check is an EXPECT because ASSERT macros need a
    // function returning void.
    template <typename T> T Await(Engine::Task<T> task) {
        EXPECT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }, 10.0));
        return std::move(task.Result());
    }
};

TEST_F(FileServiceTest, ANameWithBlanksIsSavedValidatedAndNotFoundByItsFirstForm) {
    Start();
    // The validator turns each blank into a hyphen before the path is built, so the caller must
    // take the final name from the returned file.
    auto saved = files->SaveFile("acc-1", "my sky box.jpg", B("sky"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->FileName(), "my-sky-box.jpg");
    EXPECT_EQ(saved->FilePath, (data / "store" / "acc-1" / "my-sky-box.jpg").string());
    EXPECT_EQ(ReadDisk(saved->FilePath), "sky");

    std::shared_ptr<LocalFile> found;
    // Look-ups skip that conversion and use the name exactly as given, so the form with blanks
    // matches nothing on disk.
    EXPECT_FALSE(files->TryGetFile("acc-1", "my sky box.jpg", found));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(Await(files->ReadFileAsync("acc-1", "my sky box.jpg")), std::nullopt);
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "Unexpected error while reading my sky box.jpg."));

    ASSERT_TRUE(files->TryGetFile("acc-1", "my-sky-box.jpg", found));
    EXPECT_EQ(found->FilePath, saved->FilePath);
    // TryGetFile fills in the path but does not load the contents; those come from ReadFileAsync.
    EXPECT_TRUE(found->Data.empty());
    EXPECT_EQ(Await(files->ReadFileAsync("acc-1", "my-sky-box.jpg")), B("sky"));
}

TEST_F(FileServiceTest, AsynchronousSavesCreateTheirFolderAndReplaceAnOldFile) {
    Start();
    // SetUp creates only the store itself, so both levels of "a/b" have to be made by this save.
    auto first = Await(files->SaveFileAsync("a/b", "x.bin", B("old")));
    ASSERT_TRUE(first);
    auto second = Await(files->SaveFileAsync("a/b", "x.bin", B("new")));
    ASSERT_TRUE(second);
    EXPECT_EQ(ReadDisk(data / "store" / "a" / "b" / "x.bin"), "new");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(data / "store" / "a" / "b"), fs::directory_iterator()), 1);
}

TEST_F(FileServiceTest, BlankNamesAreRefused) {
    Start();
    for (const char* name : {"", " ", "\t"}) {
        SCOPED_TRACE(name);
        logs.Clear();
        EXPECT_EQ(files->SaveFile("", name, B("x")), nullptr);
        EXPECT_EQ(Await(files->SaveFileAsync("", name, B("x"))), nullptr);
        // One error comes from the synchronous save and one from the asynchronous save. The log is
        // cleared for each name so that the count stays two.
        EXPECT_EQ(logs.Lines(Engine::LogLevel::Error).size(), 2u);
        EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "Invalid file name, cannot save file."));
    }
}

TEST_F(FileServiceTest, NamesAndFoldersThatLeaveTheStoreAreRefused) {
    // With no validator registered, the names reach the path checks unchanged.
    Start({}, /*validator=*/false);
    // A real file just outside the store gives an escaping look-up something to find and an
    // escaping save something to overwrite.
    std::ofstream(data / "secret.txt") << "outside";
    // The fields are std::string so that a zero byte inside a name survives; the explicit length 3
    // keeps "x\0y" from shrinking to the acceptable name "x". The folder "a/../.." goes down one
    // level and up two, which ends beside secret.txt.
    struct Case {
        std::string folder;
        std::string name;
    } cases[] = {
        {"", "../secret.txt"},
        {"", ".."},
        {"", "."},
        {"", "a/b.txt"},
        {"", "/etc/passwd"},
        {"", "a\\b.txt"},
        {"", std::string("x\0y", 3)},
        {"..", "secret.txt"},
        {"a/../..", "secret.txt"},
        {"/tmp", "x.txt"},
        {"..\\..", "x.txt"},
        {std::string("a\0b", 3), "x.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("folder '" + c.folder + "' name '" + c.name + "'");
        logs.Clear();
        EXPECT_EQ(files->SaveFile(c.folder, c.name, B("bad")), nullptr);
        // Either level counts, but the refused save must log exactly one line in total.
        EXPECT_EQ(logs.Lines(Engine::LogLevel::Exception).size() + logs.Lines(Engine::LogLevel::Error).size(),
                  1u)
            << logs.Joined();
        std::shared_ptr<LocalFile> found;
        EXPECT_FALSE(files->TryGetFile(c.folder, c.name, found));
        EXPECT_EQ(Await(files->ReadFileAsync(c.folder, c.name)), std::nullopt);
    }
    EXPECT_EQ(ReadDisk(data / "secret.txt"), "outside");
    // Another program may own a file of this name, so only one holding this test's own bytes
    // counts as a failure.
    EXPECT_FALSE(fs::exists("/tmp/x.txt") && ReadDisk("/tmp/x.txt") == "bad");
    // A plain name in a nested folder is fine.
    EXPECT_TRUE(files->SaveFile("acc-1/sky", "ok.jpg", B("ok")));
}

TEST_F(FileServiceTest, AWriterKilledMidWayLeavesTheOldFileOrTheNewOneNeverAMix) {
    Start();
    // Each text is 4 x 1,048,576 = 4,194,304 bytes, large enough that a kill can land during a
    // write. Both have the same length and differ in every byte, so a shortened or mixed file
    // equals neither.
    const std::string a(4 << 20, 'a');
    const std::string b(4 << 20, 'b');
    ASSERT_TRUE(files->SaveFile("", "big.bin", B(a)));
    const fs::path target = data / "store" / "big.bin";

    for (int round = 0; round < 3; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            // The cast holds because Start registered a DefaultFileAccessProvider. The child calls
            // it directly and saves in an endless loop: i = 0 writes b, i = 1 writes a, and so on
            // until it is killed.
            auto* provider = static_cast<DefaultFileAccessProvider*>(files->FileAccessProvider());
            const Bytes contents[] = {B(b), B(a)};
            for (int i = 0;; ++i) {
                provider->SaveFile("", "big.bin", contents[i % 2]);
                // After the first replacement the parent may kill at any moment.
                if (i == 0 && write(ready[1], "x", 1) != 1)
                    _exit(1);
            }
        }
        // The parent drops its copy of the write end; otherwise the read below would block forever
        // if the child ended without sending its byte.
        close(ready[1]);
        char signal = 0;
        ASSERT_EQ(read(ready[0], &signal, 1), 1);
        close(ready[0]);
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child's end means no writer is left when the file is read, and the
        // status shows that the signal ended it rather than _exit(1).
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::string now = ReadDisk(target);
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes, torn";
    }
}

TEST_F(FileServiceTest, WithoutAProviderEveryOperationLogsAndGivesNothing) {
    Start({}, false, /*providers=*/0);
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "FileService requires an active IFileAccessProvider."));
    // Starting up has already logged the same message, so it is cleared to let the four calls
    // below be counted exactly, one line each.
    logs.Clear();
    std::shared_ptr<LocalFile> found;
    EXPECT_FALSE(files->TryGetFile("", "x", found));
    EXPECT_EQ(files->SaveFile("", "x", B("x")), nullptr);
    EXPECT_EQ(Await(files->SaveFileAsync("", "x", B("x"))), nullptr);
    EXPECT_EQ(Await(files->ReadFileAsync("", "x")), std::nullopt);
    EXPECT_EQ(logs.Lines(Engine::LogLevel::Error),
              std::vector<std::string>(4, "FileService requires an active IFileAccessProvider."));
}

TEST_F(FileServiceTest, SeveralProvidersWarnAndTheFirstIsUsed) {
    Start({}, true, /*providers=*/2);
    EXPECT_TRUE(
        logs.Has(Engine::LogLevel::Warning,
                 "FileService found multiple active IFileAccessProviders. The first found instance will "
                 "be used."));
    // The first entry of the registry's own list must be the one in use.
    EXPECT_EQ(files->FileAccessProvider(),
              registry->GetDataProviders<Corvane::Files::IFileAccessProvider>(files)[0]);
}

TEST_F(FileServiceTest, TheDownloadsRootIsASettingBelowTheDataFolder) {
    FileServiceProfile profile;
    profile.fileSaveLocation = FileSaveLocation::Downloads;
    Start(profile);
    auto saved = files->SaveFile("", "a.jpg", B("x"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->FilePath, (data / "store" / "Download" / "a.jpg").string());
    EXPECT_EQ(files->ApplicationFilesLocation(), FileSaveLocation::Downloads);

    FileServiceProfile custom;
    custom.fileSaveLocation = FileSaveLocation::Downloads;
    custom.downloadsFolder = "shared";
    // These services are built without a registry, since the provider works out its root from the
    // service's profile in its constructor.
    FileService other(custom);
    EXPECT_EQ(DefaultFileAccessProvider(other).Root(), data / "store" / "shared");

    FileServiceProfile unknown;
    // The value 7 stands outside the named locations; the constructor must throw and put the
    // number in its message.
    unknown.fileSaveLocation = static_cast<FileSaveLocation>(7);
    FileService odd(unknown);
    try {
        DefaultFileAccessProvider provider(odd);
        ADD_FAILURE() << "an unknown location was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Please implement 7 support in DefaultFileAccessProvider.");
    }
}

TEST(LocalFileTag, TheFirstTagTheNameContainsWins) {
    struct Case {
        const char* name;
        std::optional<std::string> tag;
    } cases[] = {
        {"Landscape_20240101093000AM.jpg", "Landscape"},
        {"Portrait360_x.jpg", "Portrait"},
        {"360_20240101093000AM.jpg", "360"},
        {"Square.png", "Square"},
        {"landscape.jpg", std::nullopt}, // case counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, because a tag once set outlives a later name without one.
        // "Portrait360_x.jpg" contains two tags, and Portrait is the one kept.
        LocalFile file;
        file.SetFileName(c.name);
        EXPECT_EQ(file.AspectRatio, c.tag);
    }
    LocalFile file;
    file.SetFileName("Square.jpg");
    file.SetFileName("plain.jpg");
    EXPECT_EQ(file.AspectRatio, "Square") << "a name without a tag keeps the old one";
    EXPECT_EQ(file.FileNameWithoutExtension(), "plain");
}

} // namespace
