/*
 * Builds, copies, activates, moves and destroys the tree of scene objects. Each object is owned by
 * one list, its parent's children or its scene's roots, and owns its components in turn.
 * Activation state is derived by walking up the parents, so whatever changes a flag or a parent
 * compares the state before and after and runs ActivateHierarchy or DeactivateHierarchy on a
 * difference. Those passes set a component's flags before calling its hook, because hooks may call
 * back into the same methods. Destroy queues the work with the world, while DestroyNow does it at
 * once and frees the object.
 */
#include "platform/engine/scene/GameObject.h"

#include <algorithm>

#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/scene/World.h"

namespace Engine {

// The Transform goes in directly rather than through AttachComponent, so no hook runs inside the
// constructor and objectTransform is set before the object is listed anywhere.
GameObject::GameObject(std::string name) : objectName(std::move(name)) {
    auto t = std::make_unique<Transform>();
    objectTransform = t.get();
    t->owner = this;
    components.push_back(std::move(t));
}

GameObject::~GameObject() {
    MarkDestroyed();
    // Children first, then components: a component's destructor may still read its object.
    childObjects.clear();
    components.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    if (parent) {
        auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
        GameObject* raw = obj.get();
        raw->parentObject = parent;
        raw->ownerScene = parent->ownerScene;
        parent->childObjects.push_back(std::move(obj));
        // Counts the Transform as awoken, so a later ActivateHierarchy does not call Awake on it.
        raw->objectTransform->awoken = true;
        return raw;
    }
    // Without a parent the object becomes a root of the active scene; when there is none, a scene
    // named "Untitled" is created to hold it.
    auto& world = CurrentWorld();
    Scene* scene = world.ActiveScene();
    if (!scene)
        scene = &world.CreateScene("Untitled", -1);
    return Create(std::move(name), *scene);
}

GameObject* GameObject::Create(std::string name, Scene& scene) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = obj.get();
    raw->ownerScene = &scene;
    raw->objectTransform->awoken = true;
    scene.roots.push_back(std::move(obj));
    return raw;
}

namespace {
// Copies local values, which place a child correctly under its copied parent. Instantiate corrects
// the root's pose afterwards when it has no parent.
void CopyInto(const GameObject& from, GameObject* to) {
    to->SetTag(from.tag());
    to->SetLayer(from.layer());
    to->transform()->SetLocalPosition(from.transform()->localPosition());
    to->transform()->SetLocalRotation(from.transform()->localRotation());
    to->transform()->SetLocalScale(from.transform()->localScale());
}
} // namespace

// Copies one object, then its children depth first, and records every original with its copy in
// the two lists that PairMap searches later.
GameObject* GameObject::CloneHierarchy(const GameObject& original, GameObject* parent,
                                       std::vector<std::pair<const GameObject*, GameObject*>>& objects,
                                       std::vector<std::pair<const Component*, Component*>>& comps) {
    GameObject* copy = Create(original.name(), parent);
    // Must come before any component is attached: with the root copy inactive, activeInHierarchy()
    // is false for the whole new subtree and AttachComponent runs no hook.
    copy->isActiveSelf = false;
    CopyInto(original, copy);
    objects.emplace_back(&original, copy);
    // The copy got its Transform from the constructor, so the two are paired here and the loop
    // below skips it. References to a template's Transform can then be remapped too.
    comps.emplace_back(original.objectTransform, copy->objectTransform);
    for (auto& c : original.components) {
        if (c.get() == original.objectTransform || c->destroyed)
            continue;
        auto clone = c->Clone();
        if (!clone) {
            Debug::LogWarning(std::string("Instantiate: ") + std::string(c->TypeName()) +
                              " cannot be copied.");
            // No pair is recorded, so a reference to this component still maps to the template's
            // own one.
            continue;
        }
        // Attached while the copy is inactive: no hook runs yet.
        Component* attached = copy->AttachComponent(std::move(clone));
        comps.emplace_back(c.get(), attached);
    }
    for (auto& child : original.childObjects) {
        GameObject* c = CloneHierarchy(*child, copy, objects, comps);
        // Written straight to the flag, not through SetActive. The root copy is still inactive, so
        // nothing may start until Instantiate switches it on.
        c->isActiveSelf = child->isActiveSelf;
    }
    return copy;
}

