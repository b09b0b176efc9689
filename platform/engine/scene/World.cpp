/*
 * Owns the scenes and runs their components through the frame: enabling appends a component to the
 * lists, StartAndUpdate and LateUpdate walk them, and ProcessDestroys carries out queued destroys
 * and then compacts. A component stores its index in each list as a slot, kNotListed when absent,
 * and slot and list entry must change together. While a pass runs, the lists only grow at the end
 * or get null entries, so loops go by index, with a count taken beforehand and a null check.
 */
#include "platform/engine/scene/World.h"

#include <algorithm>

#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/Transform.h"

namespace Engine {

// Throws rather than returning null, so callers can use the reference without a test.
World& CurrentWorld() {
    ENGINE_CHECK_MAIN_THREAD("World");
    auto* runtime = Runtime::Current();
    if (!runtime)
        throw std::logic_error("No runtime: scenes and objects need a running Runtime.");
    return runtime->GetWorld();
}

Scene::~Scene() = default;

GameObject* Scene::CreateObject(std::string name) {
    return GameObject::Create(std::move(name), *this);
}

World::World() = default;

// The objects go first: their components clear their entries in the lists.
World::~World() {
    // Done by hand because members are destroyed in reverse order of declaration, which would free
    // the lists before the scenes whose components still write to them.
    scenes.clear();
}

// The first scene becomes active by itself. isLoaded stays false here; the caller sets it.
Scene& World::CreateScene(std::string name, int buildIndex) {
    ENGINE_CHECK_MAIN_THREAD("World");
    scenes.push_back(std::make_unique<Scene>(nextHandle++, std::move(name), buildIndex));
    Scene& scene = *scenes.back();
    if (!activeScene)
        activeScene = &scene;
    return scene;
}

void World::DestroyScene(Scene& scene) {
    // Rereads the last root each time, as destroy callbacks may add or remove roots; the loop ends
    // once DestroyNow has emptied the vector.
    while (!scene.roots.empty()) {
        GameObject* root = scene.roots.back().get();
        root->DestroyNow();
    }
    // Looked up only after the objects are gone, because their callbacks can change the scene list
    // and would invalidate an earlier iterator.
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](auto& p) { return p.get() == &scene; });
    if (it == scenes.end())
        return;
    bool wasActive = activeScene == &scene;
    if (dontDestroyScene == &scene)
        dontDestroyScene = nullptr;
    scenes.erase(it);
    // The oldest remaining scene takes over, or none if the list is empty.
    if (wasActive)
        activeScene = scenes.empty() ? nullptr : scenes.front().get();
}

Scene* World::FindScene(int handle) const {
    for (auto& s : scenes)
        if (s->handle == handle)
            return s.get();
    return nullptr;
}

// Skips the DontDestroyOnLoad scene, so asking for -1 does not return it.
Scene* World::FindSceneByBuildIndex(int buildIndex) const {
    for (auto& s : scenes)
        if (s->buildIndex() == buildIndex && s.get() != dontDestroyScene)
            return s.get();
    return nullptr;
}

Scene& World::DontDestroyOnLoadScene() {
    if (!dontDestroyScene) {
        scenes.push_back(std::make_unique<Scene>(nextHandle++, "DontDestroyOnLoad", -1));
        dontDestroyScene = scenes.back().get();
        dontDestroyScene->isLoaded = true;
        if (!activeScene)
            activeScene = dontDestroyScene;
    }
    return *dontDestroyScene;
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object)
        return;
    GameObject* root = object;
    while (root->parent())
        root = root->parent();
    MoveToScene(root, DontDestroyOnLoadScene());
}

// Accepts roots only: a child, or an object already in the target scene, is left as it is without
// an error.
void World::MoveToScene(GameObject* object, Scene& scene) {
    if (!object || object->parent() || object->scene() == &scene)
        return;
    // Ownership is held in this local between the two scenes, so the object survives while its
    // scene pointers are changed.
    auto owned = object->DetachFromOwner();
    if (!owned)
        return;
    object->SetSceneRecursive(&scene);
    scene.roots.push_back(std::move(owned));
}

