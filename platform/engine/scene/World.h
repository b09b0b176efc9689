#pragma once
// The loaded scenes and their objects, and the component lifecycle that the
// runtime's frame phases drive. Owned by the Runtime; main thread only (debug
// builds check).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tasks/MainThread.h"

namespace Engine {

class Scene {
public:
    Scene(int handle, std::string name, int buildIndex)
        : handle(handle), sceneName(std::move(name)), index(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int handle;
    const std::string& name() const { return sceneName; }
    int buildIndex() const { return index; }
    bool isLoaded = false;

    const std::vector<std::unique_ptr<GameObject>>& rootObjects() const { return roots; }
    GameObject* CreateObject(std::string name);

private:
    friend class GameObject;
    friend class World;
    std::string sceneName;
    int index;
    std::vector<std::unique_ptr<GameObject>> roots;
};

class World {
public:
    World();
    ~World();

    // Scene 0 of a world is created with it and can never be unloaded here:
    // the scene manager builds its catalog on top of these primitives.
    Scene& CreateScene(std::string name, int buildIndex);
    // Destroys every object of the scene (OnDisable, OnDestroy) and removes it.
    void DestroyScene(Scene& scene);
    Scene* ActiveScene() const { return activeScene; }
    void SetActiveScene(Scene& scene) { activeScene = &scene; }
    Scene* FindScene(int handle) const;
    Scene* FindSceneByBuildIndex(int buildIndex) const;
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes; }
    // Objects marked to survive scene loads live here.
    Scene& DontDestroyOnLoadScene();
    void DontDestroyOnLoad(GameObject* object);
    void MoveToScene(GameObject* object, Scene& scene);

    // Every component of type T in the loaded scenes (active ones only unless asked).
    template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        ENGINE_CHECK_MAIN_THREAD("World");
        std::vector<T*> out;
        for (auto& s : scenes)
            for (auto& root : s->roots)
                for (auto* t : root->GetComponentsInChildren<T>(includeInactive))
                    if (includeInactive || t->enabled())
                        out.push_back(t);
        return out;
    }
    template <typename T> T* FindObjectOfType(bool includeInactive = false) const {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    GameObject* Find(const std::string& name) const;

    // Frame phases, called by the Runtime.
    void StartAndUpdate();
    void LateUpdate();
    void ProcessDestroys();
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationFocus(bool focused);
    void BroadcastApplicationQuit();
    void DestroyAll();

    std::size_t ActiveComponentCount() const { return active.size(); }

private:
    friend class GameObject;
    friend class Component;
    void OnComponentEnabled(Component* c);
    void OnComponentDisabled(Component* c);
    void QueueDestroy(GameObject* object);
    void QueueDestroy(Component* component);
    // A component leaving memory: its list entries become null.
    void Unlist(Component* c);
    void CompactLists();
    // Calls every enabled component of an active object, logging what it throws.
    template <typename Call> void BroadcastToActive(Call call);

    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* activeScene = nullptr;
    Scene* dontDestroyScene = nullptr;
    int nextHandle = 1;
    std::vector<Component*> active;       // enabled components in active objects, in enable order
    std::vector<Component*> updating;     // those of them whose class overrides Update
    std::vector<Component*> lateUpdating; // ... and LateUpdate
    std::vector<Ref<Component>> toStart;  // enabled since the last Start pass
    std::vector<Ref<GameObject>> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;
    bool activeDirty = false;
};

// The current runtime's world.
World& CurrentWorld();

} // namespace Engine
