#include "platform/engine/runtime/Runtime.h"

#include <chrono>

#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/World.h"

namespace Engine {
namespace {
Runtime* s_current = nullptr;
constexpr double kTimeEpsilon = 1e-9;
} // namespace

double SteadyClock::Now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// ---- ThreadPool ----

std::shared_ptr<ThreadPool> ThreadPool::Create(int threads) {
    std::shared_ptr<ThreadPool> pool(new ThreadPool());
    if (threads < 1)
        threads = 1;
    for (int i = 0; i < threads; ++i)
        pool->workers.emplace_back([raw = pool.get(), weak = pool->weak_from_this()] {
            Executor::SetCurrent(weak.lock());
            raw->WorkerLoop();
            Executor::SetCurrent(nullptr);
        });
    return pool;
}

ThreadPool::~ThreadPool() {
    Stop();
}

bool ThreadPool::Post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex);
        if (stopping)
            return false;
        queue.push_back(std::move(work));
    }
    cv.notify_one();
    return true;
}

void ThreadPool::WorkerLoop() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex);
            cv.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty())
                return; // stopping and nothing left
            work = std::move(queue.front());
            queue.pop_front();
            ++busy;
        }
        try {
            work();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
        work = nullptr; // its captures go before the pool counts the work as done
        {
            std::lock_guard lock(mutex);
            --busy;
        }
        idle.notify_all();
    }
}

void ThreadPool::Drain() {
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return queue.empty() && busy == 0; });
}

void ThreadPool::Stop() {
    {
        std::lock_guard lock(mutex);
        if (stopping && workers.empty())
            return;
        stopping = true;
    }
    cv.notify_all();
    for (auto& w : workers)
        if (w.joinable())
            w.join();
    workers.clear();
}

// ---- Runtime ----

Runtime::Runtime(RuntimeOptions opts) : options(opts), targetFrameRate(opts.targetFrameRate) {
    if (options.manualClock) {
        auto manual = std::make_unique<ManualClock>();
        manualClock = manual.get();
        clock = std::move(manual);
    } else {
        clock = std::make_unique<SteadyClock>();
    }
    runner = std::make_shared<TaskRunner>();
    s_current = this;
    detail::SetMainThreadRunner(runner);
    Executor::SetCurrent(runner);
    pool = ThreadPool::Create(options.poolThreads);
    audio = std::make_unique<AudioEngine>(options.audioSampleRate);
    if (!options.manualClock)
        audio->StartNullOutput(*clock);
    world = std::make_unique<World>();
    applicationQuit = Application::Quitting.Subscribe([this] { DoQuit(); });
    Application::SetPlaying(true);
}

Runtime::~Runtime() {
    applicationQuit.Disconnect();
    Application::SetPlaying(false);
    Shutdown();
    if (MainThreadRunner() == runner)
        detail::SetMainThreadRunner(nullptr);
    if (s_current == this)
        s_current = nullptr;
    if (Executor::IsCurrent(runner.get()))
        Executor::SetCurrent(nullptr);
}

Runtime* Runtime::Current() {
    return s_current;
}

std::size_t Runtime::PendingPosts() const {
    return runner->PendingCount();
}

std::size_t Runtime::PendingWaits() const {
    return frameWaits.size() + endOfFrameWaits.size();
}

bool Runtime::WaitForPosts(double seconds) {
    if (runner->PendingCount() > 0)
        return true;
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(std::max(0.0, seconds)));
    runner->WaitForWork(deadline);
    return runner->PendingCount() > 0;
}

bool Runtime::AddWait(detail::WaitEntry entry) {
    if (IsMainThread())
        return RegisterWait(entry, false);
    // Off the main thread (a wait awaited on the pool): the frame state belongs
    // to the main thread, so the wait is registered there. The wall deadline
    // counts from now, on this thread; the clocks are safe from any thread.
    if (entry.kind == detail::WaitKind::WallDeadline)
        entry.target = clock->Now() + entry.target / 1000.0;
    bool* cancelledFlag = entry.cancelledFlag;
    bool posted = runner->Post([this, entry]() mutable {
        if (RegisterWait(entry, true))
            return;
        // Shutting down: hand the cancellation back to where it was awaited.
        auto back = entry.resumeOn;
        detail::ResumeOn(back, entry.handle);
    });
    if (!posted && cancelledFlag)
        *cancelledFlag = true;
    return posted;
}

