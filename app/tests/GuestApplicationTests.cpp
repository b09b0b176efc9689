/*
 * Runs the application from Start to Stop on a stepped clock and checks that the base scene leads
 * through the splash scene to MySessions. Its data folder and settings are made for this one run
 * and removed at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/services/GuestApplication.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/framework/CameraRig.h"
#include "platform/framework/ServiceRegistry.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using namespace Corvane;

TEST(GuestApplication, StartUpReachesTheMySessionsSceneUnderTheFade) {
    // The process id keeps test runs on the same machine out of each other's folder.
    auto data = std::filesystem::temp_directory_path() / ("corvane-start-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    Testing::LogCapture logs;
    {
        // The inner scope destroys the application first and then the driver, both before the logs
        // are checked and the folder is removed.
        Testing::FrameDriver driver(1.0 / 72.0);
        GuestApplicationOptions options;
        options.dataPath = data.string();
        // Every service points at a closed port on this machine: no outside traffic.
        std::ofstream(data / "settings.json")
            << R"({"KnackSettings":{"restUrl":"http://127.0.0.1:9/v1/","applicationId":"offline"},)"
            << R"("ConnectivityCheckProviderProfile":{"testURL":"http://127.0.0.1:9/join"}})";
        options.settingsFile = (data / "settings.json").string();
        GuestApplication app(options);
        app.Start();
        ASSERT_NE(Framework::ServiceRegistry::Instance(), nullptr);
        // The limits count frames: ten here, then 72 * 10, ten seconds of this clock and twice the
        // five seconds that splash and fade take.
        ASSERT_TRUE(
            driver.StepUntil([] { return Engine::SceneManager::GetSceneByBuildIndex(1) != nullptr; }, 10))
            << "the splash scene follows the base scene at once";
        // Splash: 1 s in, 1 s shown, 1 s out; then 1 s fade sphere closing and 1 s opening.
        ASSERT_TRUE(driver.StepUntil([] { return Engine::SceneManager::GetSceneByBuildIndex(2) != nullptr; },
                                     72 * 10));
        EXPECT_EQ(Engine::SceneManager::GetSceneByBuildIndex(1), nullptr) << "the splash scene is unloaded";
        EXPECT_EQ(Engine::SceneManager::GetActiveScene()->buildIndex(), 2);
        EXPECT_NE(Framework::CameraRig::Find(), nullptr);
        driver.StepSeconds(2);
        app.Stop();
    }
    EXPECT_TRUE(logs.Contains("config.json"));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "SceneService loaded scene MySessions (2)."));
    std::filesystem::remove_all(data);
    Engine::Application::ResetForTests();
}
