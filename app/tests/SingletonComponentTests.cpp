#include <gtest/gtest.h>

#include <string>

#include "app/core/SingletonComponent.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/World.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using Nuvok::VirtualTour::SingletonComponent;

namespace {

// One type per case: the registration and the search flag are per type.
template <int N> struct Lonely : SingletonComponent<Lonely<N>> {
    std::string_view TypeName() const override { return "Lonely"; }
};

// Something else on the same object, which must survive a refused second instance.
struct Neighbour : Engine::ComponentT<Neighbour> {};

class SingletonComponentTest : public ::testing::Test {
protected:
    Testing::LogCapture logs;
    Testing::FrameDriver driver{0.1};
};

// Objects of the scene that have not registered themselves yet (another
// component's Awake may look the singleton up before theirs has run).
template <int N> struct Unregistered : SingletonComponent<Unregistered<N>> {
    std::string_view TypeName() const override { return "Unregistered"; }
    void Awake() override {}
};

TEST_F(SingletonComponentTest, LookupTakesExactlyOneActiveObject) {
    struct Case {
        int objects;
        bool found;
        const char* error;
    };
    const Case cases[] = {
        {0, false, nullptr}, {1, true, nullptr}, {2, false, "Expected exactly 1 Unregistered but found 2."}};
    auto run = [&]<int N>(std::integral_constant<int, N>) {
        const Case& c = cases[N];
        SCOPED_TRACE(c.objects);
        Unregistered<N>::ResetForTests();
        logs.Clear();
        std::vector<Unregistered<N>*> made;
        for (int i = 0; i < c.objects; ++i)
            made.push_back(
                Engine::GameObject::Create("object " + std::to_string(i))->AddComponent<Unregistered<N>>());
        // An inactive one is never counted.
        auto* off = Engine::GameObject::Create("inactive");
        off->SetActive(false);
        off->AddComponent<Unregistered<N>>();

        auto* instance = Unregistered<N>::Instance();
        EXPECT_EQ(instance, c.found ? made.front() : nullptr);
        EXPECT_EQ(Unregistered<N>::IsInitialized(), c.found);
        auto errors = logs.Lines(Engine::LogLevel::Error);
        EXPECT_EQ(errors, c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        // The search ran once: asking again neither searches nor logs again.
        Engine::GameObject::Create("another")->AddComponent<Unregistered<N>>();
        EXPECT_EQ(Unregistered<N>::Instance(), instance);
        EXPECT_EQ(logs.Lines(Engine::LogLevel::Error).size(), errors.size());
    };
    run(std::integral_constant<int, 0>{});
    run(std::integral_constant<int, 1>{});
    run(std::integral_constant<int, 2>{});
}

TEST_F(SingletonComponentTest, NoSearchAgainUntilARegisteredInstanceIsDestroyed) {
    struct Quiet : SingletonComponent<Quiet> {
        std::string_view TypeName() const override { return "Quiet"; }
        bool registerOnWake = true;
        void Awake() override {
            if (registerOnWake)
                SingletonComponent<Quiet>::Awake();
        }
    };
    EXPECT_EQ(Quiet::Instance(), nullptr); // search done, nothing found
    auto* object = Engine::GameObject::Create("unregistered");
    object->SetActive(false);
    auto* hidden = object->AddComponent<Quiet>();
    hidden->registerOnWake = false;
    object->SetActive(true);
    EXPECT_EQ(Quiet::Instance(), nullptr); // present, but no new search

    auto* registered = Engine::GameObject::Create("registered")->AddComponent<Quiet>();
    EXPECT_EQ(Quiet::Instance(), registered);
    Engine::GameObject::DestroyImmediate(registered->gameObject());
    // Destroying the registered one allows one new search, which finds the other.
    EXPECT_EQ(Quiet::Instance(), hidden);
}

TEST_F(SingletonComponentTest, ASecondInstanceDestroysOnlyItsComponent) {
    auto* first = Engine::GameObject::Create("first")->AddComponent<Lonely<2>>();
    auto* secondObject = Engine::GameObject::Create("second");
    auto* neighbour = secondObject->AddComponent<Neighbour>();
    secondObject->AddComponent<Lonely<2>>();
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error,
                         "Trying to instantiate a second instance of singleton class "
                         "Lonely. Additional Instance was destroyed"));
    driver.Step(); // the destroy is carried out at the end of the frame
    EXPECT_EQ(secondObject->GetComponent<Lonely<2>>(), nullptr);
    EXPECT_EQ(secondObject->GetComponent<Neighbour>(), neighbour);
    EXPECT_TRUE(secondObject->activeSelf());
    // The refused one going away leaves the registration alone.
    EXPECT_EQ(Lonely<2>::Instance(), first);
    EXPECT_TRUE(Lonely<2>::IsInitialized());
}

TEST_F(SingletonComponentTest, DestroyingTheRegisteredOneClearsIt) {
    auto* first = Engine::GameObject::Create("first")->AddComponent<Lonely<3>>();
    EXPECT_EQ(Lonely<3>::Instance(), first);
    Engine::GameObject::DestroyImmediate(first);
    EXPECT_FALSE(Lonely<3>::IsInitialized());
    EXPECT_EQ(Lonely<3>::Instance(), nullptr);
    auto* next = Engine::GameObject::Create("next")->AddComponent<Lonely<3>>();
    EXPECT_EQ(Lonely<3>::Instance(), next);
}

} // namespace
