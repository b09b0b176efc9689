/*
 * Drives SceneService through loads, dropped loads, failed loads and teardown, one frame at a
 * time. The base fixture installs a catalog of small scenes, starts a registry with the service
 * and its transition provider, and registers two handlers that write what they hear into one
 * shared list. Later fixtures rebuild the registry with a fade sphere, so that a load spans many
 * frames and can be broken or torn down partway. Whenever the registry is replaced, the service
 * and provider pointers must be fetched again and the handlers registered again.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/core/FadeRenderer.h"
#include "app/services/ISceneServiceHandler.h"
#include "app/services/SceneService.h"
#include "app/services/SceneTransitionProvider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/CameraRig.h"
#include "platform/framework/ServiceRegistry.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using namespace Corvane;

namespace {

struct RecordingHandler : ISceneServiceHandler {
    std::string name;
    // Not owned, and it must be set before the handler is registered, because Note writes through
    // it. Two handlers sharing one list make the order between them visible.
    std::vector<std::string>* calls;
    ISceneService* service = nullptr;
    // Writes one entry as name, event and index of the active scene, for example
    // "AppService:Session@3". The index shows whether the switch had already happened when the
    // handler was told.
    void Note(const std::string& what) {
        // The new scene is already active when handlers hear of it.
        auto* active = Engine::SceneManager::GetActiveScene();
        calls->push_back(name + ":" + what + "@" + (active ? std::to_string(active->buildIndex()) : "none"));
    }
    void SessionSceneLoaded() override { Note("Session"); }
    void MySessionsSceneLoaded() override { Note("MySessions"); }
    void PostSessionSceneLoaded() override { Note("PostSession"); }
};

class SceneServiceTest : public ::testing::Test {
protected:
    // The order matters: the catalog has to be set before the base scene can be built from it, and
    // the base scene creates the camera rig before the registry starts. The handlers are
    // registered last, in the order in which the tests expect them to be told.
    void SetUp() override {
        Engine::SceneCatalog catalog;
        catalog.Add(0, "Base",
                    [](Engine::SceneBuildContext& ctx) { Framework::CameraRig::Create(&ctx.scene()); });
        // The loads in the tests use index 1 for the splash screen, 2 for my-sessions and 3 for
        // the session.
        for (int i = 1; i <= 4; ++i)
            catalog.Add(i, "Scene" + std::to_string(i), [i](Engine::SceneBuildContext& ctx) {
                ctx.CreateObject("content" + std::to_string(i));
            });
        Engine::SceneManager::SetCatalog(catalog);
        Engine::SceneManager::LoadBaseScene();
        registry = std::make_unique<Framework::ServiceRegistry>();
        service = registry->RegisterService<SceneService>();
        transition = registry->RegisterDataProvider<SceneTransitionProvider>(service);
        registry->Start();
        first.name = "AppService";
        second.name = "SessionService";
        first.calls = second.calls = &calls;
        service->Register(&first);
        service->Register(&second);
    }
    // Ends the services while the handlers and the driver are still alive. For a test that has
    // already reset the registry this does nothing.
    void TearDown() override { registry.reset(); }

    // Steps frames until the task ends, and at most 1000, so a load that hangs becomes a failure
    // and not an endless loop. Result() then brings out an error the task ended with. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    void Run(Engine::Task<void> task) {
        ASSERT_TRUE(driver.StepUntil([&] { return task.IsCompleted(); }, 1000));
        task.Result();
    }
    bool Loaded(int index) { return Engine::SceneManager::GetSceneByBuildIndex(index) != nullptr; }

    std::vector<std::string> calls;
    RecordingHandler first, second;
    Testing::FrameDriver driver;
    std::unique_ptr<Framework::ServiceRegistry> registry;
    SceneService* service = nullptr;
    SceneTransitionProvider* transition = nullptr;
};

} // namespace

TEST_F(SceneServiceTest, SessionLoadUnloadsTheOthersAndTellsHandlersOnceInOrder) {
    Run(service->LoadSplashScreenAsync());
    EXPECT_TRUE(Loaded(1));
    EXPECT_TRUE(calls.empty()) << "the splash load tells nobody";
    Run(service->LoadMySessionsAsync(true));
    EXPECT_FALSE(Loaded(1));
    EXPECT_TRUE(Loaded(2));
    Run(service->LoadSessionAsync(true));
    EXPECT_FALSE(Loaded(2));
    EXPECT_TRUE(Loaded(3));
    EXPECT_EQ(Engine::SceneManager::GetActiveScene()->buildIndex(), 3);
    // The list holds both handlers for each load in the order of registration. The splash load
    // adds no entry, and neither do the unloads.
    EXPECT_EQ(calls, (std::vector<std::string>{"AppService:MySessions@2", "SessionService:MySessions@2",
                                               "AppService:Session@3", "SessionService:Session@3"}));
    EXPECT_FALSE(transition->IsTransitioning());
}

TEST_F(SceneServiceTest, TransitionLeftOpenDropsOtherLoadsUntilEnded) {
    Testing::LogCapture logs;
    // False leaves the transition open after the load, so the sphere stays closed until
    // EndTransitionAsync is called.
    Run(service->LoadSessionAsync(false));
    EXPECT_TRUE(transition->IsTransitioning());
    // The dropped load must still complete its task, otherwise Run would fail here after its frame
    // limit.
    Run(service->LoadMySessionsAsync(true));
    EXPECT_FALSE(Loaded(2)) << "dropped while the sphere is closed";
    EXPECT_TRUE(Loaded(3));
    EXPECT_TRUE(logs.Contains("during a scene transition"));
    Run(service->EndTransitionAsync());
    EXPECT_FALSE(transition->IsTransitioning());
    Run(service->LoadMySessionsAsync(true));
    EXPECT_TRUE(Loaded(2));
}

TEST_F(SceneServiceTest, RegisterTwiceKeepsOneEntryAndUnregisterUnknownDoesNothing) {
    // The fixture has already registered this handler, so a second entry would raise the count to
    // 3 and have it told twice.
    service->Register(&first);
    EXPECT_EQ(service->Handlers().size(), 2u);
    RecordingHandler stranger;
    service->Unregister(&stranger);
    EXPECT_EQ(service->Handlers().size(), 2u);
}

TEST_F(SceneServiceTest, UnloadOfAnUnloadedSceneCompletesAtOnce) {
    // No frame is stepped before the check: with nothing to unload, the task must be complete when
    // it is returned.
    auto task = service->UnloadPostSessionAsync();
    EXPECT_TRUE(task.IsCompleted());
}

TEST_F(SceneServiceTest, UnknownLoadedIndexIsAnError) {
    Testing::LogCapture logs;
    Engine::SceneCatalog catalog = Engine::SceneManager::Catalog();
    catalog.Add(7, "Stray", [](Engine::SceneBuildContext&) {});
    Engine::SceneManager::SetCatalog(catalog);
    // The load goes past the service, straight to the scene manager. The service still notices it,
    // and must report an index it has no place for without storing the scene.
    auto op = Engine::SceneManager::LoadSceneAsync(7, Engine::LoadSceneMode::Additive);
    driver.Step(3);
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Exception, "Unknown scene index 7 loaded."));
    EXPECT_FALSE(service->mySessionsScene || service->sessionScene || service->splashScreenScene ||
                 service->postSessionScene);
}

TEST_F(SceneServiceTest, TransitionResetsTheRigIntoTheBaseScene) {
    Run(service->LoadSessionAsync(true));
    auto* rig = Framework::CameraRig::Find();
    ASSERT_NE(rig, nullptr);
    // The playspace is hung under an object of the session scene, which the next load unloads.
    // Unless the transition takes the rig out first, it would be destroyed together with that
    // scene.
    auto* anchor = Engine::GameObject::Create("anchor", *Engine::SceneManager::GetSceneByBuildIndex(3));
    // An offset from the origin, so that the position check at the end can tell a reset rig from
    // one that was merely moved to another parent.
    anchor->transform()->SetPosition({3, 0, 4});
    rig->Playspace()->SetParent(anchor->transform(), false);
    Run(service->LoadMySessionsAsync(true));
    ASSERT_NE(Framework::CameraRig::Find(), nullptr)
        << "the rig survives the unload of the scene that held it";
    EXPECT_EQ(rig->gameObject()->parent(), nullptr);
    EXPECT_EQ(rig->gameObject()->scene()->buildIndex(), 0);
    EXPECT_TRUE(Engine::Vector3::Approximately(rig->Playspace()->position(), Engine::Vector3::zero));
}

TEST_F(SceneServiceTest, SplashIsClearedToSolidBlackAndOtherScenesToTheSkybox) {
    // The registry is built anew so that the camera provider is present when it starts. The old
    // one goes first, which leaves service and transition dangling until they are assigned again
    // below.
    registry.reset();
    registry = std::make_unique<Framework::ServiceRegistry>();
    service = registry->RegisterService<SceneService>();
    transition = registry->RegisterDataProvider<SceneTransitionProvider>(service);
    registry->RegisterDataProvider<SceneCameraConfigurationProvider>(service);
    registry->Start();
    auto* camera = Framework::CameraRig::Find()->HeadCamera()->gameObject()->GetComponent<Engine::Camera>();
    ASSERT_NE(camera, nullptr);
    Run(service->LoadSplashScreenAsync());
    EXPECT_EQ(camera->clearFlags(), Engine::CameraClearFlags::SolidColor);
    EXPECT_EQ(camera->backgroundColor(), Engine::Color::black);
    Run(service->LoadMySessionsAsync(true));
    EXPECT_EQ(camera->clearFlags(), Engine::CameraClearFlags::Skybox);
}

TEST_F(SceneServiceTest, HandlersHearTheSceneUnderTheClosedSphereBeforeItOpens) {
    registry.reset();
    // Serves as a template and stays inactive. The sphere under test is the one the provider hands
    // out, which hangs under the head camera so that it surrounds the view wherever the rig goes.
    auto* prefab = Engine::GameObject::Create("FadeSphere");
    prefab->SetActive(false);
    auto* sphereRenderer = prefab->AddComponent<Engine::Renderer>();
    prefab->AddComponent<UI::FadeRenderer>()->renderer = sphereRenderer;
    SceneTransitionProviderProfile profile;
    profile.fadeSphereTemplate = prefab;
    registry = std::make_unique<Framework::ServiceRegistry>();
    service = registry->RegisterService<SceneService>();
    transition = registry->RegisterDataProvider<SceneTransitionProvider>(service, profile);
    registry->Start();
    service->Register(&first);
    auto* sphere = transition->sceneTransitionSphere();
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->gameObject()->parent(), Framework::CameraRig::Find()->HeadCamera()->gameObject());
    EXPECT_FALSE(sphere->gameObject()->activeSelf());

    bool sphereCoveredAtNotice = false;
    // Looks at the sphere at the very moment the handler is told, which the test could not do from
    // outside between frames. Closed means active, no longer animating and showing its full
    // visible colour.
    struct Probe : ISceneServiceHandler {
        UI::FadeRenderer* sphere;
        bool* covered;
        void SessionSceneLoaded() override {}
        void MySessionsSceneLoaded() override {
            *covered = sphere->gameObject()->activeSelf() && !sphere->IsAnimating() && sphere->Material() &&
                       sphere->Material()->color() == sphere->visibleColor;
        }
        void PostSessionSceneLoaded() override {}
    } probe;
    probe.sphere = sphere;
    probe.covered = &sphereCoveredAtNotice;
    service->Register(&probe);

    auto task = service->LoadMySessionsAsync(true);
    EXPECT_TRUE(transition->IsTransitioning());
    // Half a second in, the sphere must still be closing, so the old view is not replaced in sight
    // of the user.
    driver.StepSeconds(0.5);
    EXPECT_FALSE(Loaded(2)) << "nothing switches while the sphere closes";
    ASSERT_TRUE(driver.StepUntil([&] { return task.IsCompleted(); }, 1000));
    EXPECT_TRUE(sphereCoveredAtNotice);
    EXPECT_FALSE(sphere->gameObject()->activeSelf()) << "the sphere is put away after the fade-out";
    EXPECT_FALSE(transition->IsTransitioning());
}

namespace {

// A scene service whose transitions fade a real sphere, so that a load spans
// the frames of a fade-in, the unloads and load, and a fade-out.
class FadingSceneServiceTest : public SceneServiceTest {
protected:
    // The base setup supplies the catalog and the base scene; its registry is then replaced by one
    // whose provider has a sphere template. Only the first handler is registered again, so calls
    // receives AppService entries alone.
    void SetUp() override {
        SceneServiceTest::SetUp();
        registry.reset();
        auto* prefab = Engine::GameObject::Create("FadeSphere");
        prefab->SetActive(false);
        auto* sphereRenderer = prefab->AddComponent<Engine::Renderer>();
        prefab->AddComponent<UI::FadeRenderer>()->renderer = sphereRenderer;
        SceneTransitionProviderProfile transitionProfile;
        transitionProfile.fadeSphereTemplate = prefab;
        registry = std::make_unique<Framework::ServiceRegistry>();
        // The profile is read here, so a derived fixture that wants other scene indexes must
        // change it before it calls this SetUp.
        service = registry->RegisterService<SceneService>(profile);
        transition = registry->RegisterDataProvider<SceneTransitionProvider>(service, transitionProfile);
        registry->Start();
        service->Register(&first);
        sphere = transition->sceneTransitionSphere();
        ASSERT_NE(sphere, nullptr);
    }
    void TearDown() override {
        // The frame count is a static setting. A test that raised it would otherwise slow the
        // loads of those that follow.
        Engine::SceneManager::SetLoadFrames(1);
        SceneServiceTest::TearDown();
    }

    SceneServiceProfile profile;
    UI::FadeRenderer* sphere = nullptr;
};

// The parameter picks the way the session load fails: true for a scene whose builder throws, false
// for an index that is not in the catalog.
class FailedSceneLoadTest : public FadingSceneServiceTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            // The session scene's builder throws.
            FadingSceneServiceTest::SetUp();
            Engine::SceneCatalog catalog = Engine::SceneManager::Catalog();
            // Adding index 3 again takes the place of the working session scene. It can be done
            // after the setup because the builder runs only when the scene is loaded.
            catalog.Add(3, "Scene3",
                        [](Engine::SceneBuildContext&) { throw std::runtime_error("broken scene"); });
            Engine::SceneManager::SetCatalog(catalog);
        } else {
            // The profile names a session scene the build does not have.
            profile.sessionSceneIndex = 9;
            FadingSceneServiceTest::SetUp();
        }
    }
};

} // namespace

TEST_P(FailedSceneLoadTest, EndsTheTransitionLogsAndFinishes) {
    Testing::LogCapture logs;
    // With false the caller would normally end the transition. After a failure there is no scene
    // to wait for, so the service has to open the sphere itself, or later loads would be dropped.
    auto task = service->LoadSessionAsync(false);
    ASSERT_TRUE(driver.StepUntil([&] { return task.IsCompleted(); }, 1000)) << "the load never ended";
    EXPECT_NO_THROW(task.Result());
    EXPECT_FALSE(transition->IsTransitioning()) << "the fade opens although the caller meant to end it";
    EXPECT_FALSE(sphere->gameObject()->activeSelf());
    EXPECT_TRUE(calls.empty()) << "no handler hears of a scene that never came";
    // The index is taken from the service because it differs by parameter: 3 when the builder
    // throws, 9 when the scene is missing.
    EXPECT_TRUE(
        logs.Contains(fmt::format("SceneService could not load scene {0}", service->SessionSceneIndex())))
        << logs.Joined();
    Run(service->LoadMySessionsAsync(true));
    EXPECT_TRUE(Loaded(2)) << "the next load is not dropped";
}

INSTANTIATE_TEST_SUITE_P(Scenes, FailedSceneLoadTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "BuilderThrows" : "SceneMissing"; });

// The splash screen is loaded without telling handlers, so it gets its own check that a throwing
// builder is logged and the task still ends.
TEST_F(FadingSceneServiceTest, SplashLoadThatFailsFinishes) {
    Engine::SceneCatalog catalog = Engine::SceneManager::Catalog();
    catalog.Add(1, "Scene1", [](Engine::SceneBuildContext&) { throw std::runtime_error("broken splash"); });
    Engine::SceneManager::SetCatalog(catalog);
    Testing::LogCapture logs;
    auto task = service->LoadSplashScreenAsync();
    ASSERT_TRUE(driver.StepUntil([&] { return task.IsCompleted(); }, 100));
    EXPECT_TRUE(logs.Contains("SceneService could not load scene 1"));
}

// The registry torn down at each stage of a load: the transition's tasks stop
// quietly instead of resuming into the freed service and provider.
enum class LoadStage { FadeIn, SceneLoad, FadeOut };
// Gives the names for both the printed parameter and the test name suffix. FadeOut leaves the
// switch for the last return, so the function returns a name on each path.
const char* StageName(LoadStage stage) {
    switch (stage) {
    case LoadStage::FadeIn:
        return "FadeIn";
    case LoadStage::SceneLoad:
        return "SceneLoad";
    case LoadStage::FadeOut:
        break;
    }
    return "FadeOut";
}
// Listings show the stage by name, not as the enum's bytes.
void PrintTo(LoadStage stage, std::ostream* out) {
    *out << StageName(stage);
}

class TeardownMidTransitionTest : public FadingSceneServiceTest,
                                  public ::testing::WithParamInterface<LoadStage> {
protected:
    // Recognises a stage from outside. Both fades animate the sphere, so the handler's record
    // tells them apart: it is empty during the fade-in and filled by the time of the fade-out.
    // Between them the sphere rests and scene 2 is not there yet.
    bool Reached(LoadStage stage) {
        switch (stage) {
        case LoadStage::FadeIn:
            return sphere->IsAnimating() && calls.empty();
        case LoadStage::SceneLoad:
            return !sphere->IsAnimating() && !Loaded(2);
        case LoadStage::FadeOut:
            break;
        }
        return !calls.empty() && sphere->IsAnimating();
    }
};

TEST_P(TeardownMidTransitionTest, StopsQuietly) {
    // Stretches the load over four frames, so that the stage between the two fades is long enough
    // to be seen from one step to the next.
    Engine::SceneManager::SetLoadFrames(4);
    auto task = service->LoadMySessionsAsync(true);
    // Lets the fade-in get going first. Before it starts the sphere is also at rest and scene 2
    // not loaded, which Reached would take for the SceneLoad stage.
    driver.Step(2);
    ASSERT_TRUE(driver.StepUntil([&] { return Reached(GetParam()); }, 1000));
    // The teardown has to hit a load that is still running, or the test would prove nothing.
    ASSERT_FALSE(task.IsCompleted());
    // Capturing starts only now, so the checks below judge just what is logged by the teardown and
    // the frames after it.
    Testing::LogCapture logs;
    // Frees the service and the provider under the running task. From here on the service,
    // transition and sphere pointers must not be used.
    registry.reset();
    // The frames go on without the registry. The abandoned task has to finish on its own, with no
    // error and nothing logged, so that code waiting on it is not left hanging.
    ASSERT_TRUE(driver.StepUntil([&] { return task.IsCompleted(); }, 1000));
    EXPECT_NO_THROW(task.Result());
    EXPECT_TRUE(logs.Lines(Engine::LogLevel::Error).empty()) << logs.Joined();
    EXPECT_TRUE(logs.Lines(Engine::LogLevel::Exception).empty()) << logs.Joined();
}

INSTANTIATE_TEST_SUITE_P(Stages, TeardownMidTransitionTest,
                         ::testing::Values(LoadStage::FadeIn, LoadStage::SceneLoad, LoadStage::FadeOut),
                         [](const auto& info) { return std::string(StageName(info.param)); });