namespace {
class PairMap final : public InstantiateMap {
public:
    PairMap(const std::vector<std::pair<const GameObject*, GameObject*>>& o,
            const std::vector<std::pair<const Component*, Component*>>& c)
        : objects(o), comps(c) {}
    GameObject* MapObject(GameObject* original) const override {
        // A linear search, so each mapped reference costs up to one comparison per copied object.
        for (auto& [from, to] : objects)
            if (from == original)
                return to;
        return original;
    }
    Component* MapComponent(Component* original) const override {
        for (auto& [from, to] : comps)
            if (from == original)
                return to;
        return original;
    }

private:
    // Refers to the vectors in Instantiate, which must outlive the map and not change while it is
    // in use.
    const std::vector<std::pair<const GameObject*, GameObject*>>& objects;
    const std::vector<std::pair<const Component*, Component*>>& comps;
};
} // namespace

GameObject* GameObject::Instantiate(const GameObject& original, GameObject* parent) {
    std::vector<std::pair<const GameObject*, GameObject*>> objects;
    std::vector<std::pair<const Component*, Component*>> comps;
    GameObject* copy = CloneHierarchy(original, parent, objects, comps);
    PairMap map(objects, comps);
    // Runs after the whole hierarchy is copied, so a component can refer to an object that was
    // cloned later than itself.
    for (auto& [from, to] : comps)
        if (from != to)
            to->RemapReferences(map);
    // The copied local pose was relative to the original's parent, which the copy lacks. With an
    // unrotated, unscaled parent at x = 10 and a local x of 1, the copy would land at 1; the world
    // position puts it at 11. Scale stays the local one.
    if (!parent) {
        copy->transform()->SetPosition(original.transform()->position());
        copy->transform()->SetRotation(original.transform()->rotation());
    }
    // The first hooks of the copy run here, once references and pose are in place. For an inactive
    // original this changes nothing, as the copy is already inactive.
    copy->SetActive(original.isActiveSelf);
    return copy;
}

void GameObject::Destroy(GameObject* object) {
    if (!object || object->pendingDestroy || !object->IsAlive())
        return;
    // Makes a second Destroy a no-op, and keeps ActivateHierarchy and AttachComponent from running
    // hooks on the object while it waits in the queue.
    object->pendingDestroy = true;
    CurrentWorld().QueueDestroy(object);
}

void GameObject::Destroy(Component* component) {
    if (!component || component->destroyed || !component->IsAlive())
        return;
    if (dynamic_cast<Transform*>(component)) {
        Debug::LogError("Can't destroy Transform component. Destroy the GameObject instead.");
        return;
    }
    CurrentWorld().QueueDestroy(component);
}

// Runs the hooks and frees the object before returning, so the caller's pointer is dead
// afterwards.
void GameObject::DestroyImmediate(GameObject* object) {
    if (!object || !object->IsAlive())
        return;
    object->DestroyNow();
}

void GameObject::DestroyImmediate(Component* component) {
    if (!component || !component->IsAlive() || dynamic_cast<Transform*>(component))
        return;
    GameObject* owner = component->owner;
    if (component->enabledCalled) {
        // Cleared before the hook: if OnDisable itself calls SetEnabled(false), that call finds
        // the flag down and does not run OnDisable again.
        component->enabledCalled = false;
        CurrentWorld().OnComponentDisabled(component);
        detail::RunHook(component, &Component::OnDisable);
    }
    // Comes after OnDisable because that hook can still start a routine: isEnabled and the
    // object's active state have not changed.
    component->StopAllRoutines();
    // A component whose object was never active got no Awake, so it gets no OnDestroy either.
    if (component->awoken)
        detail::RunHook(component, &Component::OnDestroy);
    component->destroyed = true;
    if (owner) {
        auto& list = owner->components;
        // Looked up only now, since the hooks above may have added or removed components. The
        // erase frees the component.
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == component; });
        if (it != list.end())
            list.erase(it);
    }
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parentObject)
        if (!o->isActiveSelf)
            return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (value == isActiveSelf)
        return;
    if (value) {
        isActiveSelf = true;
        if (activeInHierarchy())
            ActivateHierarchy();
    } else {
        // Read before the flag drops. Under an inactive ancestor the subtree was already off, so
        // only the flag changes and no hook runs.
        bool wasActive = activeInHierarchy();
        isActiveSelf = false;
        if (wasActive)
            DeactivateHierarchy();
    }
}

