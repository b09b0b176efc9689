#pragma once
// The frame loop. One Runtime exists at a time (Runtime::Current()); it owns the
// clock, the main-thread queue, the worker pool and the world of scenes.
//
// One frame (Step) runs, in this order:
//   1. the main-thread queue (work posted from any thread before the frame began),
//   2. the ServicesUpdate hooks (the service registry's Update of every service),
//   3. Start of components that became active, then Update of every active component,
//   4. routines and tasks due this frame (next frame, wait-seconds, wait-until, delays),
//   5. LateUpdate of every active component, then end-of-frame waits,
//   6. deferred destroys.
// Everything but Post() and the pool is main-thread only.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Task.h"

namespace Engine {

class World;

// Wall clock of the runtime, in seconds. The manual clock moves only when stepped.
class IClock {
public:
    virtual ~IClock() = default;
    virtual double Now() const = 0;
};

class SteadyClock final : public IClock {
public:
    double Now() const override;
};

class ManualClock final : public IClock {
public:
    double Now() const override { return now.load(); }
    void Advance(double seconds) { now = now.load() + seconds; }

private:
    std::atomic<double> now{0};
};

class ThreadPool final : public Executor {
public:
    explicit ThreadPool(int threads);
    ~ThreadPool() override;
    void Post(std::function<void()> work) override;
    // Runs queued work until none is left and no worker is busy.
    void Drain();
    void Stop();

private:
    void WorkerLoop();
    std::mutex mutex;
    std::condition_variable cv;
    std::condition_variable idle;
    std::deque<std::function<void()>> queue;
    std::vector<std::thread> workers;
    int busy = 0;
    bool stopping = false;
};

struct RuntimeOptions {
    // True: time advances only through Step(dt) on a ManualClock (tests).
    bool manualClock = true;
    double targetFrameRate = 72.0;
    int poolThreads = 4;
};

class Runtime final : public Executor {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime() override;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();

    // Runs exactly one frame of dt seconds. On a manual clock the clock moves by dt.
    void Step(double dt);
    // Runs frames at the target rate until Quit(); returns the number of frames run.
    std::int64_t Run(std::int64_t maxFrames = -1, double maxSeconds = -1);
    // Ends the loop: raises ApplicationQuitting and OnApplicationQuit once.
    // Application::Quit() from anywhere on the main thread lands here too.
    void Quit();
    bool IsQuitting() const { return quitRequested.load(); }

    // Main-thread queue; safe from any thread. Runs in phase 1 of the next frame.
    void Post(std::function<void()> work) override;
    ThreadPool& Pool() { return *pool; }
    bool IsMainThread() const { return std::this_thread::get_id() == mainThread; }

    const IClock& Clock() const { return *clock; }
    ManualClock* Manual() { return manualClock; }
    World& GetWorld() { return *world; }

    // Frame state.
    double time = 0;
    double unscaledTime = 0;
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double timeScale = 1;
    std::int64_t frameCount = 0;
    double targetFrameRate;

    // Phase 2 hook: the service registry subscribes its Update here.
    Event<> ServicesUpdate;
    // Raised by Quit() before the loop stops (OnApplicationQuit of every component runs too).
    Event<> ApplicationQuitting;

    // Raises OnApplicationPause(paused) on every active component.
    void SetApplicationPaused(bool paused);

    void AddWait(detail::WaitEntry entry);
    std::size_t PendingWaits() const;
    std::size_t PendingPosts() const;

private:
    void RunMainQueue();
    void ResumeDueWaits(bool endOfFrame);
    void CancelAllWaits();
    void Shutdown();
    void DoQuit();

    RuntimeOptions options;
    std::unique_ptr<IClock> clock;
    ManualClock* manualClock = nullptr;
    std::unique_ptr<ThreadPool> pool;
    std::unique_ptr<World> world;
    std::thread::id mainThread;
    std::atomic<bool> quitRequested{false};
    bool shuttingDown = false;
    Connection applicationQuit;

    mutable std::mutex queueMutex;
    std::deque<std::function<void()>> queue;

    mutable std::mutex waitMutex;
    std::vector<detail::WaitEntry> waits;
};

// Read access to the current runtime's frame state, in the engine's style.
struct Time {
    static double time();
    static double unscaledTime();
    static double deltaTime();
    static double unscaledDeltaTime();
    static std::int64_t frameCount();
    static double realtimeSinceStartup();
};

} // namespace Engine