// Searches depth first in scene and root order and returns the first match. An inactive object
// hides its whole subtree.
GameObject* World::Find(const std::string& name) const {
    ENGINE_CHECK_MAIN_THREAD("World");
    std::function<GameObject*(GameObject*)> search = [&](GameObject* o) -> GameObject* {
        if (!o->activeInHierarchy())
            return nullptr;
        if (o->name() == name)
            return o;
        for (auto& c : o->children())
            if (auto* f = search(c.get()))
                return f;
        return nullptr;
    };
    for (auto& s : scenes)
        for (auto& root : s->roots)
            if (auto* f = search(root.get()))
                return f;
    return nullptr;
}

namespace {
std::uint32_t SlotOf(std::size_t index) {
    return static_cast<std::uint32_t>(index);
}
} // namespace

void World::OnComponentEnabled(Component* c) {
    // A component disabled and re-enabled before the next compaction still has its slot; this test
    // keeps it from being listed twice.
    if (c->activeSlot == Component::kNotListed) {
        c->listedIn = this;
        c->activeSlot = SlotOf(active.size());
        active.push_back(c);
        if (c->overridesUpdate) {
            c->updateSlot = SlotOf(updating.size());
            updating.push_back(c);
        }
        if (c->overridesLateUpdate) {
            c->lateUpdateSlot = SlotOf(lateUpdating.size());
            lateUpdating.push_back(c);
        }
    }
    // Can queue the same component twice, when it is toggled before its first Start; the started
    // flag makes StartAndUpdate skip the second entry.
    if (!c->started)
        toStart.emplace_back(c);
}

// Leaves the entry in place, since a pass may be walking the list; the passes skip it by
// enabledCalled until CompactLists removes it.
void World::OnComponentDisabled(Component*) {
    activeDirty = true;
}

// Nulls the entries instead of erasing them, so the slots of other components and the index of a
// running loop stay valid.
void World::Unlist(Component* c) {
    if (c->activeSlot != Component::kNotListed)
        active[c->activeSlot] = nullptr;
    if (c->updateSlot != Component::kNotListed)
        updating[c->updateSlot] = nullptr;
    if (c->lateUpdateSlot != Component::kNotListed)
        lateUpdating[c->lateUpdateSlot] = nullptr;
    c->activeSlot = c->updateSlot = c->lateUpdateSlot = Component::kNotListed;
    c->listedIn = nullptr;
    activeDirty = true;
}

void World::CompactLists() {
    // Disabled components leave every list here, never mid-pass; those that
    // re-enable are appended again.
    for (Component*& c : active)
        if (c && (!c->enabledCalled || c->destroyed)) {
            if (c->updateSlot != Component::kNotListed)
                updating[c->updateSlot] = nullptr;
            if (c->lateUpdateSlot != Component::kNotListed)
                lateUpdating[c->lateUpdateSlot] = nullptr;
            c->activeSlot = c->updateSlot = c->lateUpdateSlot = Component::kNotListed;
            c->listedIn = nullptr;
            c = nullptr;
        }
    // Closes the gaps while keeping enable order and rewrites the slots: [A, null, B] becomes [A,
    // B], with B's slot going from 2 to 1.
    auto compact = [](std::vector<Component*>& list, std::uint32_t Component::*slot) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (Component* c = list[i]) {
                c->*slot = SlotOf(kept);
                list[kept++] = c;
            }
        list.resize(kept);
    };
    compact(active, &Component::activeSlot);
    compact(updating, &Component::updateSlot);
    compact(lateUpdating, &Component::lateUpdateSlot);
}