// Wakes this object's components in list order, then its children. A child that is inactive itself
// returns at the first check, and its subtree stays off.
void GameObject::ActivateHierarchy() {
    if (!isActiveSelf || pendingDestroy)
        return;
    // Index loop: hooks may add components.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->destroyed)
            continue;
        if (!c->awoken) {
            c->awoken = true;
            detail::RunHook(c, &Component::Awake);
        }
        if (!activeInHierarchy())
            return; // a hook deactivated us
        // Awake may already have led to OnEnable, for example by calling SetEnabled(false) and
        // then SetEnabled(true), hence the check of enabledCalled.
        if (c->isEnabled && !c->enabledCalled && !c->destroyed) {
            c->enabledCalled = true;
            CurrentWorld().OnComponentEnabled(c);
            detail::RunHook(c, &Component::OnEnable);
        }
    }
    for (std::size_t i = 0; i < childObjects.size(); ++i)
        childObjects[i]->ActivateHierarchy();
}

void GameObject::DeactivateHierarchy() {
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->enabledCalled) {
            c->enabledCalled = false;
            CurrentWorld().OnComponentDisabled(c);
            c->StopAllRoutines();
            detail::RunHook(c, &Component::OnDisable);
        }
    }
    // Children that were switched off themselves are skipped, as their components are disabled
    // already.
    for (std::size_t i = 0; i < childObjects.size(); ++i)
        if (childObjects[i]->isActiveSelf)
            childObjects[i]->DeactivateHierarchy();
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner = this;
    raw->awoken = false;
    raw->started = false;
    raw->enabledCalled = false;
    raw->destroyed = false;
    components.push_back(std::move(component));
    // On an inactive object the component is only stored; ActivateHierarchy runs Awake and
    // OnEnable later.
    if (activeInHierarchy() && !pendingDestroy) {
        raw->awoken = true;
        detail::RunHook(raw, &Component::Awake);
        if (raw->isEnabled && !raw->enabledCalled && !raw->destroyed && activeInHierarchy()) {
            raw->enabledCalled = true;
            CurrentWorld().OnComponentEnabled(raw);
            detail::RunHook(raw, &Component::OnEnable);
        }
    }
    return raw;
}

GameObject* GameObject::GetChild(std::size_t index) const {
    return index < childObjects.size() ? childObjects[index].get() : nullptr;
}

// The list that owns this object, or null when it has neither parent nor scene.
std::vector<std::unique_ptr<GameObject>>* GameObject::Siblings() const {
    if (parentObject)
        return &parentObject->childObjects;
    return ownerScene ? &ownerScene->roots : nullptr;
}

std::size_t GameObject::GetSiblingIndex() const {
    auto* siblings = Siblings();
    if (!siblings)
        return 0;
    for (std::size_t i = 0; i < siblings->size(); ++i)
        if ((*siblings)[i].get() == this)
            return i;
    return 0;
}

void GameObject::SetSiblingIndex(std::size_t index) {
    auto* siblings = Siblings();
    if (!siblings || siblings->empty())
        return;
    std::size_t from = GetSiblingIndex();
    // An index past the end means last place. In A B C D, moving B to 3 rotates the range from B
    // to D left by one and gives A C D B; moving D to 1 gives A D B C. The other siblings keep
    // their order.
    std::size_t to = std::min(index, siblings->size() - 1);
    auto first = siblings->begin();
    if (from < to)
        std::rotate(first + static_cast<std::ptrdiff_t>(from), first + static_cast<std::ptrdiff_t>(from) + 1,
                    first + static_cast<std::ptrdiff_t>(to) + 1);
    else if (to < from)
        std::rotate(first + static_cast<std::ptrdiff_t>(to), first + static_cast<std::ptrdiff_t>(from),
                    first + static_cast<std::ptrdiff_t>(from) + 1);
}

