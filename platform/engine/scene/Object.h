#pragma once
// Identity shared by game objects and components, and Ref<T>: a weak, checked
// handle that reads as null once the object is destroyed, never dangles.
// Threads: objects and their Refs belong to the main thread (debug builds
// check Ref use); the scene that holds an object owns it. Another thread
// holds an Engine::WeakPtr (WeakPtr.h) and posts back instead.
#include <memory>
#include <string>

#include "platform/engine/tasks/Cancellation.h"
#include "platform/engine/tasks/MainThread.h"

namespace Engine {

struct ObjectLife {
    bool alive = true;
};

class Object {
public:
    Object() : life(std::make_shared<ObjectLife>()) {}
    // A copy is a new object: it never shares the original's identity.
    Object(const Object&) : life(std::make_shared<ObjectLife>()) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { life->alive = false; }

    bool IsAlive() const { return life->alive; }
    const std::shared_ptr<ObjectLife>& Life() const { return life; }

protected:
    void MarkDestroyed() { life->alive = false; }

private:
    std::shared_ptr<ObjectLife> life;
};

template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr(object) {
        if (object)
            life = object->Life();
    }
    template <typename U> Ref(const Ref<U>& other) : ptr(other.Get()) {
        if (ptr)
            life = ptr->Life();
    }

    T* Get() const {
        ENGINE_CHECK_MAIN_THREAD("Ref");
        auto l = life.lock();
        return (l && l->alive) ? ptr : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    void Reset() {
        ptr = nullptr;
        life.reset();
    }

private:
    T* ptr = nullptr;
    std::weak_ptr<ObjectLife> life;
};

// The binding of a task to a scene object or component (Task.h): the task ends
// at its first resume after the object was destroyed (or at once when it is
// gone already). Main thread, and so is the task's resumption.
template <typename T> OwnerBinding BindToOwner(const Ref<T>& owner) {
    T* object = owner.Get();
    return OwnerBinding(object ? std::shared_ptr<const void>(object->Life()) : nullptr, [](const void* life) {
        return !life || !static_cast<const ObjectLife*>(life)->alive;
    });
}

} // namespace Engine