void World::StartAndUpdate() {
    // Start runs for components enabled before this pass; ones enabled by a
    // Start or Update start on the next frame, as in the engine.
    auto starting = std::move(toStart);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before Start
    // calls add to it.
    toStart.clear();
    for (auto& ref : starting) {
        Component* c = ref.Get();
        if (!c || c->started)
            continue;
        if (!c->isActiveAndEnabled()) {
            continue; // starts when enabled again
        }
        // Set before the call, so a Start that throws is not retried and the component still gets
        // its Update.
        c->started = true;
        try {
            c->Start();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
    // Swapped back only if no Start queued anything; otherwise those new entries would be lost.
    if (toStart.empty()) {
        starting.clear();
        toStart.swap(starting); // keep the storage for the next frame
    }
    // Components appended by an Update lie beyond this count and wait for the next frame; those
    // enabled by a Start are within it but are skipped as not started.
    const std::size_t count = updating.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = updating[i];
        if (!c || !c->enabledCalled || !c->started || c->destroyed)
            continue;
        try {
            c->Update();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
        // Still listed (not freed by its own Update) and its class has no Update of its own.
        if (updating[i] == c && !c->overridesUpdate) {
            updating[i] = nullptr;
            c->updateSlot = Component::kNotListed;
            activeDirty = true;
        }
    }
}

void World::LateUpdate() {
    const std::size_t count = lateUpdating.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = lateUpdating[i];
        if (!c || !c->enabledCalled || !c->started || c->destroyed)
            continue;
        try {
            c->LateUpdate();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
        // The entry is compared before c is read, because LateUpdate may have freed c, in which
        // case Unlist has nulled the entry.
        if (lateUpdating[i] == c && !c->overridesLateUpdate) {
            lateUpdating[i] = nullptr;
            c->lateUpdateSlot = Component::kNotListed;
            activeDirty = true;
        }
    }
}

// Each queue is moved to a local first, so callbacks can queue more while it is walked. An object
// queued by a component's callback still goes in this call; a component queued there waits for the
// next one.
void World::ProcessDestroys() {
    if (!destroyComponents.empty()) {
        auto components = std::move(destroyComponents);
        destroyComponents.clear();
        for (auto& ref : components)
            if (auto* c = ref.Get())
                GameObject::DestroyImmediate(c);
    }
    if (!destroyObjects.empty()) {
        auto objects = std::move(destroyObjects);
        destroyObjects.clear();
        for (auto& ref : objects)
            if (auto* o = ref.Get())
                o->DestroyNow();
    }
    // Comes last so that entries nulled by the destroys above are removed in the same call.
    if (activeDirty) {
        CompactLists();
        activeDirty = false;
    }
}

// Only records the request; the object stays usable until ProcessDestroys runs.
void World::QueueDestroy(GameObject* object) {
    destroyObjects.emplace_back(object);
}
void World::QueueDestroy(Component* component) {
    destroyComponents.emplace_back(component);
}

// Does not test started, so a component may get a pause or focus call before its Start.
template <typename Call> void World::BroadcastToActive(Call call) {
    // By index and count: a handler may enable components, which append to the list.
    const std::size_t count = active.size();
    for (std::size_t i = 0; i < count; ++i)
        if (auto* c = active[i]; c && c->enabledCalled) {
            try {
                call(*c);
            } catch (...) {
                Debug::LogException(std::current_exception());
            }
        }
}

void World::BroadcastApplicationPause(bool paused) {
    BroadcastToActive([paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::BroadcastApplicationFocus(bool focused) {
    BroadcastToActive([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void World::BroadcastApplicationQuit() {
    BroadcastToActive([](Component& c) { c.OnApplicationQuit(); });
}

void World::DestroyAll() {
    // Newest scene first, rereading the list each time because a destroy callback may create
    // another scene.
    while (!scenes.empty())
        DestroyScene(*scenes.back());
    // Resets whatever is still listed, so a later Unlist does not index into the emptied vectors.
    for (Component* c : active)
        if (c)
            c->activeSlot = c->updateSlot = c->lateUpdateSlot = Component::kNotListed, c->listedIn = nullptr;
    active.clear();
    updating.clear();
    lateUpdating.clear();
    toStart.clear();
    destroyObjects.clear();
    destroyComponents.clear();
}

} // namespace Engine
