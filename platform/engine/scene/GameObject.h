#pragma once
// A node of a scene: a name, an active flag, a layer, children, and components.
// The scene owns its root objects; an object owns its children and components.
// Destroy() is deferred to the end of the frame; DestroyImmediate() is not.
// Threads: main thread only (scene objects never leave it; other threads post back).
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {

class Scene;
class Transform;
class World;

class GameObject : public Object {
public:
    // Creates an object in the world's active scene, or under parent.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    static GameObject* Create(std::string name, Scene& scene);
    // Deep copy of a template object with its components and children, under parent
    // (or in the active scene); the copy is active when the template is.
    // Fields that point into the template's own hierarchy are re-pointed at the
    // copies through Component::RemapReferences.
    static GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);
    static void DestroyImmediate(GameObject* object);
    static void DestroyImmediate(Component* component);

    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return objectName; }
    void SetName(std::string value) { objectName = std::move(value); }
    const std::string& tag() const { return objectTag; }
    void SetTag(std::string value) { objectTag = std::move(value); }
    int layer() const { return objectLayer; }
    void SetLayer(int value) { objectLayer = value; }

    bool activeSelf() const { return isActiveSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    Transform* transform() const { return objectTransform; }
    GameObject* parent() const { return parentObject; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return childObjects; }
    std::size_t childCount() const { return childObjects.size(); }
    GameObject* GetChild(std::size_t index) const;
    GameObject* FindChild(const std::string& childName) const;
    // Position among its parent's children (or its scene's roots); layouts lay children out in this order.
    std::size_t GetSiblingIndex() const;
    // Moves it to that position among its siblings; an index past the end moves it last.
    void SetSiblingIndex(std::size_t index);
    // Moves this object under a new parent (null: to the root of its scene).
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    Scene* scene() const { return ownerScene; }
    bool IsDestroyed() const { return pendingDestroy || !IsAlive(); }

    template <typename T, typename... Args> T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> component);

    template <typename T> T* GetComponent() const {
        for (auto& c : components)
            if (!c->destroyed)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (!c->destroyed)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    out.push_back(t);
        return out;
    }
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy())
            return nullptr;
        if (auto* t = GetComponent<T>())
            return t;
        for (auto& child : childObjects)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* o = this; o; o = o->parentObject) {
            if (!includeInactive && !o->activeInHierarchy())
                continue;
            if (auto* t = o->GetComponent<T>())
                return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& AllComponents() const { return components; }

private:
    friend class Component;
    friend class World;
    friend class Scene;
    explicit GameObject(std::string name);

    template <typename T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy())
            return;
        for (auto* t : GetComponents<T>())
            out.push_back(t);
        for (auto& child : childObjects)
            child->CollectInChildren<T>(out, includeInactive);
    }
    void SetSceneRecursive(Scene* scene);
    // The list that owns this object: its parent's children or its scene's roots.
    std::vector<std::unique_ptr<GameObject>>* Siblings() const;
    static GameObject* CloneHierarchy(const GameObject& original, GameObject* parent,
                                      std::vector<std::pair<const GameObject*, GameObject*>>& objects,
                                      std::vector<std::pair<const Component*, Component*>>& comps);
    void ActivateHierarchy();   // Awake and OnEnable where now active
    void DeactivateHierarchy(); // OnDisable where no longer active
    std::unique_ptr<GameObject> DetachFromOwner();
    void DestroyNow();

    std::string objectName;
    std::string objectTag = "Untagged";
    int objectLayer = 0;
    bool isActiveSelf = true;
    bool pendingDestroy = false;
    GameObject* parentObject = nullptr;
    Scene* ownerScene = nullptr;
    Transform* objectTransform = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    std::vector<std::unique_ptr<GameObject>> childObjects;
};

template <typename T> T* Component::GetComponent() const {
    return owner ? owner->GetComponent<T>() : nullptr;
}
template <typename T> std::vector<T*> Component::GetComponents() const {
    return owner ? owner->GetComponents<T>() : std::vector<T*>{};
}
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner ? owner->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <typename T> T* Component::GetComponentInParent(bool includeInactive) const {
    return owner ? owner->GetComponentInParent<T>(includeInactive) : nullptr;
}

} // namespace Engine