bool Runtime::RegisterWait(detail::WaitEntry& entry, bool targetResolved) {
    if (shuttingDown) {
        if (entry.cancelledFlag)
            *entry.cancelledFlag = true;
        return false;
    }
    if (entry.kind == detail::WaitKind::Seconds)
        entry.target = time + entry.target;
    if (entry.kind == detail::WaitKind::WallDeadline && !targetResolved)
        entry.target = clock->Now() + entry.target / 1000.0;
    entry.frameAdded = frameCount;
    if (sortingWaits)
        addedWhileSorting.push_back(std::move(entry)); // a wait-until predicate awaited something
    else if (entry.kind == detail::WaitKind::EndOfFrame)
        endOfFrameWaits.push_back(std::move(entry));
    else
        frameWaits.push_back(std::move(entry));
    return true;
}

void Runtime::RunMainQueue() {
    runner->RunPending();
}

bool Runtime::IsDue(detail::WaitEntry& e, bool endOfFrame, double now) {
    if (shuttingDown || (e.token && e.token->IsCancelled())) {
        if (e.cancelledFlag)
            *e.cancelledFlag = true;
        return true;
    }
    if (endOfFrame)
        return e.kind == detail::WaitKind::EndOfFrame;
    switch (e.kind) {
    case detail::WaitKind::NextFrame:
        return e.frameAdded < frameCount;
    case detail::WaitKind::Seconds:
        return e.frameAdded < frameCount && time + kTimeEpsilon >= e.target;
    case detail::WaitKind::Until:
        if (e.frameAdded >= frameCount)
            return false;
        try {
            return e.predicate();
        } catch (...) {
            Debug::LogException(std::current_exception());
            return true;
        }
    case detail::WaitKind::WallDeadline:
        return now + kTimeEpsilon >= e.target;
    case detail::WaitKind::EndOfFrame:
        return false;
    }
    return false;
}

void Runtime::ResumeDueWaits(bool endOfFrame) {
    // Sorted in place into the kept and the due ones, in registration order;
    // the vectors keep their storage between frames.
    auto& list = endOfFrame ? endOfFrameWaits : frameWaits;
    if (list.empty())
        return;
    const double now = clock->Now();
    const std::size_t count = list.size();
    std::size_t kept = 0;
    sortingWaits = true;
    for (std::size_t i = 0; i < count; ++i) {
        if (IsDue(list[i], endOfFrame, now)) {
            dueWaits.push_back(std::move(list[i]));
        } else {
            if (kept != i)
                list[kept] = std::move(list[i]);
            ++kept;
        }
    }
    sortingWaits = false;
    list.resize(kept);
    for (auto& e : addedWhileSorting)
        (e.kind == detail::WaitKind::EndOfFrame ? endOfFrameWaits : frameWaits).push_back(std::move(e));
    addedWhileSorting.clear();
    for (auto& e : dueWaits) {
        if (e.kind == detail::WaitKind::WallDeadline && e.resumeOn && !Executor::IsCurrent(e.resumeOn.get()))
            e.resumeOn->Post([h = e.handle] { h.resume(); });
        else
            e.handle.resume();
    }
    dueWaits.clear();
}

void Runtime::Step(double dt) {
    if (dt < 0)
        dt = 0;
    if (manualClock)
        manualClock->Advance(dt);
    ++frameCount;
    unscaledDeltaTime = dt;
    deltaTime = dt * timeScale;
    unscaledTime += dt;
    time += deltaTime;

    RunMainQueue();
    ServicesUpdate.Invoke();
    world->StartAndUpdate();
    ResumeDueWaits(false);
    world->LateUpdate();
    ResumeDueWaits(true);
    world->ProcessDestroys();
}

