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
// Work posted from other threads goes through the main-thread runner
// (Runner(), TaskRunner.h), which the runtime closes at shutdown. While the
// real-clock loop waits for its next frame it waits on that runner, so work
// arriving between frames runs at once (on the main thread, in order), not a
// frame later. Frames keep their rate: each is due one period after the last
// one was due, and nothing that arrives between frames starts one early.
//
// Threads: the Runtime is created, stepped and destroyed on the main thread,
// which owns it (IsMainThread() in MainThread.h answers for it); everything
// but Post(), Runner() and the pool is main-thread only.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/base/Event.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/engine/tasks/TaskRunner.h"

namespace Engine {

class World;
class AudioEngine;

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

// The worker pool: any thread may post; the runtime owns it and stops it at
// shutdown, after which posts are refused.
class ThreadPool final : public Executor, public std::enable_shared_from_this<ThreadPool> {
public:
    static std::shared_ptr<ThreadPool> Create(int threads);
    ~ThreadPool() override;
    bool Post(std::function<void()> work) override;
    // Runs queued work until none is left and no worker is busy.
    void Drain();
    void Stop();

private:
    ThreadPool() = default;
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
    // The audio output's rate. Its thread runs on the real clock only; tests
    // pull blocks by hand or start it on their manual clock.
    int audioSampleRate = 48000;
};

class Runtime final {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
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

    // Main-thread queue; safe from any thread. Runs in phase 1 of the next
    // frame, or at once while the real-clock loop waits between frames. False
    // once the runtime has shut down (the work is dropped).
    bool Post(std::function<void()> work) { return runner->Post(std::move(work)); }
    // The main-thread runner, for producers on other threads to hold.
    const TaskRunnerPtr& Runner() const { return runner; }
    ThreadPool& Pool() { return *pool; }
    // Main thread, manual-clock tests: waits up to seconds of wall time for
    // work posted from another thread, without running it. True when some came.
    bool WaitForPosts(double seconds);

    const IClock& Clock() const { return *clock; }
    ManualClock* Manual() { return manualClock; }
    World& GetWorld() { return *world; }
    AudioEngine& Audio() { return *audio; }

    // Frame state, advanced by Step: engine time (scaled), time since the
    // start, the last frame's dt (scaled and not) and the frames run so far.
    double Time() const { return time; }
    double UnscaledTime() const { return unscaledTime; }
    double DeltaTime() const { return deltaTime; }
    double UnscaledDeltaTime() const { return unscaledDeltaTime; }
    std::int64_t FrameCount() const { return frameCount; }
    // How much engine time one second of frame time makes (1 by default).
    double TimeScale() const { return timeScale; }
    void SetTimeScale(double scale) { timeScale = scale; }
    // The frame rate Run aims at, read when Run starts.
    double TargetFrameRate() const { return targetFrameRate; }
    void SetTargetFrameRate(double rate) { targetFrameRate = rate; }

    // Phase 2 hook: the service registry subscribes its Update here.
    Event<> ServicesUpdate;
    // Raised by Quit() before the loop stops (OnApplicationQuit of every component runs too).
    Event<> ApplicationQuitting;

    // Raises OnApplicationPause(paused) on every active component.
    void SetApplicationPaused(bool paused);
    // Raises OnApplicationFocus(focused) on every active component.
    void SetApplicationFocused(bool focused);
    bool IsApplicationFocused() const { return applicationFocused; }

    // Main thread.
    std::size_t PendingWaits() const;
    // Any thread.
    std::size_t PendingPosts() const;

private:
    friend bool detail::AddWait(detail::WaitEntry entry);
    // Any thread; off the main thread the wait is registered through the
    // runner. False (and the awaiter's cancelled flag set) when shutting down.
    bool AddWait(detail::WaitEntry entry);
    void RunMainQueue();
    bool RegisterWait(detail::WaitEntry& entry, bool targetResolved);
    bool IsDue(detail::WaitEntry& entry, bool endOfFrame, double now);
    void ResumeDueWaits(bool endOfFrame);
    void CancelAllWaits();
    void Quiesce();
    void Shutdown();
    void DoQuit();

    RuntimeOptions options;
    std::unique_ptr<IClock> clock;
    ManualClock* manualClock = nullptr;
    TaskRunnerPtr runner;
    std::shared_ptr<ThreadPool> pool;
    std::unique_ptr<AudioEngine> audio; // outlives the world, whose sources hold voices in it
    std::unique_ptr<World> world;
    std::atomic<bool> quitRequested{false};
    bool shuttingDown = false;
    bool applicationFocused = true;
    Connection applicationQuit;

    double time = 0;
    double unscaledTime = 0;
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double timeScale = 1;
    std::int64_t frameCount = 0;
    double targetFrameRate;

    // Main thread only. Kept between frames so a pass allocates nothing.
    std::vector<detail::WaitEntry> frameWaits;
    std::vector<detail::WaitEntry> endOfFrameWaits;
    std::vector<detail::WaitEntry> dueWaits;
    std::vector<detail::WaitEntry> addedWhileSorting;
    bool sortingWaits = false;
};

// When the real-clock loop's next frame is due, given when the last one was
// due, the time now and the period (seconds).
double NextFrameDue(double lastDue, double now, double period);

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
