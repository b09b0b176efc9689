/*
 * Drives SceneManager through loads, unloads, moves and failures, and compares a shared journal of
 * component hooks and scene events with the expected order. A catalog maps build indexes to
 * builder functions; a request returns an AsyncOperation at once, and the work happens in later
 * frames run by the FrameDriver. Builders fill a scene with probes that write to the journal when
 * they wake, start or are destroyed. Catalog and load length are static and outlast a single test,
 * so they are put back at the end.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/World.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using namespace Engine;

namespace {

// Notes its hooks in a shared journal, with what it could see when it woke.
struct Probe : ComponentT<Probe> {
    std::vector<std::string>* journal = nullptr;
    std::string tag;
    std::string setByBuilder;
    // A string_view doesn't own its text; the literal lives for the whole program, so the view
    // stays valid.
    std::string_view TypeName() const override { return "Probe"; }
    void Note(const std::string& what) const {
        if (journal)
            journal->push_back(tag + ":" + what);
    }
    void Awake() override {
        // Prints the value that the builder assigned after adding the component. "Awake(set)" in
        // the journal thus proves that waking waited for the builder.
        Note("Awake(" + setByBuilder + ")");
        // Every object of the scene exists when the first one wakes.
        Note("sees " + std::to_string(CurrentWorld().FindObjectsOfType<Probe>().size()));
    }
    void Start() override { Note("Start"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// Gives each test a fresh runtime, a catalog of six scenes and a journal wired to the load and
// unload events. The base scene isn't open at the start; tests that need it call OpenBase.
class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneCatalog catalog;
        catalog.Add(0, "Base", [this](SceneBuildContext& ctx) { AddProbe(ctx, "base"); });
        // Position equals build index. The loop starts at 1, so slot 0 is just a filler that keeps
        // the two aligned.
        const char* names[] = {"", "Splash", "MySessions", "Session", "PostSession", "SessionFull"};
        for (int i = 1; i <= 5; ++i)
            catalog.Add(i, names[i], [this, i](SceneBuildContext& ctx) {
                // Two probes per scene, such as "s2a" and "s2b", make the order within a scene
                // visible. The index is captured by value because builders run long after the loop
                // has ended.
                AddProbe(ctx, "s" + std::to_string(i) + "a");
                AddProbe(ctx, "s" + std::to_string(i) + "b");
            });
        SceneManager::SetCatalog(std::move(catalog));
        // One load frame means that a requested load completes during the next Step.
        SceneManager::SetLoadFrames(1);
        // Additive loads are journaled with a trailing " +", so the two modes can be told apart in
        // the expected lists.
        loaded = SceneManager::sceneLoaded.Subscribe([this](Scene& s, LoadSceneMode mode) {
            journal.push_back(std::string("loaded ") + s.name() +
                              (mode == LoadSceneMode::Additive ? " +" : ""));
        });
        unloaded = SceneManager::sceneUnloaded.Subscribe(
            [this](Scene& s) { journal.push_back("unloaded " + s.name()); });
    }
    void TearDown() override {
        // The stored builders capture this fixture. Emptying the static catalog drops them before
        // the fixture is destroyed.
        SceneManager::SetCatalog({});
        SceneManager::SetLoadFrames(1);
    }

    void AddProbe(SceneBuildContext& ctx, std::string tag) {
        // The tag is still needed here for the object's name, so it may be moved into the probe
        // only afterwards.
        auto* probe = ctx.CreateObject(tag)->AddComponent<Probe>();
        probe->journal = &journal;
        probe->tag = std::move(tag);
        probe->setByBuilder = "set";
    }

    // Opens the base scene and lets its objects start.
    void OpenBase() {
        // A failed assert leaves this helper, not the test that called it. It also needs a void
        // function, which is why LoadAdditive, returning a pointer, has none.
        ASSERT_NE(SceneManager::LoadBaseScene(), nullptr);
        driver.Step();
    }
    // Loads a scene additively, runs frames until it is done and its objects started.
    Scene* LoadAdditive(int index) {
        auto op = SceneManager::LoadSceneAsync(index, LoadSceneMode::Additive);
        // The limit of 10 frames keeps a stuck load from looping forever. The extra Step
        // afterwards runs Start on the new objects, so later journals don't begin with it.
        driver.StepUntil([&] { return op.isDone(); }, 10);
        driver.Step();
        return op.scene();
    }

    // Members are destroyed in reverse order: driver first, then the connections, then the
    // journal. Hooks or events that fire while the driver goes down still find a live vector, so
    // keep the journal above it.
    std::vector<std::string> journal;
    Connection loaded, unloaded;
    Testing::FrameDriver driver;
};

// Lists the loaded scenes in the manager's own order, as text, so a test can compare the whole set
// at once.
std::vector<std::string> LoadedBuildIndexes() {
    std::vector<std::string> out;
    for (int i = 0; i < SceneManager::sceneCount(); ++i)
        out.push_back(std::to_string(SceneManager::GetSceneAt(i)->buildIndex()));
    return out;
}

} // namespace

TEST_F(SceneManagerTest, SwitchingContentScenesAwaitsTheUnloadsTogether) {
    OpenBase();
    LoadAdditive(2);
    ASSERT_NE(SceneManager::GetSceneByBuildIndex(2), nullptr);
    journal.clear();

    // The way a scene switch runs: unload the other content scenes together,
    // load the new one additively, wait for it frame by frame, make it active.
    bool switched = false;
    int framesWaited = 0;
    // The closure captures by reference and the coroutine reads those captures after each
    // suspension. It has to stay a named local that outlives the task; calling a temporary lambda
    // here would leave it dangling.
    auto switchTo = [&](int target) -> Task<void> {
        std::vector<Task<void>> unloads;
        // Of these three only scene 2 is loaded, so a single unload is collected; the null check
        // skips the others.
        for (int index : {1, 2, 4})
            if (Scene* s = SceneManager::GetSceneByBuildIndex(index))
                unloads.push_back(SceneManager::UnloadSceneAsync(*s).ToTask());
        co_await WhenAll(std::move(unloads));
        journal.push_back("unloads done");
        auto op = SceneManager::LoadSceneAsync(target, LoadSceneMode::Additive);
        while (!op.isDone()) {
            ++framesWaited;
            co_await NextFrame();
        }
        EXPECT_TRUE(SceneManager::SetActiveScene(*op.scene()));
        switched = true;
    };
    auto task = switchTo(3);
    EXPECT_FALSE(switched);
    // Asks the world and not SceneManager, whose lookup stops returning a scene as soon as its
    // unload is requested. The world keeps it until a frame has run.
    EXPECT_NE(CurrentWorld().FindSceneByBuildIndex(2), nullptr)
        << "nothing is unloaded before a frame passes";
    EXPECT_TRUE(journal.empty());
    ASSERT_TRUE(driver.StepUntil([&] { return switched; }, 10));
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_GE(framesWaited, 1);

    // Objects go in reverse order of creation, b before a, and the unload event follows them.
    // "sees 3" counts the base probe and the two new ones; scene 2's are already gone. No Start
    // appears, as the switch completes before the new objects start.
    EXPECT_EQ(journal, (std::vector<std::string>{"s2b:OnDestroy", "s2a:OnDestroy", "unloaded MySessions",
                                                 "unloads done", "s3a:Awake(set)", "s3a:sees 3",
                                                 "s3b:Awake(set)", "s3b:sees 3", "loaded Session +"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 3);
    EXPECT_EQ(LoadedBuildIndexes(), (std::vector<std::string>{"0", "3"}));
    EXPECT_EQ(SceneManager::GetSceneByBuildIndex(3)->rootObjects().size(), 2u)
        << "the woken objects are the scene's roots";
}

TEST_F(SceneManagerTest, LoadedFiresAfterTheSceneIsAwakeAndStartFollowsNextFrame) {
    OpenBase();
    journal.clear();
    auto op = SceneManager::LoadSceneAsync(1, LoadSceneMode::Additive);
    EXPECT_FALSE(op.isDone());
    EXPECT_FLOAT_EQ(op.progress(), 0.f);
    EXPECT_EQ(SceneManager::GetSceneByBuildIndex(1), nullptr);
    EXPECT_TRUE(journal.empty()) << "nothing is built on the requesting frame";

    driver.Step();
    EXPECT_TRUE(op.isDone());
    EXPECT_FALSE(op.failed());
    EXPECT_FLOAT_EQ(op.progress(), 1.f);
    EXPECT_EQ(journal, (std::vector<std::string>{"s1a:Awake(set)", "s1a:sees 3", "s1b:Awake(set)",
                                                 "s1b:sees 3", "loaded Splash +"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 0) << "an additive load leaves the active scene";

    journal.clear();
    driver.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"s1a:Start", "s1b:Start"}));
}

TEST_F(SceneManagerTest, LongerLoadsReportProgressFrameByFrame) {
    // Overrides the single frame from SetUp, so there are unfinished frames in which progress can
    // be read.
    SceneManager::SetLoadFrames(3);
    auto op = SceneManager::LoadSceneAsync(2, LoadSceneMode::Additive);
    std::vector<float> seen;
    for (int i = 0; i < 3; ++i) {
        // Read before each step, so the samples belong to 0, 1 and 2 elapsed frames: 0, 0.3 and
        // 0.6. The value 1 is kept for a finished load.
        seen.push_back(op.progress());
        EXPECT_FALSE(op.isDone());
        driver.Step();
    }
    EXPECT_TRUE(op.isDone());
    EXPECT_FLOAT_EQ(seen[0], 0.f);
    EXPECT_FLOAT_EQ(seen[1], 0.3f);
    EXPECT_FLOAT_EQ(seen[2], 0.6f);
}

TEST_F(SceneManagerTest, RequestsThatCannotBeServedFailAtOnce) {
    OpenBase();
    LoadAdditive(2);
    struct Case {
        const char* what;
        std::function<AsyncOperation()> request;
        std::string error;
    };
    // Scenes 0 and 2 are loaded at this point. Index 7 lies outside the catalog, while 4 is in it
    // but not loaded, so the two lead to different messages.
    const std::vector<Case> cases = {
        {"unknown index", [] { return SceneManager::LoadSceneAsync(7, LoadSceneMode::Additive); },
         "Cannot load the scene with build index 7: the scene catalog has no such scene."},
        {"negative index", [] { return SceneManager::LoadSceneAsync(-1); },
         "Cannot load the scene with build index -1: the scene catalog has no such scene."},
        {"second base scene", [] { return SceneManager::LoadSceneAsync(0, LoadSceneMode::Additive); },
         "The base scene (build index 0) is already loaded."},
        {"unload base scene", [] { return SceneManager::UnloadSceneAsync(0); },
         "The base scene (build index 0) is never unloaded."},
        {"unload by handle of base scene",
         [] { return SceneManager::UnloadSceneAsync(*SceneManager::GetSceneByBuildIndex(0)); },
         "The base scene (build index 0) is never unloaded."},
        {"unload scene not loaded", [] { return SceneManager::UnloadSceneAsync(4); },
         "Cannot unload the scene with build index 4: it is not loaded."},
    };
    for (const auto& c : cases) {
        Testing::LogCapture logs;
        journal.clear();
        AsyncOperation op = c.request();
        EXPECT_TRUE(op.isDone()) << c.what;
        EXPECT_TRUE(op.failed()) << c.what;
        EXPECT_EQ(op.error(), c.error) << c.what;
        EXPECT_TRUE(logs.Has(LogLevel::Error, c.error)) << c.what << "\n" << logs.Joined();

        // Awaiting a failed request resumes at once instead of waiting forever.
        bool resumed = false;
        // The operation is passed by value, giving the coroutine frame its own handle. No frame
        // runs before the check below, so the await must continue at once on a finished operation.
        auto waiter = [](AsyncOperation o, bool& flag) -> Task<void> {
            co_await o;
            flag = true;
        }(op, resumed);
        EXPECT_TRUE(resumed) << c.what;
        // Loads take one frame here, so two steps are enough for a wrongly queued request to show
        // up in the journal.
        driver.Step(2);
        EXPECT_TRUE(journal.empty()) << c.what << ": nothing was loaded or unloaded";
    }
    EXPECT_EQ(LoadedBuildIndexes(), (std::vector<std::string>{"0", "2"}));
}

TEST_F(SceneManagerTest, AThrowingSubscriberIsLoggedAndTheOthersStillRun) {
    Testing::LogCapture logs;
    // Subscribed ahead of the good handler on purpose: if the exception ended the dispatch, the
    // later list would stay empty.
    auto bad = SceneManager::sceneLoaded.Subscribe(
        [](Scene&, LoadSceneMode) { throw std::runtime_error("handler failed"); });
    std::vector<std::string> later;
    auto good =
        SceneManager::sceneLoaded.Subscribe([&](Scene& s, LoadSceneMode) { later.push_back(s.name()); });
    auto op = SceneManager::LoadSceneAsync(4, LoadSceneMode::Additive);
    driver.Step();
    EXPECT_TRUE(op.isDone());
    EXPECT_FALSE(op.failed());
    EXPECT_EQ(later, (std::vector<std::string>{"PostSession"}));
    EXPECT_TRUE(logs.Contains("handler failed"));
    EXPECT_NE(SceneManager::GetSceneByBuildIndex(4), nullptr);
}

TEST_F(SceneManagerTest, AThrowingBuilderFailsTheLoadAndLeavesNoScene) {
    SceneCatalog catalog;
    catalog.Add(1, "Broken", [this](SceneBuildContext& ctx) {
        // The probe exists and has its journal set before the throw, so an Awake or OnDestroy on
        // it would be recorded. The journal staying empty shows that the half-built scene was
        // dropped without running its hooks.
        AddProbe(ctx, "first");
        throw std::runtime_error("missing asset");
    });
    SceneManager::SetCatalog(std::move(catalog));
    Testing::LogCapture logs;
    auto op = SceneManager::LoadSceneAsync(1, LoadSceneMode::Additive);
    driver.Step();
    EXPECT_TRUE(op.isDone());
    EXPECT_TRUE(op.failed());
    EXPECT_EQ(op.error(), "Loading the scene Broken (build index 1) failed: missing asset");
    EXPECT_TRUE(logs.Has(LogLevel::Error, op.error()));
    EXPECT_EQ(SceneManager::sceneCount(), 0);
    EXPECT_EQ(CurrentWorld().Find("first"), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{})) << "the objects never woke and no event fired";
}

TEST_F(SceneManagerTest, UnloadingTwiceSharesOneOperation) {
    LoadAdditive(2);
    Scene* scene = SceneManager::GetSceneByBuildIndex(2);
    auto first = SceneManager::UnloadSceneAsync(*scene);
    EXPECT_EQ(SceneManager::GetSceneByBuildIndex(2), nullptr)
        << "an unloading scene no longer counts as loaded";
    // The lookup above already returns null, yet unloading by index still finds the pending
    // operation instead of failing with "not loaded".
    auto second = SceneManager::UnloadSceneAsync(2);
    // The scene pointer remains usable up to the next Step, which destroys the scene; it must not
    // be touched after that.
    auto third = SceneManager::UnloadSceneAsync(*scene);
    EXPECT_TRUE(first == second);
    EXPECT_TRUE(first == third);
    EXPECT_FALSE(first.isDone());
    journal.clear();
    driver.Step();
    EXPECT_TRUE(first.isDone());
    EXPECT_FALSE(first.failed());
    EXPECT_EQ(journal, (std::vector<std::string>{"s2b:OnDestroy", "s2a:OnDestroy", "unloaded MySessions"}));
    EXPECT_EQ(CurrentWorld().FindSceneByBuildIndex(2), nullptr);
}

TEST_F(SceneManagerTest, SingleLoadKeepsTheBaseSceneAndSurvivors) {
    OpenBase();
    LoadAdditive(1);
    LoadAdditive(2);
    // The scene's list owns its root objects, so this raw pointer is valid only while the keeper
    // lives. The Ref below is what can be tested after the load.
    GameObject* keeper = SceneManager::GetSceneByBuildIndex(2)->rootObjects().front().get();
    SceneManager::DontDestroyOnLoad(keeper);
    Ref<GameObject> kept = keeper;
    // Left pending on purpose: no frame runs between this request and the single load, so that
    // load has to complete it as well.
    auto pendingUnload = SceneManager::UnloadSceneAsync(1);
    journal.clear();

    auto op = SceneManager::LoadSceneAsync(3, LoadSceneMode::Single);
    driver.Step();
    ASSERT_TRUE(op.isDone());
    EXPECT_TRUE(pendingUnload.isDone()) << "the single load took the unloading scene with it";
    EXPECT_EQ(LoadedBuildIndexes(), (std::vector<std::string>{"0", "3"}));
    // A single load makes the new scene active by itself, unlike an additive one, which leaves the
    // active scene alone.
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 3);
    EXPECT_TRUE(kept) << "an object marked to survive loads stays";
    EXPECT_EQ(journal.back(), "loaded Session");
}

TEST_F(SceneManagerTest, UnloadingTheActiveSceneHandsActivityToTheBaseScene) {
    OpenBase();
    Scene* session = LoadAdditive(3);
    // Additive loading doesn't activate the scene, so it is made active by hand to give the unload
    // something to hand over.
    ASSERT_TRUE(SceneManager::SetActiveScene(*session));
    auto op = SceneManager::UnloadSceneAsync(*session);
    driver.Step();
    ASSERT_TRUE(op.isDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 0);
}

TEST_F(SceneManagerTest, MovingObjectsBetweenScenes) {
    OpenBase();
    Scene* session = LoadAdditive(3);
    Scene* base = SceneManager::GetSceneByBuildIndex(0);
    GameObject* rig = GameObject::Create("Rig", *session);
    GameObject* child = GameObject::Create("Child", rig);
    Testing::LogCapture logs;
    // A scene holds root objects and children follow their parent, so moving a child by itself is
    // refused. Moving the root takes the child along without a call of its own.
    EXPECT_FALSE(SceneManager::MoveGameObjectToScene(child, *base));
    EXPECT_TRUE(logs.Has(LogLevel::Error, "MoveGameObjectToScene: Child is not a root object."));
    ASSERT_TRUE(SceneManager::MoveGameObjectToScene(rig, *base));
    EXPECT_EQ(child->scene(), base);

    Ref<GameObject> rigRef = rig;
    auto op = SceneManager::UnloadSceneAsync(3);
    driver.Step();
    ASSERT_TRUE(op.isDone());
    EXPECT_TRUE(rigRef) << "a moved object no longer goes with its old scene";
}

// Uses no fixture because the driver has to be destroyed in the middle of the test, while the
// waiter is still there to be examined.
TEST(SceneManagerShutdown, AnAbandonedLoadCancelsItsWaiters) {
    SceneCatalog catalog;
    catalog.Add(1, "Slow", [](SceneBuildContext& ctx) { ctx.CreateObject("x"); });
    SceneManager::SetCatalog(std::move(catalog));
    // Five load frames against a single Step leave the load unfinished when the driver goes out of
    // scope.
    SceneManager::SetLoadFrames(5);
    bool resumed = false, canceled = false;
    Task<void> waiter;
    {
        Testing::FrameDriver driver;
        auto op = SceneManager::LoadSceneAsync(1, LoadSceneMode::Additive);
        // The flags are references held in the coroutine frame, so they are declared outside the
        // block: the cancellation is written while the driver is being destroyed.
        waiter = [](AsyncOperation o, bool& r, bool& c) -> Task<void> {
            try {
                co_await o;
                r = true;
            } catch (const OperationCanceled&) {
                // Catching the cancellation lets the coroutine run to its end, so the waiter
                // counts as completed and the test can tell this path from a normal resume.
                c = true;
            }
        }(op, resumed, canceled);
        driver.Step();
    }
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(canceled);
    EXPECT_TRUE(waiter.IsCompleted());
    // No TearDown exists here, so the static settings are restored by hand for the tests that
    // follow.
    SceneManager::SetLoadFrames(1);
    SceneManager::SetCatalog({});
}