double NextFrameDue(double lastDue, double now, double period) {
    const double due = lastDue + period;
    // More than a whole period behind (a long frame, a stop in a debugger):
    // start again from now instead of running the missed frames back to back.
    return now - due >= period ? now : due;
}

std::int64_t Runtime::Run(std::int64_t maxFrames, double maxSeconds) {
    using namespace std::chrono;
    const double period = targetFrameRate > 0 ? 1.0 / targetFrameRate : 0;
    const double start = clock->Now();
    double last = start;
    double due = start;
    std::int64_t frames = 0;
    while (!quitRequested) {
        if (maxFrames >= 0 && frames >= maxFrames)
            break;
        if (manualClock) {
            if (maxSeconds >= 0 && clock->Now() - start + kTimeEpsilon >= maxSeconds)
                break;
            Step(period);
            ++frames;
            continue;
        }
        double now = clock->Now();
        if (maxSeconds >= 0 && now - start >= maxSeconds)
            break;
        Step(frames == 0 ? period : now - last);
        last = now;
        ++frames;
        if (quitRequested || (maxFrames >= 0 && frames >= maxFrames))
            break;
        // Each frame is due one period after the last one was due, so the
        // wake-up's own lateness never adds up. Between frames the loop waits
        // on its queue: work handed over meanwhile runs at once, and neither
        // it nor a wake-up starts the next frame before it is due.
        due = NextFrameDue(due, clock->Now(), period);
        const auto deadline =
            steady_clock::time_point(duration_cast<steady_clock::duration>(duration<double>(due)));
        while (!quitRequested && runner->WaitForWork(deadline))
            runner->RunPending();
    }
    return frames;
}

void Runtime::Quit() {
    if (!Application::IsQuitRequested())
        Application::Quit(); // raises Quitting, which lands in DoQuit
    DoQuit();
}

void Runtime::DoQuit() {
    if (quitRequested.exchange(true))
        return;
    ApplicationQuitting.Invoke();
    world->BroadcastApplicationQuit();
}

void Runtime::SetApplicationPaused(bool paused) {
    world->BroadcastApplicationPause(paused);
}

void Runtime::SetApplicationFocused(bool focused) {
    applicationFocused = focused;
    world->BroadcastApplicationFocus(focused);
}

void Runtime::CancelAllWaits() {
    ResumeDueWaits(false);
    ResumeDueWaits(true);
}

void Runtime::Quiesce() {
    // Unwind every suspended wait, let pool work finish and hand its results
    // back, until nothing is left.
    for (int round = 0; round < 100; ++round) {
        CancelAllWaits();
        pool->Drain();
        RunMainQueue();
        if (PendingWaits() == 0 && PendingPosts() == 0) {
            pool->Drain();
            if (PendingPosts() == 0)
                break;
        }
    }
}

void Runtime::Shutdown() {
    // Waits are cancelled while the world still stands: a coroutine unwinding
    // from its wait may still read the objects it was given.
    shuttingDown = true;
    audio->StopOutput();
    Quiesce();
    world->DestroyAll();
    Quiesce();
    pool->Stop();
    RunMainQueue();
    // From here a post from another thread is dropped: no coroutine frame or
    // queued work outlives the runtime's memory.
    runner->Close();
    world.reset();
}

// ---- Time ----

double Time::time() {
    return s_current ? s_current->Time() : 0;
}
double Time::unscaledTime() {
    return s_current ? s_current->UnscaledTime() : 0;
}
double Time::deltaTime() {
    return s_current ? s_current->DeltaTime() : 0;
}
double Time::unscaledDeltaTime() {
    return s_current ? s_current->UnscaledDeltaTime() : 0;
}
std::int64_t Time::frameCount() {
    return s_current ? s_current->FrameCount() : 0;
}
double Time::realtimeSinceStartup() {
    return s_current ? s_current->Clock().Now() : 0;
}

} // namespace Engine
