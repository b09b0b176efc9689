#pragma once
// Engine::WeakPtr<T>: the one handle to a main-thread object that another
// thread may hold. Its owner declares a WeakPtrFactory<T> as its last member,
// so the handles read as gone before any other member is destroyed; the
// liveness flag is atomic, so a handle may be copied, kept and dropped on any
// thread. Other threads never dereference it: they post back to the main
// thread through PostTo, which runs the work there only if the object is
// still alive then. On the main thread Get() answers the object or null.
//
// Ref<T> (Object.h) stays the handle of main-thread code to scene objects;
// WeakPtr is for services and other owners whose work comes back from threads.
// BindToOwner(weak) binds a task to the handle's owner (Task.h).
#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/engine/tasks/Cancellation.h"
#include "platform/engine/tasks/TaskRunner.h"

namespace Engine {

namespace detail {
struct WeakFlag {
    std::atomic<bool> alive{true};
};
} // namespace detail

template <typename T> class WeakPtrFactory;

template <typename T> class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(std::nullptr_t) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> WeakPtr(const WeakPtr<U>& other)
        : flag(other.flag), ptr(other.ptr) {}

    // The owner's thread: the object, or null once its destruction began.
    T* Get() const { return MaybeAlive() ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const WeakPtr& other) const { return Get() == other.Get(); }

    // Any thread: false once the owner is gone. True is only a hint off the
    // owner's thread (the owner may go right after); act through PostTo.
    bool MaybeAlive() const { return flag && flag->alive.load(std::memory_order_acquire); }
    void Reset() {
        flag.reset();
        ptr = nullptr;
    }

    // Any thread: runs fn(T&) on runner's thread if the object still exists
    // when it runs there. False when the runner was closed (nothing will run).
    template <typename F> bool PostTo(const TaskRunnerPtr& runner, F fn) const {
        if (!runner)
            return false;
        return runner->Post([weak = *this, fn = std::move(fn)]() mutable {
            if (T* object = weak.Get())
                fn(*object);
        });
    }

private:
    template <typename U> friend class WeakPtr;
    template <typename U> friend OwnerBinding BindToOwner(const WeakPtr<U>& owner);
    friend class WeakPtrFactory<T>;
    WeakPtr(std::shared_ptr<const detail::WeakFlag> flag, T* ptr) : flag(std::move(flag)), ptr(ptr) {}

    std::shared_ptr<const detail::WeakFlag> flag;
    T* ptr = nullptr;
};

// The binding of a task to the handle's owner: the task ends at its first
// resume after the owner's destruction began (or at once without an owner).
// Any thread.
template <typename T> OwnerBinding BindToOwner(const WeakPtr<T>& owner) {
    return OwnerBinding(owner.flag, [](const void* flag) {
        return !flag || !static_cast<const detail::WeakFlag*>(flag)->alive.load(std::memory_order_acquire);
    });
}

// Declare as the owner's last member: WeakPtrFactory<Foo> weakFactory{this};
// Hands out handles on the owner's thread.
template <typename T> class WeakPtrFactory {
public:
    explicit WeakPtrFactory(T* owner) : owner(owner) {}
    ~WeakPtrFactory() { flag->alive.store(false, std::memory_order_release); }
    WeakPtrFactory(const WeakPtrFactory&) = delete;
    WeakPtrFactory& operator=(const WeakPtrFactory&) = delete;

    WeakPtr<T> GetWeakPtr() const { return WeakPtr<T>(flag, owner); }
    // Every handle given out so far reads as gone; later ones work.
    void InvalidateWeakPtrs() {
        flag->alive.store(false, std::memory_order_release);
        flag = std::make_shared<detail::WeakFlag>();
    }
    bool HasWeakPtrs() const { return flag.use_count() > 1; }

private:
    T* owner;
    std::shared_ptr<detail::WeakFlag> flag = std::make_shared<detail::WeakFlag>();
};

} // namespace Engine