GameObject* GameObject::FindChild(const std::string& childName) const {
    for (auto& c : childObjects)
        if (c->objectName == childName)
            return c.get();
    return nullptr;
}

// Hands ownership to the caller: dropping the result frees this object. parentObject and
// ownerScene are left as they were.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    auto take = [this](std::vector<std::unique_ptr<GameObject>>& list) -> std::unique_ptr<GameObject> {
        auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
        if (it == list.end())
            return nullptr;
        auto owned = std::move(*it);
        list.erase(it);
        return owned;
    };
    if (parentObject)
        return take(parentObject->childObjects);
    if (ownerScene)
        return take(ownerScene->roots);
    return nullptr;
}

void GameObject::SetSceneRecursive(Scene* scene) {
    ownerScene = scene;
    for (auto& c : childObjects)
        c->SetSceneRecursive(scene);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parentObject)
        return;
    // Starts at newParent itself, so parenting an object to itself is refused too. A cycle would
    // make the walk in activeInHierarchy() endless.
    for (GameObject* p = newParent; p; p = p->parentObject)
        if (p == this) {
            Debug::LogError("SetParent: an object cannot become a child of its own descendant.");
            return;
        }
    // Pose and active state depend on the parent chain, so they are read before it changes.
    Vector3 pos = objectTransform->position();
    Quaternion rot = objectTransform->rotation();
    bool wasActive = activeInHierarchy();
    auto owned = DetachFromOwner();
    if (!owned)
        return;
    if (newParent) {
        parentObject = newParent;
        // Every object holds its own scene pointer, so the whole subtree is updated.
        SetSceneRecursive(newParent->ownerScene);
        newParent->childObjects.push_back(std::move(owned));
    } else {
        parentObject = nullptr;
        if (ownerScene)
            ownerScene->roots.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        objectTransform->SetPosition(pos);
        objectTransform->SetRotation(rot);
    }
    // Hooks run only when the move changes the effective state; going from one active parent to
    // another runs none.
    bool nowActive = activeInHierarchy();
    if (wasActive && !nowActive) {
        DeactivateHierarchy();
    } else if (!wasActive && nowActive) {
        ActivateHierarchy();
    }
}

// For a parent with one child, both active, the order is parent OnDisable, child OnDisable, child
// OnDestroy, parent OnDestroy.
void GameObject::DestroyNow() {
    if (!IsAlive())
        return;
    // Set first, so a component that a hook adds from here on is not awoken.
    pendingDestroy = true;
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->enabledCalled) {
            c->enabledCalled = false;
            CurrentWorld().OnComponentDisabled(c);
            c->StopAllRoutines();
            detail::RunHook(c, &Component::OnDisable);
        }
    }
    // Each child detaches and frees itself.
    while (!childObjects.empty()) {
        GameObject* child = childObjects.back().get();
        // DestroyNow returns at once on a dead child and would leave it in the list, so it is
        // popped here or the loop would not end.
        if (!child->IsAlive()) {
            childObjects.pop_back();
            continue;
        }
        child->DestroyNow();
    }
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        // Ends routines that OnDisable started after the first stop.
        c->StopAllRoutines();
        if (c->awoken && !c->destroyed)
            detail::RunHook(c, &Component::OnDestroy);
        c->destroyed = true;
    }
    MarkDestroyed();
    // Keep this last: the object is freed when owned goes out of scope, so no member may be used
    // after it.
    auto owned = DetachFromOwner();
    // owned (if any) frees this object now; a child of an object being destroyed
    // is already detached here, its parent's destruction frees nothing twice.
}

} // namespace Engine
