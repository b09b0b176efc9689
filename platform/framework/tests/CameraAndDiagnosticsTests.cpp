#include <gtest/gtest.h>

#include <string>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/CameraSystem.h"
#include "platform/framework/DiagnosticsSystem.h"
#include "platform/framework/ServiceRegistry.h"
#include "testing/FrameDriver.h"

using namespace Framework;
using Engine::SceneManager;

namespace {

// A base scene that starts a registry with the camera and diagnostics
// systems, as the application's base scene does, and an empty content scene.
class BaseSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::SceneCatalog catalog;
        catalog.Add(0, "Base", [this](Engine::SceneBuildContext&) {
            registry = std::make_unique<ServiceRegistry>(ServiceSettings::FromText(settingsText));
            registry->RegisterService<CameraSystem>(
                registry->LoadProfile<CameraSystemProfile>("CameraSystem"));
            registry->RegisterService<DiagnosticsSystem>(
                registry->LoadProfile<DiagnosticsSystemProfile>("DiagnosticsSystem"));
            registry->Start();
        });
        catalog.Add(3, "Session", [](Engine::SceneBuildContext& ctx) { ctx.CreateObject("Seat"); });
        SceneManager::SetCatalog(std::move(catalog));
    }
    void TearDown() override {
        registry.reset();
        SceneManager::SetCatalog({});
    }
    void Open() { ASSERT_NE(SceneManager::LoadBaseScene(), nullptr); }

    std::string settingsText = "{}";
    Testing::FrameDriver driver;
    std::unique_ptr<ServiceRegistry> registry;
};

} // namespace

TEST_F(BaseSceneTest, TheCameraSystemBuildsTheRigInTheBaseScene) {
    settingsText = R"({"CameraSystemProfile": {"headLocalPosition": [0, 1.6, 0]}})";
    Open();
    auto* cameras = registry->GetService<ICameraSystem>();
    ASSERT_NE(cameras, nullptr);
    CameraRig* rig = cameras->MainCameraRig();
    ASSERT_NE(rig, nullptr);
    Engine::Transform* playspace = rig->Playspace();
    Engine::Transform* head = rig->HeadCamera();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(playspace->gameObject()->name(), "CameraRig");
    EXPECT_EQ(playspace->gameObject()->scene()->buildIndex(), 0);
    EXPECT_EQ(playspace->parent(), nullptr);
    EXPECT_EQ(head->gameObject()->name(), "Main Camera");
    EXPECT_EQ(head->gameObject()->tag(), "MainCamera");
    EXPECT_EQ(head->parent(), playspace);
    EXPECT_FLOAT_EQ(head->position().y, 1.6f);
    EXPECT_EQ(CameraRig::Find(), rig);

    // A scene that borrows the rig and goes takes it along unless it is brought
    // back to the base scene first, which is what a scene switch does.
    auto op = SceneManager::LoadSceneAsync(3, Engine::LoadSceneMode::Additive);
    driver.Step();
    ASSERT_TRUE(op.isDone());
    Engine::GameObject* seat = op.scene()->rootObjects().front().get();
    playspace->gameObject()->SetParent(seat);
    playspace->gameObject()->SetParent(nullptr);
    ASSERT_TRUE(
        SceneManager::MoveGameObjectToScene(playspace->gameObject(), *SceneManager::GetSceneByBuildIndex(0)));
    auto unload = SceneManager::UnloadSceneAsync(3);
    driver.Step();
    ASSERT_TRUE(unload.isDone());
    EXPECT_EQ(cameras->MainCameraRig(), rig);

    registry.reset();
    EXPECT_EQ(CameraRig::Find(), nullptr) << "the rig the system built goes with it";
}

TEST_F(BaseSceneTest, TheCameraSystemAdoptsARigTheSceneHolds) {
    CameraRig* placed = CameraRig::Create(nullptr);
    Open();
    EXPECT_EQ(registry->GetService<ICameraSystem>()->MainCameraRig(), placed);
    registry.reset();
    EXPECT_EQ(CameraRig::Find(), placed) << "a rig it did not build stays";
}

TEST_F(BaseSceneTest, TheDiagnosticsWindowIsShownAndClosed) {
    Open();
    auto* diagnostics = registry->GetService<IDiagnosticsSystem>();
    ASSERT_NE(diagnostics, nullptr);
    DiagnosticsWindow* window = diagnostics->Window();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(diagnostics->IsDiagnosticsVisible()) << "closed by default";
    EXPECT_FALSE(window->gameObject()->activeSelf());

    diagnostics->ShowDiagnostics(true);
    EXPECT_TRUE(diagnostics->IsDiagnosticsVisible());
    driver.StepSeconds(2.0);
    EXPECT_NEAR(window->FramesPerSecond(), 72.0, 0.5);

    diagnostics->ShowDiagnostics(false);
    EXPECT_FALSE(diagnostics->IsDiagnosticsVisible());
    EXPECT_FALSE(window->enabled());
    EXPECT_FALSE(window->gameObject()->activeSelf());
}

TEST_F(BaseSceneTest, TheDiagnosticsProfileCanOpenTheWindowAtStart) {
    settingsText = R"({"DiagnosticsSystem": {"showDiagnostics": true}})";
    Open();
    EXPECT_TRUE(registry->GetService<IDiagnosticsSystem>()->IsDiagnosticsVisible());
}
