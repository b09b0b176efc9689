/*
 * Tests a pool that keeps copies of a template waiting under an inactive container and moves them
 * to an active one when they are handed out. Waking the pool object builds the containers and the
 * first copies. After that, ActivateObject takes from the front of the waiting queue or makes a
 * new copy, and the deactivating calls put objects back at its end.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/core/ComponentPool.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/scene/World.h"
#include "testing/FrameDriver.h"

using Nuvok::VirtualTour::ComponentPool;

namespace {

// Counts its Awake calls, which shows whether a copy woke too early or more than once.
struct Item : Engine::ComponentT<Item> {
    std::string_view TypeName() const override { return "Item"; }
    int wakes = 0;
    void Awake() override { ++wakes; }
};

class ComponentPoolTest : public ::testing::Test {
protected:
    // A pool of `count` copies of an item template, woken like a scene object.
    ComponentPool<Item>* MakePool(int count) {
        auto* templateObject = Engine::GameObject::Create("item");
        templateObject->SetActive(false); // a template that never wakes
        // An unusual position, so the copies can be seen to keep the template's local placement
        // under their new parent.
        templateObject->transform()->SetLocalPosition({1, 2, 3});
        itemTemplate = templateObject->AddComponent<Item>();
        auto* object = Engine::GameObject::Create("pool");
        // Kept inactive while the fields are filled in. Adding the pool to an active object would
        // wake it at once, and it would set itself up without a template or a count.
        object->SetActive(false);
        auto* pool = object->AddComponent<ComponentPool<Item>>();
        pool->objectTemplate = itemTemplate;
        pool->nbOfInitialObjects = count;
        object->SetActive(true);
        return pool;
    }

    Testing::FrameDriver driver{0.1};
    Item* itemTemplate = nullptr;
};

TEST_F(ComponentPoolTest, InitializeMakesContainersAndTheWaitingCopies) {
    auto* pool = MakePool(3);
    ASSERT_NE(pool->activeContainer, nullptr);
    ASSERT_NE(pool->inactiveContainer, nullptr);
    EXPECT_EQ(pool->activeContainer->gameObject()->name(), "Active");
    EXPECT_EQ(pool->inactiveContainer->gameObject()->name(), "Inactive");
    EXPECT_EQ(pool->activeContainer->parent(), pool->transform());
    // With the container switched off, the copies below it stay asleep whatever their own active
    // flag says.
    EXPECT_FALSE(pool->inactiveContainer->gameObject()->activeSelf());
    ASSERT_EQ(pool->InactiveObjects().size(), 3u);
    for (auto& ref : pool->InactiveObjects()) {
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->transform()->parent(), pool->inactiveContainer);
        EXPECT_EQ(ref->transform()->localPosition(), Engine::Vector3(1, 2, 3));
        EXPECT_FALSE(ref->gameObject()->activeInHierarchy());
        EXPECT_NE(ref.Get(), itemTemplate);
    }
    pool->Initialize(); // runs once
    EXPECT_EQ(pool->InactiveObjects().size(), 3u);
}

TEST_F(ComponentPoolTest, ActivatingHandsOutTheOldestAndCreatesWhenEmpty) {
    auto* pool = MakePool(2);
    Item* oldest = pool->InactiveObjects().front().Get();
    Item* a = pool->ActivateObject();
    EXPECT_EQ(a, oldest);
    EXPECT_TRUE(a->gameObject()->activeInHierarchy());
    EXPECT_EQ(a->transform()->parent(), pool->activeContainer);
    // The copy slept through its time in the queue and woke just once, on being handed out.
    EXPECT_EQ(a->wakes, 1);
    Item* b = pool->ActivateObject();
    Item* c = pool->ActivateObject(); // the queue was empty: one more than the initial count
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(pool->ActiveObjects().size(), 3u);
    EXPECT_TRUE(pool->InactiveObjects().empty());
    // Three in all, 0 waiting and 3 active: the extra copy is parented like the others and none is
    // left outside the containers.
    EXPECT_EQ(pool->inactiveContainer->childCount() + pool->activeContainer->childCount(), 3u);
}

TEST_F(ComponentPoolTest, DeactivatingReturnsObjectsOnceEach) {
    auto* pool = MakePool(2);
    Item* a = pool->ActivateObject();
    Item* b = pool->ActivateObject();
    pool->DeactivateObject(a);
    pool->DeactivateObject(a); // already waiting: not queued a second time
    EXPECT_EQ(pool->InactiveObjects().size(), 1u);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->transform()->parent(), pool->inactiveContainer);

    // Only b is still active, so it joins the queue behind a, which gives the order checked below.
    pool->DeactivateAllObjects();
    EXPECT_TRUE(pool->ActiveObjects().empty());
    EXPECT_EQ(pool->InactiveObjects().size(), 2u);
    EXPECT_EQ(pool->InactiveObjects().front().Get(), a);
    EXPECT_EQ(pool->InactiveObjects().back().Get(), b);

    // Two hand-outs give two different objects, never the same one twice.
    std::set<Item*> handedOut{pool->ActivateObject(), pool->ActivateObject()};
    EXPECT_EQ(handedOut, (std::set<Item*>{a, b}));
    EXPECT_TRUE(a->gameObject()->activeInHierarchy());
}

TEST_F(ComponentPoolTest, AnObjectDestroyedWhileWaitingIsNotHandedOut) {
    auto* pool = MakePool(2);
    Item* first = pool->InactiveObjects().front().Get();
    Item* second = pool->InactiveObjects().back().Get();
    // The destroyed object's entry is still at the front of the queue, so ActivateObject has to
    // pass over the dead reference and hand out the next living one.
    Engine::GameObject::DestroyImmediate(first->gameObject());
    EXPECT_EQ(pool->ActivateObject(), second);
}

} // namespace
