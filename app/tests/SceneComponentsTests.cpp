/*
 * Checks small scene components and helpers: the active-descendant test, random ranges, rotation
 * over time, destruction on a named scene load, and switches of active state. Each test creates
 * its own objects, sets the components' public fields by hand and steps frames of 0.1 s, so it
 * decides how much time passes. A check with no step before it relies on the call acting at once,
 * while a check after a step relies on work done per frame.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/core/DestroyOnLoad.h"
#include "app/core/GameGroups.h"
#include "app/core/OnWakeSetActive.h"
#include "app/core/Rnd.h"
#include "app/core/Rotate.h"
#include "app/core/SetActiveSameAsTargetObject.h"
#include "app/core/TransformChildren.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/scene/World.h"
#include "testing/FrameDriver.h"

using namespace Nuvok::VirtualTour;
using Engine::Quaternion;
using Engine::Vector3;

namespace {

class SceneComponentsTest : public ::testing::Test {
protected:
    Testing::FrameDriver driver{0.1};
};

TEST_F(SceneComponentsTest, ChildTestCountsOnlyActiveDescendants) {
    auto* parent = Engine::GameObject::Create("parent");
    auto* child = Engine::GameObject::Create("child", parent);
    auto* grandchild = Engine::GameObject::Create("grandchild", child);
    auto* stranger = Engine::GameObject::Create("stranger");
    // The first argument is the ancestor and the second the candidate. A transform counts as its
    // own descendant, and the relation does not hold upwards.
    EXPECT_TRUE(TransformChildren::isTransformChidlren(parent->transform(), parent->transform()));
    EXPECT_TRUE(TransformChildren::isTransformChidlren(parent->transform(), grandchild->transform()));
    EXPECT_FALSE(TransformChildren::isTransformChidlren(parent->transform(), stranger->transform()));
    EXPECT_FALSE(TransformChildren::isTransformChidlren(child->transform(), parent->transform()));
    child->SetActive(false);
    // Only the child was switched off. The grandchild's own flag is unchanged, yet it no longer
    // counts because an object above it is inactive.
    EXPECT_FALSE(TransformChildren::isTransformChidlren(parent->transform(), grandchild->transform()));
}

TEST_F(SceneComponentsTest, RandomRangesStayInsideTheirBounds) {
    Rnd::Initialize();
    EXPECT_TRUE(Rnd::IsInitialized());
    Rnd::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        // The upper bound is exclusive for integers, so 3 never comes up, while the float checks
        // below accept both ends.
        int n = Rnd::Range(0, 3);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 3);
        seen.insert(n);
        float f = Rnd::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
        float u = Rnd::Next();
        EXPECT_GE(u, 0.0f);
        EXPECT_LE(u, 1.0f);
        // Each component is drawn between its own bounds. For x both bounds are 0, so the result
        // must be exactly 0.
        Vector3 v = Rnd::Range(Vector3(0, 1, 2), Vector3(0, 2, 3));
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_GE(v.y, 1.0f);
        EXPECT_LE(v.z, 3.0f);
    }
    // With a fixed seed and 500 draws, 0, 1 and 2 must each have come up.
    EXPECT_EQ(seen.size(), 3u);
    // An empty range gives back its lower bound instead of failing.
    EXPECT_EQ(Rnd::Range(5, 5), 5);
    // The widest non-negative range must not overflow into a negative result.
    EXPECT_GE(Rnd::Range(0, 2147483647), 0);
}

TEST_F(SceneComponentsTest, RotateTurnsAboutTheChosenAxesEachFrame) {
    auto* object = Engine::GameObject::Create("spinner");
    auto* rotate = object->AddComponent<Rotate>();
    rotate->speed = 90;
    driver.Step(5); // no axis chosen: nothing moves
    EXPECT_EQ(object->transform()->rotation(), Quaternion::identity);
    rotate->axes = Rotate::Y;
    driver.Step(5); // 0.5 s at 90 degrees per second
    EXPECT_NEAR(object->transform()->eulerAngles().y, 45.0f, 1e-2f);
}

TEST_F(SceneComponentsTest, DestroyOnLoadGoesWhenTheNamedSceneLoads) {
    Engine::SceneCatalog catalog;
    catalog.Add(0, "Base", [](Engine::SceneBuildContext&) {});
    catalog.Add(1, "Other", [](Engine::SceneBuildContext&) {});
    catalog.Add(2, "Session", [](Engine::SceneBuildContext&) {});
    Engine::SceneManager::SetCatalog(std::move(catalog));
    ASSERT_NE(Engine::SceneManager::LoadBaseScene(), nullptr);
    auto* object = Engine::GameObject::Create("lobby music");
    object->AddComponent<DestroyOnLoad>()->sceneNameToDestroyObject = "Session";
    // The reference turns false once the object is destroyed, which a raw pointer could not show.
    Engine::Ref<Engine::GameObject> watched = object;

    auto other = Engine::SceneManager::LoadSceneAsync(1, Engine::LoadSceneMode::Additive);
    driver.StepUntil([&] { return other.isDone(); }, 10);
    // One frame more after the load, so that a destruction put off to the end of a frame would
    // show.
    driver.Step();
    EXPECT_TRUE(watched);
    auto session = Engine::SceneManager::LoadSceneAsync(2, Engine::LoadSceneMode::Additive);
    driver.StepUntil([&] { return session.isDone(); }, 10);
    driver.Step();
    EXPECT_FALSE(watched);
    // The catalog is held statically and would otherwise stay in place for later tests.
    Engine::SceneManager::SetCatalog({});
}

TEST_F(SceneComponentsTest, GroupsAndActiveStateFollowers) {
    auto* holder = Engine::GameObject::Create("holder");
    auto* groups = holder->AddComponent<GameGroups>();
    auto* g0 = Engine::GameObject::Create("g0");
    auto* g1 = Engine::GameObject::Create("g1");
    groups->Groups = {g0, g1};
    driver.Step(); // Start shows group 0
    EXPECT_TRUE(g0->activeSelf());
    EXPECT_FALSE(g1->activeSelf());
    groups->setGroupActive(1);
    EXPECT_FALSE(g0->activeSelf());
    EXPECT_TRUE(g1->activeSelf());

    auto* follower = Engine::GameObject::Create("follower");
    follower->AddComponent<SetActiveSameAsTargetObject>()->targetObj = g0;
    driver.Step();
    EXPECT_FALSE(follower->activeSelf());
    g0->SetActive(true);
    driver.Step(); // inactive now, so it no longer follows
    EXPECT_FALSE(follower->activeSelf());

    auto* waker = Engine::GameObject::Create("waker");
    waker->SetActive(false);
    waker->AddComponent<OnWakeSetActive>()->objects = {follower, g1};
    // g1 was active after the group switch. It is turned off so that finding it active below
    // proves the waker did it.
    g1->SetActive(false);
    // The objects are switched on within this call, with no frame step. The component's list was
    // filled while the waker was inactive, so it is complete when the component wakes.
    waker->SetActive(true);
    EXPECT_TRUE(follower->activeSelf());
    EXPECT_TRUE(g1->activeSelf());
}

} // namespace
