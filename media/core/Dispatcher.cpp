/*
 * Runs actions on the main thread, whichever thread hands them over. Post calls the action
 * directly when already there; otherwise it appends it to a locked, process-wide queue, which
 * RunQueued empties from Update or from a job posted to the engine's main-thread runner. PostTask
 * and PostAfterDelay wrap their action and go through Post, so they follow the same order.
 */
#include "media/core/Dispatcher.h"

#include <deque>
#include <mutex>

#include <fmt/format.h>

#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/World.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/engine/tasks/Routine.h"
#include "platform/engine/tasks/TaskRunner.h"

namespace Nuvok::VirtualTour {
namespace {

struct SharedQueue {
    std::mutex mutex;
    std::deque<Dispatcher::Action> actions;
};

SharedQueue& Queue() {
    // Never destroyed: threads may still hand over work while statics go away.
    static auto* queue = new SharedQueue();
    return *queue;
}

} // namespace

void Dispatcher::Initialize() {
    (void)Instance();
}

void Dispatcher::Post(Action action) {
    // Read without the lock and before this action is added: with 11 already waiting, the twelfth
    // hand-over logs the warning.
    const std::size_t waiting = pending.load();
    if (waiting >= WarningThreshold)
        Engine::Debug::LogWarning(fmt::format("[Dispatcher] Too many enqueued actions: {0}", waiting));
    // On the main thread the action overtakes whatever is still queued, and what it throws reaches
    // the caller instead of RunQueued's log.
    if (IsMainThread()) {
        if (action)
            action();
        return;
    }
    bool first = false;
    {
        auto& queue = Queue();
        std::lock_guard lock(queue.mutex);
        // Only the hand-over that finds the queue empty posts a run: of three in a row, the first
        // does and the other two go along with it. RunQueued empties the queue, so the next one
        // posts again. Without a runner the actions wait for Update.
        first = queue.actions.empty();
        queue.actions.push_back(std::move(action));
        pending = queue.actions.size();
    }
    // One run of the queue per batch handed over: between frames the engine's
    // loop runs it at once, without starting a frame early; inside a frame it
    // runs with the next frame's main-thread work, or in the Update before.
    if (first)
        if (auto runner = Engine::MainThreadRunner())
            runner->Post([] {
                if (auto* dispatcher = static_cast<Dispatcher*>(WeakInstance().Get());
                    IsRegistered(dispatcher))
                    dispatcher->RunQueued();
            });
}

Engine::Task<bool> Dispatcher::PostTask(Action action) {
    Engine::TaskCompletionSource<bool> completion;
    Post([completion, action = std::move(action)]() mutable {
        // Catching here sends the exception to whoever awaits the task; otherwise RunQueued would
        // log it and the task would get no result. Called on the main thread, this has finished
        // before the task is returned.
        try {
            if (action)
                action();
            completion.SetResult(true);
        } catch (...) {
            completion.SetException(std::current_exception());
        }
    });
    return completion.GetTask();
}

void Dispatcher::PostAfterDelay(double seconds, Action action) {
    // The delay counts from when this wrapper runs on the main thread, not from the call.
    Post([seconds, action = std::move(action)]() mutable {
        if (auto* dispatcher = Instance())
            LaunchRoutine(dispatcher->ExecuteDelayed(seconds, std::move(action)));
    });
}

Engine::Routine Dispatcher::ExecuteDelayed(double seconds, Action action) {
    co_await Engine::WaitForSeconds(static_cast<float>(seconds));
    ToMainThread(std::move(action));
}

void Dispatcher::LaunchRoutine(Engine::Routine routine) {
    if (auto* dispatcher = Instance())
        dispatcher->StartRoutine(std::move(routine));
}

void Dispatcher::Awake() {
    AutoSingletonComponent<Dispatcher>::Awake();
    Engine::CurrentWorld().DontDestroyOnLoad(gameObject());
}

void Dispatcher::Update() {
    RunQueued();
}

void Dispatcher::RunQueued() {
    std::deque<Action> batch;
    {
        auto& queue = Queue();
        std::lock_guard lock(queue.mutex);
        // The batch is taken under the lock but run outside it, so a long action does not block
        // threads handing over work. What they add meanwhile lands in the emptied queue and waits
        // for the next run.
        batch.swap(queue.actions);
        pending = 0;
    }
    for (auto& action : batch) {
        if (!action)
            continue;
        try {
            action();
        } catch (...) {
            Engine::Debug::LogException(std::current_exception());
        }
    }
}

void Dispatcher::OnDestroy() {
    // Only the registered dispatcher may drop the queue; another instance being destroyed must
    // leave the waiting work alone. The test comes before the base class's OnDestroy.
    if (IsRegistered(this)) {
        // The queue goes with the dispatcher that owned it.
        std::deque<Action> dropped;
        {
            auto& queue = Queue();
            std::lock_guard lock(queue.mutex);
            dropped.swap(queue.actions);
            pending = 0;
        }
    }
    AutoSingletonComponent<Dispatcher>::OnDestroy();
}

} // namespace Nuvok::VirtualTour
