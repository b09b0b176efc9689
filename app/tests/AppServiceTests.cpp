/*
 * Checks the app's start-up and its small screens against fakes: configuration, permissions,
 * headset setup, the internet check, the splash screen, the camera rig's seat and two confirmation
 * panels. A FrameDriver steps time by hand, so seconds turn into a known number of frames. Fakes
 * for the device go into the process-wide Device::Services, and the tests that fill it reset it at
 * their end, so that the next test does not inherit them. Screens are built on inactive objects
 * and activated once their fields are set.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "app/screens/LocalPlayerPlayspace.h"
#include "app/screens/UIExitConfirmation.h"
#include "app/screens/UIQuitAppConfirmation.h"
#include "app/screens/UISplashScreen.h"
#include "app/services/AppService.h"
#include "app/services/ISceneService.h"
#include "app/services/SceneService.h"
#include "app/services/SceneTransitionProvider.h"
#include "app/ui/UIFadeCanvasGroup.h"
#include "live/interfaces/IPlayerPositionService.h"
#include "platform/device/Headset.h"
#include "platform/device/Permissions.h"
#include "platform/device/Reachability.h"
#include "platform/device/Services.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Resources.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/CameraRig.h"
#include "platform/framework/DiagnosticsSystem.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/TourDatabaseServer.h"

using namespace Corvane;
namespace fs = std::filesystem;

namespace {

// The process id keeps test runs that share a machine apart, and removing the folder first clears
// what an aborted run with the same id left behind. The caller deletes the folder when done.
fs::path TempFolder(const std::string& name) {
    auto dir = fs::temp_directory_path() / ("corvane-app-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Stands in for the scene service in the splash tests. Its loads complete at once and load
// nothing; the one call that is counted is the step to the session list.
struct CountingSceneService final : Framework::BaseService, ISceneService {
    CountingSceneService() : BaseService("SceneService") {}
    int mySessionsLoads = 0;
    int SplashScreenSceneIndex() const override { return 1; }
    int MySessionsSceneIndex() const override { return 2; }
    int SessionSceneIndex() const override { return 3; }
    int PostSessionSceneIndex() const override { return 4; }
    Engine::Task<void> LoadSplashScreenAsync() override { return Engine::CompletedTask(); }
    Engine::Task<void> UnloadSplashScreenAsync() override { return Engine::CompletedTask(); }
    Engine::Task<void> LoadMySessionsAsync(bool) override {
        ++mySessionsLoads;
        return Engine::CompletedTask();
    }
    Engine::Task<void> UnloadMySessionsAsync() override { return Engine::CompletedTask(); }
    Engine::Task<void> LoadSessionAsync(bool) override { return Engine::CompletedTask(); }
    Engine::Task<void> UnloadSessionAsync() override { return Engine::CompletedTask(); }
    Engine::Task<void> LoadPostSessionAsync(bool) override { return Engine::CompletedTask(); }
    Engine::Task<void> UnloadPostSessionAsync() override { return Engine::CompletedTask(); }
    Engine::Task<void> EndTransitionAsync() override { return Engine::CompletedTask(); }
    void Register(ISceneServiceHandler*) override {}
    void Unregister(ISceneServiceHandler*) override {}
};

} // namespace

// The rule under test is whether the file holds text, not whether it parses: the garbage case
// counts as side-loaded, while an empty file counts the same as a missing one.
TEST(AppServiceConfig, SideLoadedExactlyWhenTheFileHoldsText) {
    struct Case {
        const char* name;
        const char* content; // null: no file
        bool sideLoaded;
    };
    const Case cases[] = {
        {"missing", nullptr, false},
        {"empty", "", false},
        {"garbage", "this is not json", true},
        {"valid", R"({"server":"127.0.0.1"})", true},
    };
    Testing::LogCapture logs;
    for (const auto& c : cases) {
        // A folder for each case keeps the config.json of one case from being found by the next.
        auto dir = TempFolder(c.name);
        Engine::Application::SetPersistentDataPath(dir.string());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before LoadConfiguration reads the file.
        if (c.content)
            std::ofstream(dir / "config.json") << c.content;
        AppService service;
        service.LoadConfiguration();
        EXPECT_EQ(service.IsSideLoaded(), c.sideLoaded) << c.name;
        fs::remove_all(dir);
    }
    Engine::Application::SetPersistentDataPath("");
}

TEST(AppServiceVersion, AlphaSuffixInDevelopmentBuilds) {
    Engine::Application::SetVersion("1.4.2");
    AppService service;
    Engine::Application::SetDevelopmentBuild(true);
    EXPECT_EQ(service.AppVersion(), "v1.4.2-alpha");
    // The same service object is asked again after the switch, so the test also fails if the
    // version text is kept from the first call.
    Engine::Application::SetDevelopmentBuild(false);
    EXPECT_EQ(service.AppVersion(), "v1.4.2");
    Engine::Application::ResetForTests();
}

TEST(UserPermissions, AsksForEachMissingPermissionInOrder) {
    auto permissions = std::make_shared<Device::FakePermissions>();
    // One of the four permissions is granted beforehand, which leaves three to ask for. The
    // start-up test further down grants none and expects four.
    permissions->Grant("android.permission.CAMERA");
    Device::Services::SetPermissions(permissions);
    UserPermissionsProvider provider;
    provider.CheckPermissions();
    // Comparing the whole list checks the order as well, and fails on a permission that is asked
    // for twice.
    EXPECT_EQ(permissions->Requests(),
              (std::vector<std::string>{"android.permission.RECORD_AUDIO",
                                        "android.permission.WRITE_EXTERNAL_STORAGE",
                                        "android.permission.READ_EXTERNAL_STORAGE"}));
    Device::Services::ResetForTests();
}

// Both runs start at 72 Hz. With 90 on offer the rate goes to 90; without it the rate stays at 72
// and does not move up to the 120 that is available.
TEST(MetaAppConfig, NinetyHertzOnlyWhenOffered) {
    for (bool offered : {true, false}) {
        Testing::FrameDriver driver;
        auto headset = std::make_shared<Device::FakeHeadset>();
        headset->SetDisplayFrequenciesAvailable(offered ? std::vector<float>{72, 90, 120}
                                                        : std::vector<float>{72, 120});
        headset->SetDisplayFrequency(72);
        Device::Services::SetHeadset(headset);
        MetaAppConfig config;
        config.Initialize();
        EXPECT_EQ(headset->DisplayFrequency(), offered ? 90.0f : 72.0f);
        // The colour space is expected in both runs, so it must not depend on whether the
        // frequency was changed.
        EXPECT_EQ(headset->ClientColorSpace(), Device::HeadsetColorSpace::Quest);
        Device::Services::ResetForTests();
    }
}

TEST(ConnectivityCheck, AnswersFalseForEveryFailure) {
    Testing::FrameDriver driver(0.25);
    Testing::LogCapture logs;
    Testing::TourDatabaseServer server;
    server.Script("GET", "/join-ok", 200, "ok");
    server.Script("GET", "/join-error", 500, "down");
    Testing::ScriptedResponse moved;
    moved.status = 302;
    moved.headers = {{"Location", "/join-ok"}};
    server.Script("GET", "/join-moved", moved);
    // The request to this path is held open without a reply until ReleaseHeld is called at the end
    // of the test.
    server.ScriptNoAnswer("GET", "/join-hangs");
    auto reachability = std::make_shared<Device::FakeReachability>();
    Device::Services::SetReachability(reachability);

    auto provider = [&](const std::string& path) {
        ConnectivityCheckProviderProfile profile;
        profile.testURL = server.Origin() + path;
        return std::make_unique<ConnectivityCheckProvider>(profile);
    };
    // Runs one check with a provider of its own, so no result carries over between paths. Frames
    // have to be pumped for the task to finish, and the limit turns a hang into a failed
    // expectation.
    auto check = [&](const std::string& path) {
        auto p = provider(path);
        auto task = p->IsConnectedToInternetAsync();
        EXPECT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }, 10));
        return task.Result();
    };
    EXPECT_TRUE(check("/join-ok"));
    EXPECT_FALSE(check("/join-error"));
    EXPECT_TRUE(check("/join-moved")) << "a redirect is followed, as the engine's request does";

    // A server that never answers: the check gives up after its 10 s of engine time.
    {
        auto p = provider("/join-hangs");
        auto before = server.RequestCount();
        auto task = p->IsConnectedToInternetAsync();
        // The request must have reached the server before the clock is moved on; otherwise the
        // time-out could be tested without any request under way.
        ASSERT_TRUE(driver.PumpUntil([&] { return server.RequestCount() > before; }, 10));
        // At 0.25 s a frame, 9.5 s are 38 frames and stay below the 10 s limit. The 0.75 s that
        // follow add three frames and bring the total to 10.25 s, just past it.
        driver.StepSeconds(9.5);
        EXPECT_FALSE(task.IsCompleted()) << "still waiting before the time-out";
        driver.StepSeconds(0.75);
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_FALSE(task.Result());
        EXPECT_TRUE(logs.Contains("ConnectivityCheckProvider gave up on"));
    }

    // The path used next answered with success earlier, so a false result can only come from the
    // reachability state. The unchanged request count confirms that the server was not asked.
    reachability->SetReachability(Device::NetworkReachability::NotReachable);
    auto before = server.RequestCount();
    EXPECT_FALSE(check("/join-ok"));
    EXPECT_EQ(server.RequestCount(), before) << "no request without reachability";
    server.ReleaseHeld();
    Device::Services::ResetForTests();
}

TEST(AppServiceStartUp, RegistersFirstAsSceneHandlerAndLoadsTheSplashScene) {
    Testing::FrameDriver driver(0.25);
    // Scene 0 holds the camera rig and stays as the base. Scenes 1 to 4 are empty, because the
    // test looks only at which one gets loaded and at the callbacks.
    Engine::SceneCatalog catalog;
    catalog.Add(0, "Base",
                [](Engine::SceneBuildContext& ctx) { Framework::CameraRig::Create(&ctx.scene()); });
    for (int i = 1; i <= 4; ++i)
        catalog.Add(i, "Scene" + std::to_string(i), [](Engine::SceneBuildContext&) {});
    Engine::SceneManager::SetCatalog(catalog);
    Engine::SceneManager::LoadBaseScene();
    auto permissions = std::make_shared<Device::FakePermissions>();
    Device::Services::SetPermissions(permissions);
    auto data = TempFolder("start-up");
    Engine::Application::SetPersistentDataPath(data.string());
    Engine::Application::SetDevelopmentBuild(true);

    Framework::ServiceRegistry registry;
    auto* diagnostics = registry.RegisterService<Framework::DiagnosticsSystem>();
    // The scene service is registered ahead of the app service, which is then expected to be its
    // one and first handler after the start.
    auto* scenes = registry.RegisterService<SceneService>();
    registry.RegisterDataProvider<SceneTransitionProvider>(scenes);
    auto* app = registry.RegisterService<AppService>();
    registry.RegisterDataProvider<UserPermissionsProvider>(app);
    registry.Start();
    ASSERT_EQ(scenes->Handlers().size(), 1u);
    EXPECT_EQ(scenes->Handlers().Items().front(), app);
    EXPECT_EQ(permissions->Requests().size(), 4u) << "permissions are asked for during start-up";
    // The splash scene does not have to be there as soon as Start returns, so frames are stepped
    // until build index 1 exists.
    ASSERT_TRUE(
        driver.StepUntil([] { return Engine::SceneManager::GetSceneByBuildIndex(1) != nullptr; }, 20));
    EXPECT_EQ(Engine::SceneManager::GetActiveScene()->buildIndex(), 1);

    // Each content scene closes the diagnostics window and sets the drag
    // threshold; only the screens outside a session drop unused assets.
    auto* events = Engine::GameObject::Create("EventSystem")->AddComponent<Engine::UI::EventSystem>();
    // The callbacks are called directly through member pointers, so no scene has to be loaded for
    // each case.
    struct Case {
        void (AppService::*callback)();
        int dragThreshold;
        int unloads;
    } cases[] = {
        {&AppService::SessionSceneLoaded, 64, 0},
        {&AppService::MySessionsSceneLoaded, 10, 1},
        {&AppService::PostSessionSceneLoaded, 10, 1},
    };
    for (const auto& c : cases) {
        // The window is opened again for each case, so that each callback has something to close.
        diagnostics->ShowDiagnostics(true);
        ASSERT_TRUE(diagnostics->IsDiagnosticsVisible());
        // Starts from the opposite value, 10 where 64 is expected and 64 where 10 is expected, so
        // the check passes only if the callback really sets the threshold.
        events->SetPixelDragThreshold(c.dragThreshold == 64 ? 10 : 64);
        // The counter keeps running across the cases, so the difference is compared and not the
        // total.
        const int before = Engine::Resources::UnloadRequests();
        (app->*c.callback)();
        EXPECT_FALSE(diagnostics->IsDiagnosticsVisible());
        EXPECT_FALSE(diagnostics->Window()->gameObject()->activeSelf());
        EXPECT_EQ(events->pixelDragThreshold(), c.dragThreshold);
        EXPECT_EQ(Engine::Resources::UnloadRequests() - before, c.unloads);
    }
    // Destroyed by hand before the teardown, so that the handler list can still be read while the
    // scene service is alive.
    app->Destroy();
    EXPECT_EQ(scenes->Handlers().size(), 0u) << "unregistered when destroyed";
    registry.Teardown();
    Device::Services::ResetForTests();
    Engine::Application::ResetForTests();
    // Logging is a process-wide switch, so it is left turned on for the tests that follow.
    Engine::Debug::SetEnabled(true);
    fs::remove_all(data);
}

namespace {
// Builds a splash screen whose object is still inactive. A test can therefore change its durations
// before activating it, and activation is what sets the sequence going.
class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry = std::make_unique<Framework::ServiceRegistry>();
        scenes = registry->RegisterService<CountingSceneService>();
        registry->Start();
        auto* go = Engine::GameObject::Create("splash");
        go->SetActive(false);
        logo = go->AddComponent<Engine::Renderer>();
        splash = go->AddComponent<UISplashScreen>();
        splash->logoRenderer = logo;
    }
    void TearDown() override { registry.reset(); }
    float Alpha() { return logo->material()->color().a; }

    Testing::FrameDriver driver{0.125}; // a binary fraction: whole seconds land exactly on frames
    std::unique_ptr<Framework::ServiceRegistry> registry;
    CountingSceneService* scenes = nullptr;
    Engine::Renderer* logo = nullptr;
    UISplashScreen* splash = nullptr;
};
} // namespace

// Eight frames of 0.125 s make one second. The first frame is t = 0, the fade-in reaches half
// after four more and ends at 1 s, the hold lasts until 2 s, and the fade-out ends at 3 s, where
// the load is expected.
TEST_F(SplashTest, FadesInHoldsFadesOutThenLoadsMySessionsOnce) {
    splash->gameObject()->SetActive(true);
    driver.Step(1); // Start and the first Update in the same frame: t = 0
    EXPECT_TRUE(splash->isFadingIn);
    driver.Step(4);
    EXPECT_NEAR(Alpha(), 0.5f, 1e-4f);
    driver.Step(4);
    EXPECT_TRUE(splash->isDisplaying);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    driver.Step(7);
    EXPECT_TRUE(splash->isDisplaying) << "held for a full second";
    driver.Step(1);
    EXPECT_TRUE(splash->isFadingOut);
    driver.Step(7);
    // This is t = 2.875 s, one frame before the end of the fade-out: the next scene must not be
    // asked for while the logo is still visible.
    EXPECT_EQ(scenes->mySessionsLoads, 0);
    driver.Step(1);
    EXPECT_FALSE(splash->isFadingIn || splash->isDisplaying || splash->isFadingOut);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(scenes->mySessionsLoads, 1);
    // Another 3.75 s with the object still active show that the finished sequence neither restarts
    // nor loads again.
    driver.Step(30);
    EXPECT_EQ(scenes->mySessionsLoads, 1);
}

// Even with no hold time the displaying state is entered and can be seen for one frame; the
// sequence does not jump straight from one fade to the other.
TEST_F(SplashTest, ZeroDisplayStartsTheFadeOutInTheFrameAfterTheFadeIn) {
    splash->logoDisplayDuration = 0;
    splash->gameObject()->SetActive(true);
    ASSERT_TRUE(driver.StepUntil([&] { return splash->isDisplaying; }, 100));
    driver.Step(1);
    EXPECT_TRUE(splash->isFadingOut);
}

// The seat controller as the playspace reaches it: through the locator, for the local pose
// and its change event only.
struct FakeSeatController final : Corvane::Seats::IPlayerPositionService {
    Engine::Pose pose = Engine::Pose::identity;
    Corvane::Seats::IPlayerPositionProvider* ActivePlayerPositionProvider() const override { return nullptr; }
    void SetActivePlayerPositionProvider(Corvane::Seats::IPlayerPositionProvider*) override {}
    Engine::Pose LocalPlayerPosition() const override { return pose; }
    std::vector<Corvane::Seats::PlayerPosition*> Positions() const override { return {}; }
    void RequestPositionChange(const Room::Player&, int) override {}
    bool TryGetPosition(const Room::Player&, Corvane::Seats::PlayerPosition*& position) const override {
        position = nullptr;
        return false;
    }
    // The pose is stored before the event is raised, so a listener that reads LocalPlayerPosition
    // from its handler gets the new seat.
    void SetLocalPlayerPosition(Engine::Pose value) {
        pose = value;
        LocalPlayerPositionChanged.Invoke();
    }
};

TEST(LocalPlayerPlayspace, RigFollowsTheSeatAndARotatedPlayspaceTurnsItOnce) {
    using SeatLocator = Sessions::InstanceLocator<Corvane::Seats::IPlayerPositionService>;
    Testing::FrameDriver driver;
    auto* rig = Framework::CameraRig::Create(nullptr);
    auto seats = std::make_unique<FakeSeatController>();
    seats->pose = {{-1, 0, 4}, Engine::Quaternion::identity};
    // The lambda refers to the owning pointer itself and not to the object, so once the pointer is
    // reset the finder returns null and not a stale address.
    SeatLocator::SetFinder([&seats] { return seats.get(); });
    auto* go = Engine::GameObject::Create("playspace");
    go->SetActive(false);
    // A quarter turn about the vertical axis takes forward (0, 0, 1) to right (1, 0, 0). A rig
    // turned twice would end up looking along (0, 0, -1), which the check on the rig's forward
    // would notice.
    go->transform()->SetRotation(Engine::Quaternion::Euler(0, 90, 0));
    auto* anchor = Engine::GameObject::Create("anchor", go);
    auto* playspace = go->AddComponent<LocalPlayerPlayspace>();
    playspace->cameraRigParent = anchor->transform();
    go->SetActive(true);
    driver.Step();
    EXPECT_EQ(rig->gameObject()->parent(), anchor);
    EXPECT_TRUE(Engine::Vector3::Approximately(rig->Playspace()->forward(), Engine::Vector3::right))
        << "the rig looks along the playspace's forward, not turned a second time";
    EXPECT_TRUE(Engine::Vector3::Approximately(go->transform()->position(), {-1, 0, 4}))
        << "the seat at start";
    // No frame is stepped between this call and the checks, so the playspace has to react to the
    // event itself and not in its next update.
    seats->SetLocalPlayerPosition({{2, 0, 5}, Engine::Quaternion::identity});
    EXPECT_TRUE(Engine::Vector3::Approximately(go->transform()->position(), {2, 0, 5})) << "same frame";
    // The rig moves because its parent does. Its own local offset stays zero, otherwise the seat's
    // position would be added twice.
    EXPECT_TRUE(Engine::Vector3::Approximately(rig->Playspace()->localPosition(), Engine::Vector3::zero));
    // The controller goes first, as its scene object may.
    seats.reset();
    SeatLocator::Reset();
    driver.Step();
    Engine::GameObject::Destroy(go);
    driver.Step(); // destroying after the controller is gone does not fail
    LocalPlayerPlayspace::ResetForTests();
}

TEST(UIQuitAppConfirmation, ShowOnOpenAndHideOnClosedDoNothing) {
    Testing::FrameDriver driver(0.25);
    auto* root = Engine::GameObject::Create("quit");
    root->SetActive(false);
    auto* panel = Engine::GameObject::Create("panel", root);
    panel->AddComponent<Engine::UI::CanvasGroup>();
    auto* fade = panel->AddComponent<UI::UIFadeCanvasGroup>();
    auto* quit = root->AddComponent<UIQuitAppConfirmation>();
    quit->mainPanel = panel;
    quit->animation = fade;
    root->SetActive(true);
    EXPECT_FALSE(quit->IsOpen()) << "the panel starts hidden";
    // The panel is already closed here, so this call must neither fail nor open it.
    quit->Hide();
    EXPECT_FALSE(quit->IsOpen());
    quit->Show();
    EXPECT_TRUE(quit->IsOpen());
    // Gives the fade-in time to finish. Only then does an animation seen after the second Show
    // prove that a new fade was started.
    driver.StepSeconds(1.5);
    quit->Show();
    EXPECT_FALSE(fade->IsAnimating()) << "a second Show starts no fade";
    // Starts the fade-out but leaves the panel open. It has to stay active until the animation is
    // over, which the next 1.5 s allow for.
    quit->Cancel_Click();
    EXPECT_TRUE(quit->IsOpen()) << "hidden only when the fade-out ends";
    driver.StepSeconds(1.5);
    EXPECT_FALSE(quit->IsOpen());
    UIQuitAppConfirmation::ResetForTests();
}

namespace {

// A session service whose leave fails once, then works.
class LeavingSessionService final : public Corvane::Sessions::ISessionService {
public:
    bool IsQuitting() const override { return false; }
    Corvane::Sessions::SessionState State() const override { return Corvane::Sessions::SessionState::LOBBY; }
    std::shared_ptr<Corvane::Core::Models::CorvaneSession> CurrentSession() const override { return nullptr; }
    std::shared_ptr<Corvane::Core::Models::CorvaneSession> PreviousSession() const override {
        return nullptr;
    }
    Corvane::Sessions::DisconnectReason DisconnectReason() const override {
        return Corvane::Sessions::DisconnectReason::User;
    }
    bool IsSpectator() const override { return false; }
    std::uint8_t MaxPlayersInRoom() const override { return 4; }
    Engine::Task<void> EnterSessionAsync(std::shared_ptr<Corvane::Core::Models::CorvaneSession>,
                                         bool) override {
        co_return;
    }
    Engine::Task<void> QuitSessionAsync(Corvane::Sessions::DisconnectReason reason) override {
        // Recorded before the failure, so the list counts attempts and not successes.
        reasons.push_back(reason);
        // The function is a coroutine, so the exception is kept in the task and comes out where
        // the caller awaits it, not at the call itself.
        if (reasons.size() == 1)
            throw std::runtime_error("the room did not answer");
        co_return;
    }
    Engine::Task<void> RateSessionAsync(Corvane::Core::Models::SessionRating) override { co_return; }
    void Register(Corvane::Sessions::ISessionServiceHandler*) override {}
    void Unregister(Corvane::Sessions::ISessionServiceHandler*) override {}
    std::vector<Corvane::Sessions::DisconnectReason> reasons;
};

} // namespace

TEST(UIExitConfirmation, LeavesAsTheUserAndAFailedLeaveIsLoggedAndCanBeTriedAgain) {
    Testing::FrameDriver driver(0.25);
    Testing::LogCapture logs;
    auto* root = Engine::GameObject::Create("exit");
    root->SetActive(false);
    auto* panel = Engine::GameObject::Create("panel", root);
    panel->AddComponent<Engine::UI::CanvasGroup>();
    auto* fade = panel->AddComponent<UI::UIFadeCanvasGroup>();
    auto* exit = root->AddComponent<UIExitConfirmation>();
    // Lives on the stack while the screen holds a plain pointer to it, which is why the screen's
    // object is destroyed immediately at the end of the test, before this goes out of scope.
    LeavingSessionService sessions;
    exit->mainPanel = panel;
    exit->animation = fade;
    exit->sessionService = &sessions;
    root->SetActive(true);
    EXPECT_FALSE(exit->IsOpen());

    // Asked again while it fades out, it stays.
    exit->Show();
    driver.StepSeconds(1.5);
    exit->Cancel_Click();
    // One frame puts the panel 0.25 s into its fade-out. Show is then called halfway, and the 1.5
    // s that follow are long enough for a hide that was not called off to take effect.
    driver.Step();
    exit->Show();
    driver.StepSeconds(1.5);
    EXPECT_TRUE(exit->IsOpen()) << "the fade-out's hide was called off";

    exit->Exit_Click();
    // No frame is needed after the click, because the fake finishes or fails without waiting.
    EXPECT_EQ(sessions.reasons, std::vector{Corvane::Sessions::DisconnectReason::User});
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "Leaving the session failed: the room did not answer"));
    // The leaving flag must be cleared after a failure too, since the second attempt below depends
    // on it.
    EXPECT_FALSE(exit->IsLeaving());
    // The panel is expected to close even though the leave failed, so the guest opens it again for
    // the next try.
    driver.StepSeconds(1.5);
    EXPECT_FALSE(exit->IsOpen());
    exit->Show();
    exit->Exit_Click();
    // Two entries mean that the second click really reached the session service and was not
    // swallowed by the state of the first.
    EXPECT_EQ(sessions.reasons.size(), 2u) << "the guest could try again";
    UIExitConfirmation::ResetForTests();
    Engine::GameObject::DestroyImmediate(root);
}
