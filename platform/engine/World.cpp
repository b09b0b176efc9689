#include "platform/engine/World.h"

#include <algorithm>

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"

namespace Engine {

World& CurrentWorld() {
    auto* runtime = Runtime::Current();
    if (!runtime)
        throw std::logic_error("No runtime: scenes and objects need a running Runtime.");
    return runtime->GetWorld();
}

Scene::~Scene() = default;

GameObject* Scene::CreateObject(std::string name) { return GameObject::Create(std::move(name), *this); }

World::World() = default;

World::~World() = default;

Scene& World::CreateScene(std::string name, int buildIndex) {
    scenes.push_back(std::make_unique<Scene>(nextHandle++, std::move(name), buildIndex));
    Scene& scene = *scenes.back();
    if (!activeScene)
        activeScene = &scene;
    return scene;
}

void World::DestroyScene(Scene& scene) {
    while (!scene.roots.empty()) {
        GameObject* root = scene.roots.back().get();
        root->DestroyNow();
    }
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](auto& p) { return p.get() == &scene; });
    if (it == scenes.end())
        return;
    bool wasActive = activeScene == &scene;
    if (dontDestroyScene == &scene)
        dontDestroyScene = nullptr;
    scenes.erase(it);
    if (wasActive)
        activeScene = scenes.empty() ? nullptr : scenes.front().get();
}

Scene* World::FindScene(int handle) const {
    for (auto& s : scenes)
        if (s->handle == handle)
            return s.get();
    return nullptr;
}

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

void World::MoveToScene(GameObject* object, Scene& scene) {
    if (!object || object->parent() || object->scene() == &scene)
        return;
    auto owned = object->DetachFromOwner();
    if (!owned)
        return;
    object->SetSceneRecursive(&scene);
    scene.roots.push_back(std::move(owned));
}

GameObject* World::Find(const std::string& name) const {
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

void World::OnComponentEnabled(Component* c) {
    if (!c->listed) {
        c->listed = true;
        active.emplace_back(c);
    }
    if (!c->started)
        toStart.emplace_back(c);
}

void World::OnComponentDisabled(Component*) { activeDirty = true; }

void World::StartAndUpdate() {
    // Start runs for components enabled before this pass; ones enabled by a
    // Start or Update start on the next frame, as in the engine.
    auto starting = std::move(toStart);
    toStart.clear();
    for (auto& ref : starting) {
        Component* c = ref.Get();
        if (!c || c->started)
            continue;
        if (!c->isActiveAndEnabled()) {
            continue; // starts when enabled again
        }
        c->started = true;
        try {
            c->Start();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
    const std::size_t count = active.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = active[i].Get();
        if (!c || !c->enabledCalled || !c->started || c->destroyed)
            continue;
        try {
            c->Update();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
}

void World::LateUpdate() {
    const std::size_t count = active.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = active[i].Get();
        if (!c || !c->enabledCalled || !c->started || c->destroyed)
            continue;
        try {
            c->LateUpdate();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
}

void World::ProcessDestroys() {
    auto components = std::move(destroyComponents);
    destroyComponents.clear();
    for (auto& ref : components)
        if (auto* c = ref.Get())
            GameObject::DestroyImmediate(c);
    auto objects = std::move(destroyObjects);
    destroyObjects.clear();
    for (auto& ref : objects)
        if (auto* o = ref.Get())
            o->DestroyNow();
    // Disabled components are dropped from the update list only here, never mid-pass.
    if (activeDirty) {
        std::erase_if(active, [](const Ref<Component>& r) {
            Component* c = r.Get();
            if (c && c->enabledCalled && !c->destroyed)
                return false;
            if (c)
                c->listed = false;
            return true;
        });
        activeDirty = false;
    }
}

void World::QueueDestroy(GameObject* object) { destroyObjects.emplace_back(object); }
void World::QueueDestroy(Component* component) { destroyComponents.emplace_back(component); }

void World::BroadcastApplicationPause(bool paused) {
    const std::size_t count = active.size();
    for (std::size_t i = 0; i < count; ++i)
        if (auto* c = active[i].Get(); c && c->enabledCalled) {
            try {
                c->OnApplicationPause(paused);
            } catch (...) {
                Debug::LogException(std::current_exception());
            }
        }
}

void World::BroadcastApplicationQuit() {
    const std::size_t count = active.size();
    for (std::size_t i = 0; i < count; ++i)
        if (auto* c = active[i].Get(); c && c->enabledCalled) {
            try {
                c->OnApplicationQuit();
            } catch (...) {
                Debug::LogException(std::current_exception());
            }
        }
}

void World::DestroyAll() {
    while (!scenes.empty())
        DestroyScene(*scenes.back());
    active.clear();
    toStart.clear();
    destroyObjects.clear();
    destroyComponents.clear();
}

} // namespace Engine
