/*
 * Pins down the order in which a frame runs component hooks, tasks, routines and deferred
 * destruction, and what happens when one of them throws or is cut off. Test components write their
 * hooks into a vector that the test compares with the expected sequence. FrameDriver owns the
 * runtime and advances it by a fixed time step, so waits given in seconds turn into exact frame
 * counts. Vectors and flags that components or coroutines write to are declared before the driver,
 * so they outlive it when the test's locals are destroyed in reverse order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/scene/World.h"
#include "platform/engine/tasks/Executor.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/engine/tasks/Routine.h"
#include "platform/engine/tasks/Task.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using namespace Engine;

namespace {

// Writes "tag:hook" to the log for its lifecycle hooks. Since log and tag are plain fields,
// Instantiate carries them over and a copy reports to the same vector under the same tag.
struct Recorder : ComponentT<Recorder> {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void Note(const std::string& what) {
        // On an active object Awake and OnEnable run inside AddComponent, before the caller can
        // set log, so those two calls arrive here with a null pointer and go unrecorded.
        if (log)
            log->push_back(tag + ":" + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// Sets the log after the component exists. On an active object Awake and OnEnable are therefore
// missing from it; deactivate the object first, and activate it afterwards, to see them.
Recorder* AddRecorder(GameObject* go, std::vector<std::string>& log, std::string tag) {
    auto* r = go->AddComponent<Recorder>();
    r->log = &log;
    r->tag = std::move(tag);
    return r;
}

} // namespace

TEST(Lifecycle, AwakeEnableStartUpdateLateDestroy) {
    std::vector<std::string> log;
    Testing::FrameDriver driver;
    auto* go = GameObject::Create("a");
    // Adding the component to an inactive object postpones Awake and OnEnable until
    // SetActive(true), by which time log and tag are set.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->log = &log;
    r->tag = "a";
    go->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    driver.Step();
    EXPECT_EQ(log,
              (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
    log.clear();
    r->SetEnabled(false);
    driver.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a:OnDisable"})) << "disabled components get no Update";
    log.clear();
    r->SetEnabled(true);
    driver.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a:OnEnable", "a:Update", "a:LateUpdate"})) << "Start runs once";
    log.clear();

    // The Refs turn false once their targets are gone, whereas the raw pointers r and go would
    // dangle after the destroying frame and must not be used there.
    Ref<Recorder> ref = r;
    Ref<GameObject> goRef = go;
    GameObject::Destroy(go);
    EXPECT_TRUE(ref) << "destroy waits for the end of the frame";
    driver.Step();
    // The object still gets its full Update and LateUpdate in the frame it was marked; OnDisable
    // and OnDestroy follow at the end.
    EXPECT_EQ(log, (std::vector<std::string>{"a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(goRef);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    std::vector<std::string> log;
    Testing::FrameDriver driver;
    struct Spawner : ComponentT<Spawner> {
        std::vector<std::string>* log;
        bool done = false;
        void Update() override {
            if (done)
                return;
            // Without this flag Update would add another Recorder in each later frame, and the
            // second frame's log would hold more than the one expected.
            done = true;
            auto* r = gameObject()->AddComponent<Recorder>();
            r->log = log;
            r->tag = "late";
        }
    };
    auto* go = GameObject::Create("s");
    go->AddComponent<Spawner>()->log = &log;
    driver.Step();
    // Neither Start nor LateUpdate reaches the new component in the frame that added it. Its Awake
    // and OnEnable did run, but before log was assigned.
    EXPECT_TRUE(log.empty());
    driver.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST(Lifecycle, DeactivatingParentDisablesChildrenAndFindSkipsInactive) {
    std::vector<std::string> log;
    Testing::FrameDriver driver;
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent);
    AddRecorder(child, log, "c");
    driver.Step();
    log.clear();
    parent->SetActive(false);
    // OnDisable reaches the child inside the SetActive call, with no frame in between. The child's
    // own flag stays true and only its effective state changes.
    EXPECT_EQ(log, (std::vector<std::string>{"c:OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(driver.runtime().GetWorld().FindObjectsOfType<Recorder>().size(), 0u);
    EXPECT_EQ(driver.runtime().GetWorld().FindObjectsOfType<Recorder>(true).size(), 1u);
}

TEST(Lifecycle, InstantiateCopiesComponentsAndChildren) {
    std::vector<std::string> log;
    Testing::FrameDriver driver;
    auto* tmpl = GameObject::Create("tmpl");
    tmpl->transform()->SetLocalPosition({1, 2, 3});
    AddRecorder(tmpl, log, "t");
    GameObject::Create("child", tmpl);
    log.clear();
    auto* copy = GameObject::Instantiate(*tmpl);
    ASSERT_NE(copy, tmpl);
    EXPECT_EQ(copy->name(), "tmpl");
    ASSERT_NE(copy->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(copy->GetComponent<Recorder>(), tmpl->GetComponent<Recorder>());
    EXPECT_EQ(copy->childCount(), 1u);
    EXPECT_TRUE(Vector3::Approximately(copy->transform()->position(), {1, 2, 3}));
    // The copy's Awake could write to the log only because its fields were copied before it woke.
    // The template woke earlier, with no log set, so these two entries belong to the copy.
    EXPECT_EQ(log, (std::vector<std::string>{"t:Awake", "t:OnEnable"}));
}

TEST(Lifecycle, SiblingIndexReordersChildrenBothWaysAndClampsPastTheEnd) {
    Testing::FrameDriver driver;
    auto* parent = GameObject::Create("parent");
    for (const char* name : {"a", "b", "c", "d"})
        GameObject::Create(name, parent);
    // Joins the child names in their current order, so an arrangement can be compared as one short
    // string.
    auto names = [&] {
        std::string out;
        for (const auto& child : parent->children())
            out += child->name();
        return out;
    };
    parent->FindChild("d")->SetSiblingIndex(1);
    EXPECT_EQ(names(), "adbc");
    // The index counts after the child has been taken out: removing a from "adbc" leaves "dbc",
    // and inserting at 2 gives "dbac".
    parent->FindChild("a")->SetSiblingIndex(2);
    EXPECT_EQ(names(), "dbac");
    parent->FindChild("d")->SetSiblingIndex(99);
    EXPECT_EQ(names(), "bacd");
    EXPECT_EQ(parent->FindChild("c")->GetSiblingIndex(), 2u);
}

TEST(Lifecycle, TransformHierarchyComposesPoses) {
    Testing::FrameDriver driver;
    auto* parent = GameObject::Create("p");
    parent->transform()->SetPosition({0, 0, 10});
    parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    auto* child = GameObject::Create("c", parent);
    child->transform()->SetLocalPosition({0, 0, 1});
    // The parent's 90 degree turn about y maps local +z to world +x, so the offset (0, 0, 1)
    // becomes (1, 0, 0) and is added to (0, 0, 10).
    EXPECT_TRUE(Vector3::Approximately(child->transform()->position(), {1, 0, 10}));
    // With true the world pose is kept while the parent is dropped, so position and forward must
    // read the same as before.
    child->SetParent(nullptr, true);
    EXPECT_TRUE(Vector3::Approximately(child->transform()->position(), {1, 0, 10}));
    EXPECT_TRUE(Vector3::Approximately(child->transform()->forward(), Vector3::right));
}

// ---- Tasks ----

namespace {

// Hands back the id of the thread that runs the code after the await, so the caller can tell where
// the coroutine resumed. The reference is kept in the coroutine frame and must outlive the task.
Task<int> PoolAndBack(std::thread::id& afterAwait) {
    int v = co_await RunOnPool([] { return 41; });
    afterAwait = std::this_thread::get_id();
    co_return v + 1;
}

Task<void> WaitSeconds(double s, bool& done) {
    co_await WaitForSeconds(s);
    done = true;
}

// The wait moves the throw into a later frame. Tasks start eagerly, so without it the exception
// would arise during the call itself.
Task<void> Throws() {
    co_await NextFrame();
    throw std::runtime_error("boom");
}

} // namespace

TEST(Tasks, PoolWorkResumesOnMainThread) {
    Testing::FrameDriver driver;
    std::thread::id after;
    auto task = PoolAndBack(after);
    // The pool works in real time, which has no fixed relation to frames, hence pumping until
    // completion instead of a set number of steps.
    ASSERT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }));
    EXPECT_EQ(task.Result(), 42);
    EXPECT_EQ(after, std::this_thread::get_id());
}

TEST(Tasks, EagerStartRunsUntilFirstAwait) {
    Testing::FrameDriver driver;
    bool flag = false;
    // The flag comes in as a parameter, not a capture. This closure is a temporary that dies at
    // the end of the statement while the coroutine is still suspended, so a capture would dangle
    // after the await.
    auto t = [](bool& f) -> Task<void> {
        f = true;
        co_await NextFrame();
    }(flag);
    EXPECT_TRUE(flag);
    EXPECT_FALSE(t.IsCompleted());
    driver.Step();
    EXPECT_TRUE(t.IsCompleted());
}

TEST(Tasks, WaitForSecondsCompletesOnFrameReachingTime) {
    struct Case {
        double dt;
        int expectedFrame;
    };
    // Expected frames are 5 s divided by the step, such as 5 / 0.5 = 10 or 5 * 72 = 360. Neither
    // 0.1 nor 1/72 is exact in binary, so those cases also check that accumulated rounding doesn't
    // cost or save a frame.
    for (Case c : {Case{1.0, 5}, Case{0.5, 10}, Case{0.1, 50}, Case{1.0 / 72.0, 360}}) {
        Testing::FrameDriver driver(c.dt);
        bool done = false;
        auto t = WaitSeconds(5, done);
        int frame = 0;
        // The cap makes a wait that doesn't finish fail the comparison below instead of hanging
        // the test run.
        while (!done && frame < 10000) {
            driver.Step();
            ++frame;
        }
        EXPECT_EQ(frame, c.expectedFrame) << "dt " << c.dt;
    }
}

TEST(Tasks, FireAndForgetLogsEscapingException) {
    Testing::LogCapture logs;
    Testing::FrameDriver driver;
    // Nobody holds or awaits this task, so the log is the one place where its exception can
    // surface.
    FireAndForget(Throws());
    driver.Step(2);
    EXPECT_TRUE(logs.Has(LogLevel::Exception, "boom"));
}

TEST(Tasks, AwaitedFailureIsRethrown) {
    Testing::FrameDriver driver;
    auto outer = []() -> Task<std::string> {
        try {
            // The exception is stored in the inner task and thrown again at this await. The
            // handler may co_return, but C++ doesn't allow a co_await inside it.
            co_await Throws();
        } catch (const std::exception& e) {
            co_return std::string(e.what());
        }
        co_return std::string("no");
    }();
    driver.Step(2);
    ASSERT_TRUE(outer.IsCompleted());
    EXPECT_EQ(outer.Result(), "boom");
}

TEST(Tasks, WhenAllWaitsForEveryTask) {
    Testing::FrameDriver driver(1.0);
    bool a = false, b = false;
    std::vector<Task<void>> tasks;
    tasks.push_back(WaitSeconds(1, a));
    tasks.push_back(WaitSeconds(3, b));
    auto all = WhenAll(std::move(tasks));
    // Two 1 s steps finish the 1 s wait but not the 3 s one, so the combined task has to stay open
    // until the third.
    driver.Step(2);
    EXPECT_TRUE(a);
    EXPECT_FALSE(all.IsCompleted());
    driver.Step(1);
    EXPECT_TRUE(b);
    EXPECT_TRUE(all.IsCompleted());
}

TEST(Tasks, DelayUsesTheRuntimeClock) {
    Testing::FrameDriver driver(0.1);
    bool done = false;
    auto t = [](bool& d) -> Task<void> {
        co_await Delay(250);
        d = true;
    }(done);
    // The delay is in milliseconds of engine time: two 0.1 s steps reach 200 of 250, and the third
    // passes it at 300.
    driver.Step(2);
    EXPECT_FALSE(done);
    driver.Step(1);
    EXPECT_TRUE(done);
}

TEST(Tasks, MainQueueRunsPostsFromWorkerThreadsInOrder) {
    Testing::FrameDriver driver;
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            driver.runtime().Post([&seen, i] { seen.push_back(i); });
    });
    // Joining first means that the hundred posts are queued before the frame that runs them. The
    // lambdas execute on the main thread, so seen needs no lock.
    worker.join();
    driver.Step();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[i], i);
}

TEST(Tasks, PendingTasksAreUnwoundWhenTheRuntimeEnds) {
    // A task suspended forever must not leak its frame (the sanitizer build checks).
    bool done = false;
    // Declared outside the block so that its state can still be read after the driver, and the
    // runtime with it, is gone. The task ends as faulted and the code after its wait doesn't run.
    Task<void> t;
    {
        Testing::FrameDriver driver;
        t = WaitSeconds(1000, done);
    }
    EXPECT_TRUE(t.IsFaulted());
    EXPECT_FALSE(done);
}

// ---- Routines ----

namespace {
// Loop has no end of its own and stops only when its component does; Once leaves a mark after one
// second, which shows whether it was allowed to finish.
struct Ticker : ComponentT<Ticker> {
    int ticks = 0;
    bool finished = false;
    Routine Loop() {
        for (;;) {
            co_await NextFrame();
            ++ticks;
        }
    }
    Routine Once() {
        co_await WaitForSeconds(1);
        finished = true;
    }
};
} // namespace

TEST(Routines, EndWhenComponentIsDestroyed) {
    Testing::FrameDriver driver(0.5);
    auto* go = GameObject::Create("t");
    auto* ticker = go->AddComponent<Ticker>();
    ticker->StartRoutine(ticker->Loop());
    driver.Step(3);
    EXPECT_EQ(ticker->ticks, 3);
    GameObject::Destroy(go);
    driver.Step(3);
    // The component is gone by now, so ticks can't be read. An empty wait list shows instead that
    // the endless loop isn't queued for another frame.
    EXPECT_EQ(driver.runtime().PendingWaits(), 0u);
}

TEST(Routines, EndWhenComponentIsDisabled) {
    Testing::FrameDriver driver(0.5);
    auto* go = GameObject::Create("t");
    auto* ticker = go->AddComponent<Ticker>();
    ticker->StartRoutine(ticker->Once());
    ticker->SetEnabled(false);
    // Four steps of 0.5 s cover 2 s, twice the routine's wait, so it would have finished by now if
    // disabling had merely paused its result.
    driver.Step(4);
    EXPECT_FALSE(ticker->finished);
    ticker->SetEnabled(true);
    ticker->StartRoutine(ticker->Once());
    driver.Step(2);
    EXPECT_TRUE(ticker->finished);
}

TEST(FramePhases, OrderIsQueueServicesUpdateRoutinesLateDestroy) {
    std::vector<std::string> order;
    Testing::FrameDriver driver;
    struct Probe : ComponentT<Probe> {
        std::vector<std::string>* order;
        void Update() override { order->push_back("update"); }
        void LateUpdate() override { order->push_back("late"); }
        void OnDestroy() override { order->push_back("destroy"); }
    };
    auto* go = GameObject::Create("p");
    go->AddComponent<Probe>()->order = &order;
    // A first frame gets the new component past its start, and the clear drops what it wrote, so
    // the list below covers a single frame.
    driver.Step();
    order.clear();
    auto conn = driver.runtime().ServicesUpdate.Subscribe([&] { order.push_back("services"); });
    driver.runtime().Post([&] { order.push_back("queue"); });
    auto t = [](std::vector<std::string>& o) -> Task<void> {
        co_await NextFrame();
        o.push_back("routine");
        co_await WaitForEndOfFrame();
        o.push_back("endOfFrame");
    }(order);
    // Requested before the frame, yet update and late still run; the removal is the frame's last
    // step, after tasks waiting for the end of the frame.
    GameObject::Destroy(go);
    driver.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"queue", "services", "update", "routine", "late", "endOfFrame",
                                               "destroy"}));
}

TEST(Tasks, AwaitersOwningResourcesAreDestroyedOnce) {
    // Awaitables that own heap memory (a capturing predicate, a string
    // result). The lambdas are named: g++ 12 destroys a capturing closure
    // that is a temporary of a co_await expression twice.
    Testing::FrameDriver driver;
    int frames = 0;
    auto t = [](int& f) -> Task<std::string> {
        std::string big(100, 'x');
        // Copies the 100 characters into the closure and turns true on its third call. The size
        // test would notice if that captured string had been emptied in the meantime.
        auto ready = [big, &f] { return ++f >= 3 && big.size() == 100; };
        co_await WaitUntil(ready);
        auto work = [big] { return big + "y"; };
        std::string fromPool = co_await RunOnPool(std::move(work));
        co_return fromPool;
    }(frames);
    ASSERT_TRUE(driver.PumpUntil([&] { return t.IsCompleted(); }));
    EXPECT_EQ(t.Result().size(), 101u);
}

TEST(Lifecycle, InstantiateRepointsReferencesIntoTheCopiedHierarchy) {
    struct Card : ComponentT<Card> {
        GameObject* label = nullptr;
        Ref<Recorder> recorder;
        GameObject* outside = nullptr;
        // Instantiate copies pointer fields as they are, so without this hook the copy would still
        // refer to the template's label and recorder. Map returns the counterpart for objects
        // inside the copied hierarchy and the same pointer for one outside it.
        void RemapReferences(const InstantiateMap& map) override {
            label = map.Map(label);
            recorder = map.Map(recorder.Get());
            outside = map.Map(outside);
        }
    };
    std::vector<std::string> log;
    Testing::FrameDriver driver;
    auto* other = GameObject::Create("other");
    auto* tmpl = GameObject::Create("card");
    auto* label = GameObject::Create("label", tmpl);
    auto* card = tmpl->AddComponent<Card>();
    card->label = label;
    card->recorder = AddRecorder(label, log, "r");
    card->outside = other;
    auto* copy = GameObject::Instantiate(*tmpl);
    auto* copied = copy->GetComponent<Card>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->label, copy->FindChild("label"));
    EXPECT_EQ(copied->recorder.Get(), copy->FindChild("label")->GetComponent<Recorder>());
    EXPECT_EQ(copied->outside, other);
}

TEST(Lifecycle, AThrowingAwakeIsLoggedAndTheOthersStillWake) {
    // Inside this test the local type hides the coroutine of the same name declared above.
    struct Throws : ComponentT<Throws> {
        void Awake() override { throw std::runtime_error("Awake failed"); }
    };
    std::vector<std::string> log;
    Testing::LogCapture logs;
    Testing::FrameDriver driver;
    auto* go = GameObject::Create("g");
    // Keeping the object inactive lets both components wake together in SetActive(true). The
    // throwing one was added first, so the Recorder's entries show that waking went on after the
    // failure.
    go->SetActive(false);
    go->AddComponent<Throws>();
    AddRecorder(go, log, "r");
    go->SetActive(true);
    EXPECT_TRUE(logs.Has(LogLevel::Exception, "Awake failed"));
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
}
