#include "platform/engine/Runtime.h"

#include <chrono>

#include "platform/engine/Application.h"
#include "platform/engine/World.h"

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

ThreadPool::ThreadPool(int threads) {
    if (threads < 1)
        threads = 1;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() { Stop(); }

void ThreadPool::Post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(work));
    }
    cv.notify_one();
}

void ThreadPool::WorkerLoop() {
    Executor::SetCurrent(this);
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

Runtime::Runtime(RuntimeOptions opts) : targetFrameRate(opts.targetFrameRate), options(opts) {
    if (options.manualClock) {
        auto manual = std::make_unique<ManualClock>();
        manualClock = manual.get();
        clock = std::move(manual);
    } else {
        clock = std::make_unique<SteadyClock>();
    }
    mainThread = std::this_thread::get_id();
    s_current = this;
    Executor::SetCurrent(this);
    pool = std::make_unique<ThreadPool>(options.poolThreads);
    world = std::make_unique<World>();
    applicationQuit = Application::Quitting.Subscribe([this] { DoQuit(); });
    Application::SetPlaying(true);
}

Runtime::~Runtime() {
    applicationQuit.Disconnect();
    Application::SetPlaying(false);
    Shutdown();
    if (s_current == this)
        s_current = nullptr;
    if (Executor::Current() == this)
        Executor::SetCurrent(nullptr);
}

Runtime* Runtime::Current() { return s_current; }

void Runtime::Post(std::function<void()> work) {
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(work));
}

std::size_t Runtime::PendingPosts() const {
    std::lock_guard lock(queueMutex);
    return queue.size();
}

std::size_t Runtime::PendingWaits() const {
    std::lock_guard lock(waitMutex);
    return waits.size();
}

void Runtime::AddWait(detail::WaitEntry entry) {
    if (entry.kind == detail::WaitKind::Seconds)
        entry.target = time + entry.target;
    if (entry.kind == detail::WaitKind::WallDeadline)
        entry.target = clock->Now() + entry.target / 1000.0;
    std::lock_guard lock(waitMutex);
    entry.frameAdded = frameCount;
    if (shuttingDown && entry.cancelledFlag)
        *entry.cancelledFlag = true;
    waits.push_back(std::move(entry));
}

void Runtime::RunMainQueue() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex);
        batch.swap(queue);
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
}

void Runtime::ResumeDueWaits(bool endOfFrame) {
    std::vector<detail::WaitEntry> pending;
    {
        std::lock_guard lock(waitMutex);
        pending.swap(waits);
    }
    std::vector<detail::WaitEntry> due;
    std::vector<detail::WaitEntry> keep;
    const double now = clock->Now();
    for (auto& e : pending) {
        bool cancelled = e.token && e.token->IsCancelled();
        bool isDue = false;
        if (cancelled || shuttingDown) {
            isDue = true;
            if (e.cancelledFlag)
                *e.cancelledFlag = true;
        } else if (endOfFrame) {
            isDue = e.kind == detail::WaitKind::EndOfFrame;
        } else {
            switch (e.kind) {
            case detail::WaitKind::NextFrame:
                isDue = e.frameAdded < frameCount;
                break;
            case detail::WaitKind::Seconds:
                isDue = e.frameAdded < frameCount && time + kTimeEpsilon >= e.target;
                break;
            case detail::WaitKind::Until:
                if (e.frameAdded < frameCount) {
                    try {
                        isDue = e.predicate();
                    } catch (...) {
                        Debug::LogException(std::current_exception());
                        isDue = true;
                    }
                }
                break;
            case detail::WaitKind::WallDeadline:
                isDue = now + kTimeEpsilon >= e.target;
                break;
            case detail::WaitKind::EndOfFrame:
                isDue = false;
                break;
            }
        }
        (isDue ? due : keep).push_back(std::move(e));
    }
    if (!keep.empty()) {
        std::lock_guard lock(waitMutex);
        keep.insert(keep.end(), std::make_move_iterator(waits.begin()), std::make_move_iterator(waits.end()));
        waits.swap(keep);
    }
    for (auto& e : due) {
        if (e.kind == detail::WaitKind::WallDeadline && e.resumeOn && e.resumeOn != this)
            e.resumeOn->Post([h = e.handle] { h.resume(); });
        else
            e.handle.resume();
    }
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

std::int64_t Runtime::Run(std::int64_t maxFrames, double maxSeconds) {
    const double period = targetFrameRate > 0 ? 1.0 / targetFrameRate : 0;
    const double start = clock->Now();
    double last = start;
    std::int64_t frames = 0;
    while (!quitRequested) {
        if (maxFrames >= 0 && frames >= maxFrames)
            break;
        if (manualClock) {
            if (maxSeconds >= 0 && clock->Now() - start + kTimeEpsilon >= maxSeconds)
                break;
            Step(period);
        } else {
            double now = clock->Now();
            if (maxSeconds >= 0 && now - start >= maxSeconds)
                break;
            Step(frames == 0 ? period : now - last);
            last = now;
            double next = now + period;
            double after = clock->Now();
            if (next > after)
                std::this_thread::sleep_for(std::chrono::duration<double>(next - after));
        }
        ++frames;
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

void Runtime::SetApplicationPaused(bool paused) { world->BroadcastApplicationPause(paused); }

void Runtime::CancelAllWaits() { ResumeDueWaits(false); }

void Runtime::Shutdown() {
    world->DestroyAll();
    {
        std::lock_guard lock(waitMutex);
        shuttingDown = true;
    }
    // Unwind every suspended wait, let pool work finish and hand its results
    // back, until nothing is left: no coroutine frame outlives the runtime.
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
    pool->Stop();
    RunMainQueue();
    world.reset();
}

// ---- Time ----

double Time::time() { return s_current ? s_current->time : 0; }
double Time::unscaledTime() { return s_current ? s_current->unscaledTime : 0; }
double Time::deltaTime() { return s_current ? s_current->deltaTime : 0; }
double Time::unscaledDeltaTime() { return s_current ? s_current->unscaledDeltaTime : 0; }
std::int64_t Time::frameCount() { return s_current ? s_current->frameCount : 0; }
double Time::realtimeSinceStartup() { return s_current ? s_current->Clock().Now() : 0; }

} // namespace Engine
