#pragma once
// The process-wide main-thread queue. Library threads (VLC events) and pool
// work hand actions to it; the Dispatcher component runs them, in the order
// they were handed over, in its per-frame Update on the main thread. It exists
// from start-up on (Initialize, or the first use of Instance) and survives
// every scene load.
//
// Other threads reach the dispatcher only through its static entries, Post,
// PostTask and PostAfterDelay (what ToMainThread, TaskToMainThread and
// ToMainThreadAfterDelay do), never through Instance: the queue itself is
// process-wide, not part of the component, so a thread handing over work
// while the component is being torn down never touches freed memory; pending
// work is dropped with the registered dispatcher, as it would go with its
// queue.
//
// An action that throws is logged and the rest of its batch still runs. What
// is handed over while the engine's loop waits between frames runs at once,
// not after the loop slept out its period, and starts no frame early.
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>
#include <type_traits>

#include "app/core/AutoSingletonComponent.h"
#include "media/core/IDispatcher.h"
#include "platform/engine/tasks/MainThread.h"
#include "platform/engine/tasks/Routine.h"
#include "platform/engine/tasks/Task.h"
#include "platform/engine/tasks/TaskCompletionSource.h"

namespace Nuvok::VirtualTour {

class Dispatcher final : public AutoSingletonComponent<Dispatcher>, public IDispatcher {
public:
    using Action = std::function<void()>;

    // From this many waiting actions on, each hand-over logs a warning.
    static constexpr std::size_t WarningThreshold = 11;

    std::string_view TypeName() const override { return "Dispatcher"; }

    // Creates the dispatcher when it does not exist yet (main thread).
    static void Initialize();

    // The calling thread is the engine's main thread.
    bool inMainThread() const { return IsMainThread(); }

    void ToMainThread(Action action) override { Post(std::move(action)); }
    Engine::Task<bool> TaskToMainThread(Action action) override { return PostTask(std::move(action)); }
    // The form for a function with a result: the task completes with it.
    template <typename F>
    requires(!std::is_void_v<std::invoke_result_t<F&>>)
        Engine::Task<std::invoke_result_t<F&>> TaskToMainThread(F function) {
        return PostTask(std::move(function));
    }

    // Hands over a wrapper that, on the main thread, starts a routine waiting
    // seconds of game time and then runs action.
    void ToMainThreadAfterDelay(double seconds, Action action) { PostAfterDelay(seconds, std::move(action)); }
    Engine::Routine ExecuteDelayed(double seconds, Action action);
    // Starts a routine on the dispatcher instance (main thread).
    static void LaunchRoutine(Engine::Routine routine);

    // The entries for any thread at any time, with or without an instance.
    static void Post(Action action);
    static Engine::Task<bool> PostTask(Action action);
    template <typename F>
    requires(!std::is_void_v<std::invoke_result_t<F&>>) static Engine::Task<
        std::invoke_result_t<F&>> PostTask(F function) {
        using R = std::invoke_result_t<F&>;
        Engine::TaskCompletionSource<R> completion;
        Post([completion, function = std::move(function)]() mutable {
            try {
                completion.SetResult(function());
            } catch (...) {
                completion.SetException(std::current_exception());
            }
        });
        return completion.GetTask();
    }
    static void PostAfterDelay(double seconds, Action action);
    // Actions waiting for the next frame; safe from any thread.
    static std::size_t PendingCount() { return pending.load(); }
    static bool IsMainThread() { return Engine::IsMainThread(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Main thread: runs what was handed over, in order.
    void RunQueued();
    static inline std::atomic<std::size_t> pending{0};
};

} // namespace Nuvok::VirtualTour
