#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/AutoSingletonComponent.h"
#include "app/core/ComponentBase.h"
#include "app/core/JsonObjectExtensions.h"
#include "media/core/Dispatcher.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/World.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using namespace Nuvok::VirtualTour;

namespace {

struct Worker : Engine::ComponentT<Worker, ComponentBase> {
    std::string_view TypeName() const override { return "Worker"; }
};

struct IGreeter {
    virtual ~IGreeter() = default;
    virtual std::string Greet() const = 0;
};

struct Greeter : Engine::ComponentT<Greeter>, IGreeter {
    std::string word;
    std::string_view TypeName() const override { return "Greeter"; }
    std::string Greet() const override { return word; }
};

template <int N> struct Probe : AutoSingletonComponent<Probe<N>> {
    std::string_view TypeName() const override { return "Probe"; }
};

class ComponentBaseTest : public ::testing::Test {
protected:
    void TearDown() override { ComponentBase::ResetApplicationQuittingForTests(); }

    Testing::LogCapture logs;
    Testing::FrameDriver driver{0.1};
};

TEST_F(ComponentBaseTest, RetryTaskRunsItsActionOnTheMainThreadNoEarlierThanAsked) {
    auto* worker = Engine::GameObject::Create("worker")->AddComponent<Worker>();
    double ranAt = -1;
    std::thread::id ranOn;
    auto task = worker->RetryTask(1.5f, [&] {
        ranAt = Engine::Time::time();
        ranOn = std::this_thread::get_id();
    });
    // Step a frame at a time, letting the pool finish its hand-over in between.
    for (int frame = 0; frame < 30 && ranAt < 0; ++frame) {
        driver.Step();
        driver.runtime().Pool().Drain();
    }
    ASSERT_GE(ranAt, 0);
    EXPECT_GE(ranAt, 1.5 - 1e-6);
    EXPECT_LE(ranAt, 1.5 + 0.1 + 1e-6); // the dispatcher's next frame
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    driver.Step();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.IsFaulted());
}

TEST_F(ComponentBaseTest, DelayedActionIsSkippedWhenItsComponentWasDestroyed) {
    auto* object = Engine::GameObject::Create("worker");
    auto* worker = object->AddComponent<Worker>();
    bool ran = false;
    auto task = worker->DelayTask(0.5f, [&] { ran = true; });
    driver.Step(2);
    Engine::GameObject::DestroyImmediate(object);
    for (int frame = 0; frame < 20; ++frame) {
        driver.Step();
        driver.runtime().Pool().Drain();
    }
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_FALSE(ran);
}

TEST_F(ComponentBaseTest, RetryRoutineActsOnceAfterItsGameTime) {
    auto* worker = Engine::GameObject::Create("worker")->AddComponent<Worker>();
    std::vector<double> ranAt;
    worker->StartRoutine(ComponentBase::Retry(1.0f, [&] { ranAt.push_back(Engine::Time::time()); }));
    driver.Step(9);
    EXPECT_TRUE(ranAt.empty());
    driver.Step(5);
    ASSERT_EQ(ranAt.size(), 1u);
    EXPECT_GE(ranAt[0], 1.0 - 1e-6);
}

TEST_F(ComponentBaseTest, InterfaceLookupOnOwnOrGivenObject) {
    auto* own = Engine::GameObject::Create("own");
    auto* worker = own->AddComponent<Worker>();
    own->AddComponent<Greeter>()->word = "first";
    own->AddComponent<Greeter>()->word = "second";
    auto* other = Engine::GameObject::Create("other");
    auto* otherGreeter = other->AddComponent<Greeter>();
    otherGreeter->word = "other";
    auto* empty = Engine::GameObject::Create("empty")->AddComponent<Worker>();

    ASSERT_NE(worker->GetInterfaceComponent<IGreeter>(), nullptr);
    EXPECT_EQ(worker->GetInterfaceComponent<IGreeter>()->Greet(), "first");
    EXPECT_EQ(worker->GetInterfaceComponent<IGreeter>(otherGreeter)->Greet(), "other");
    EXPECT_EQ(worker->GetInterfaceComponent<IGreeter>(empty), nullptr);
    auto all = worker->GetInterfaceComponents<IGreeter>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->Greet(), "first");
    EXPECT_EQ(all[1]->Greet(), "second");
    EXPECT_TRUE(worker->GetInterfaceComponents<IGreeter>(empty).empty());
}

TEST_F(ComponentBaseTest, AutoSingletonFindsAnInactiveOneBeforeCreating) {
    auto* object = Engine::GameObject::Create("placed");
    object->SetActive(false);
    auto* placed = object->AddComponent<Probe<1>>();
    EXPECT_EQ(Probe<1>::Instance(), placed);
}

TEST_F(ComponentBaseTest, AutoSingletonRejectsASecondAndKeepsTheFirstRegistered) {
    auto* first = Probe<2>::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "Probe");
    auto* intruder = Engine::GameObject::Create("intruder");
    {
        // The refusal is raised in Awake; the engine logs it and carries on.
        Testing::LogCapture logs;
        intruder->AddComponent<Probe<2>>();
        EXPECT_TRUE(logs.Has(Engine::LogLevel::Exception, "Two singletons (Probe - intruder) in the scene!"))
            << logs.Joined();
    }
    driver.Step(); // the intruder's object goes at the end of the frame
    EXPECT_EQ(Engine::CurrentWorld().Find("intruder"), nullptr);
    // The refused one going away must not unregister the first.
    EXPECT_TRUE(Probe<2>::IsRegistered(first));
    EXPECT_EQ(Probe<2>::Instance(), first);

    Engine::GameObject::DestroyImmediate(first->gameObject());
    EXPECT_FALSE(Probe<2>::IsRegistered(first));
    auto* again = Probe<2>::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(Probe<2>::IsRegistered(again));
    EXPECT_EQ(Engine::CurrentWorld().FindObjectsOfType<Probe<2>>(true).size(), 1u);
}

TEST_F(ComponentBaseTest, WhileQuittingNothingIsCreated) {
    Engine::GameObject::Create("worker")->AddComponent<Worker>();
    driver.runtime().GetWorld().BroadcastApplicationQuit();
    EXPECT_TRUE(ComponentBase::applicationQuitting());
    EXPECT_EQ(Probe<4>::Instance(), nullptr);
    EXPECT_TRUE(Engine::CurrentWorld().FindObjectsOfType<Probe<4>>(true).empty());
}

TEST(JsonObjectExtensionsTest, ReadStringArray) {
    struct Case {
        const char* document;
        std::optional<std::vector<std::string>> expected;
    };
    using V = std::vector<std::string>;
    const Case cases[] = {
        {R"({"f": [" a ", 3, "", "  "]})", V{"a"}},
        {R"({"f": ["  --first  ", "", 7, null, {"x": 1}, "--second"]})", V{"--first", "--second"}},
        {"{\"f\": [\"\\u3000wide\\u00a0\", \"\\t\\n\"]}", V{"wide"}},
        {R"({"f": []})", V{}},
        {R"({"f": "not an array"})", std::nullopt},
        {R"({"f": null})", std::nullopt},
        {R"({"g": ["a"]})", std::nullopt},
        {R"(["a"])", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(JsonObjectExtensions::ReadStringArray(nlohmann::json::parse(c.document), "f"), c.expected);
        EXPECT_EQ(JsonObjectExtensions::ReadStringArray(nlohmann::ordered_json::parse(c.document), "f"),
                  c.expected);
    }
}

} // namespace
