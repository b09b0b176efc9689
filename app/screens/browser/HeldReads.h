#pragma once
// Reads sent together whose log lines are written as if they had been sent one
// after another. A read started with StartHeld runs its main-thread work (the
// continuations its replies resume) under a hold of its own; TakeInOrder
// writes the held lines when the caller takes the result, so reads taken in
// the order of a serial load write their lines where that load would have,
// whichever answers first (as the repository's pool work hands its lines back
// with its result). Main thread only; a read left untaken writes nothing and
// is ended with Settle.
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/base/Debug.h"
#include "platform/engine/tasks/Task.h"

namespace Nuvok::VirtualTour {

// Runs the work posted for one read on the target (the main thread) with the
// log lines it writes held back. Any thread may post; the target closing drops
// the work.
class HeldLinesExecutor final : public Engine::Executor,
                                public std::enable_shared_from_this<HeldLinesExecutor> {
public:
    explicit HeldLinesExecutor(Engine::ExecutorPtr target) : target(std::move(target)) {}

    bool Post(std::function<void()> work) override {
        return target->Post([self = shared_from_this(), work = std::move(work)] { self->Run(work); });
    }

    // Current meanwhile, so that whatever the work resumes in its turn stays under the hold.
    void Run(const std::function<void()>& work) {
        const CurrentExecutor current(shared_from_this());
        Engine::HeldLogLines held;
        work();
        Append(held.Take());
    }

    void Append(std::vector<Engine::LogLine> more) {
        lines.insert(lines.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    std::vector<Engine::LogLine> Take() { return std::exchange(lines, {}); }

    // Makes an executor the calling thread's current one for a scope.
    class CurrentExecutor {
    public:
        explicit CurrentExecutor(const Engine::ExecutorPtr& executor)
            : previous(Engine::Executor::Current()) {
            Engine::Executor::SetCurrent(executor);
        }
        ~CurrentExecutor() { Engine::Executor::SetCurrent(previous); }
        CurrentExecutor(const CurrentExecutor&) = delete;
        CurrentExecutor& operator=(const CurrentExecutor&) = delete;

    private:
        Engine::ExecutorPtr previous;
    };

private:
    Engine::ExecutorPtr target;
    std::vector<Engine::LogLine> lines;
};

// A read under way with its held lines (no hold without a current executor:
// then nothing moves between threads and lines are written where they fall).
template <typename TaskT> struct HeldRead {
    std::shared_ptr<HeldLinesExecutor> hold;
    TaskT task;
};

// Starts a read, its lines held from the start, the sending included.
template <typename Start> HeldRead<std::invoke_result_t<Start>> StartHeld(Start start) {
    auto target = Engine::Executor::Current();
    if (!target)
        return {nullptr, start()};
    auto hold = std::make_shared<HeldLinesExecutor>(target);
    std::optional<std::invoke_result_t<Start>> task;
    {
        const HeldLinesExecutor::CurrentExecutor current(hold);
        Engine::HeldLogLines held;
        task.emplace(start());
        hold->Append(held.Take());
    }
    return {std::move(hold), std::move(*task)};
}

// The read's result, its lines written first, a failure's too.
template <typename T> Engine::Task<T> TakeInOrder(HeldRead<Engine::Task<T>> read) {
    std::optional<T> value;
    std::exception_ptr failure;
    try {
        value.emplace(co_await std::move(read.task));
    } catch (...) {
        failure = std::current_exception();
    }
    if (read.hold)
        Engine::Debug::WriteAll(read.hold->Take());
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(*value);
}

// Waits for a read nobody takes, its result, failure and lines dropped.
template <typename TaskT> Engine::Task<void> Settle(HeldRead<TaskT>& read) {
    if (!read.task.IsValid() || read.task.IsCompleted())
        co_return;
    try {
        co_await std::move(read.task);
    } catch (...) {
        // Not taken: nobody is told.
    }
}

template <typename TaskT> Engine::Task<void> Settle(std::optional<HeldRead<TaskT>>& read) {
    if (!read)
        return Engine::CompletedTask();
    return Settle(*read);
}

} // namespace Nuvok::VirtualTour
