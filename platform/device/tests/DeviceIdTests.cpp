#include "platform/device/DeviceId.h"

#include <atomic>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/runtime/Application.h"
#include "testing/LogCapture.h"

namespace {
namespace fs = std::filesystem;
using Device::DeviceId;
using testing::StartsWith;

class DeviceIdFolder : public testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("corvane-deviceid-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(folder);
        file = folder / "device-id";
        DeviceId::ResetForTests();
    }
    void TearDown() override {
        DeviceId::ResetForTests();
        Engine::Application::ResetForTests();
        fs::remove_all(folder);
    }

    fs::path folder;
    fs::path file;
};

TEST_F(DeviceIdFolder, IdIsCreatedOnceAndStableAcrossReads) {
    const std::string first = DeviceId::LoadOrCreate(file);
    EXPECT_TRUE(DeviceId::IsWellFormed(first)) << first;
    EXPECT_EQ(DeviceId::LoadOrCreate(file), first);
    EXPECT_NE(DeviceId::LoadOrCreate(folder / "other-installation"), first);
}

TEST_F(DeviceIdFolder, GetReadsTheDataFolderAndSurvivesARestart) {
    Engine::Application::SetPersistentDataPath(folder.string());
    const std::string id = DeviceId::Get();
    EXPECT_EQ(DeviceId::LoadOrCreate(folder / "device-id"), id);
    DeviceId::ResetForTests(); // as a new process would
    EXPECT_EQ(DeviceId::Get(), id);

    DeviceId::SetOverride("test-device");
    EXPECT_EQ(DeviceId::Get(), "test-device");
    DeviceId::SetOverride(std::nullopt);
    EXPECT_EQ(DeviceId::Get(), id);
}

TEST_F(DeviceIdFolder, TheDataFolderItCreatesIsOwnerOnlyWhateverTheUmask) {
    const mode_t previous = ::umask(0);
    const std::string id = DeviceId::LoadOrCreate(folder / "data" / "device-id");
    ::umask(previous);
    EXPECT_TRUE(DeviceId::IsWellFormed(id));
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat((folder / "data").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(DeviceIdFolder, RacingCreatorsAgreeOnOneId) {
    std::vector<std::string> ids(8);
    std::vector<std::thread> threads;
    for (auto& id : ids)
        threads.emplace_back([&id, this] { id = DeviceId::LoadOrCreate(file); });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 1u);
    EXPECT_EQ(DeviceId::LoadOrCreate(file), ids[0]);
    std::size_t entries = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    EXPECT_EQ(entries, 1u); // no temporary left
}

TEST_F(DeviceIdFolder, DamagedFileIsKeptAsideAndReplaced) {
    fs::create_directories(folder);
    std::ofstream(file) << "not an id";
    Testing::LogCapture log;
    const std::string id = DeviceId::LoadOrCreate(file);
    EXPECT_TRUE(DeviceId::IsWellFormed(id));
    EXPECT_EQ(DeviceId::LoadOrCreate(file), id);
    auto errors = log.Lines(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0],
                StartsWith("DeviceId: " + file.string() + " does not hold a device id; kept it as " +
                           file.string() + ".corrupt-"));
}

TEST_F(DeviceIdFolder, UnwritableFolderStillGivesOneIdForTheRun) {
    fs::create_directories(folder);
    std::ofstream(folder / "blocker") << "";
    Engine::Application::SetPersistentDataPath((folder / "blocker").string());
    Testing::LogCapture log;
    const std::string id = DeviceId::Get();
    EXPECT_TRUE(DeviceId::IsWellFormed(id));
    EXPECT_EQ(DeviceId::Get(), id);
    auto errors = log.Lines(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0],
                StartsWith("DeviceId: could not save " + (folder / "blocker" / "device-id").string()));
}

} // namespace
