// Cost of the engine core's own paths, each against its baseline in the same run:
//   - one frame of many components, half of them without per-frame hooks,
//     against a loop of virtual calls over the ones with hooks;
//   - one frame with many suspended tasks (the wait list);
//   - an Event<> dispatch to 1, 10 and 100 handlers (per handler: flat when linear);
//   - an HTTP reply awaited on the main thread of a real-clock loop against the
//     same request awaited where it completes (the request itself).
#include <benchmark/benchmark.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/engine/base/Event.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/net/HttpClient.h"
#include "testing/TourDatabaseServer.h"

namespace {

struct Spinner : Engine::ComponentT<Spinner> {
    int frames = 0;
    void Update() override { ++frames; }
};

// A component with no per-frame work of its own.
struct Idle : Engine::ComponentT<Idle> {
    int value = 0;
};

// The scene of both frame benchmarks: count objects, every other one with a
// component that updates, the rest with one that has no per-frame work.
std::vector<Engine::Component*> BuildHalfHookedScene(int count) {
    std::vector<Engine::Component*> hooked;
    for (int i = 0; i < count; ++i) {
        auto* object = Engine::GameObject::Create("c");
        if (i % 2 == 0)
            hooked.push_back(object->AddComponent<Spinner>());
        else
            object->AddComponent<Idle>();
    }
    return hooked;
}

void BM_FrameHalfWithHooks(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Runtime runtime;
    BuildHalfHookedScene(count);
    runtime.Step(1.0 / 90.0); // the first frame starts them and learns who asks for per-frame work
    for (auto _ : state)
        runtime.Step(1.0 / 90.0);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameHalfWithHooks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Baseline: the same scene, and a plain loop of virtual calls over the
// components that have hooks (the same objects, so the memory traffic compares).
void BM_BaselineVirtualCalls(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Runtime runtime;
    auto hooked = BuildHalfHookedScene(count);
    runtime.Step(1.0 / 90.0);
    for (auto _ : state) {
        for (Engine::Component* c : hooked)
            c->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BaselineVirtualCalls)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

Engine::Task<void> Sleeper() {
    for (;;)
        co_await Engine::NextFrame();
}

void BM_StepWithComponentsAndTasks(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Runtime runtime;
    for (int i = 0; i < count; ++i)
        Engine::GameObject::Create("spinner")->AddComponent<Spinner>();
    std::vector<Engine::Task<void>> tasks;
    for (int i = 0; i < count; ++i)
        tasks.push_back(Sleeper());
    runtime.Step(1.0 / 72.0);
    for (auto _ : state)
        runtime.Step(1.0 / 72.0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepWithComponentsAndTasks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_EventInvoke(benchmark::State& state) {
    const int handlers = static_cast<int>(state.range(0));
    Engine::Event<> event;
    std::vector<Engine::Connection> connections;
    int calls = 0;
    for (int i = 0; i < handlers; ++i)
        connections.push_back(event.Subscribe([&calls] { ++calls; }));
    for (auto _ : state)
        event.Invoke();
    benchmark::DoNotOptimize(calls);
    // Items are handler calls: a linear dispatch shows a flat time per item.
    state.SetItemsProcessed(state.iterations() * handlers);
}
BENCHMARK(BM_EventInvoke)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kNanosecond);

// ---- HTTP replies ----

struct LocalServer {
    Testing::TourDatabaseServer server;
    Net::HttpRequest request;
    LocalServer() {
        server.Script("GET", "/ping", 200, "pong");
        request.url = server.Origin() + "/ping";
    }
};

Engine::Task<void> SendAndSignal(Net::HttpClient& client, Net::HttpRequest request,
                                 std::promise<void>& done) {
    auto response = co_await client.SendAsync(std::move(request));
    benchmark::DoNotOptimize(response.status);
    done.set_value();
}

// Baseline: awaited on a thread with no executor, the task resumes on the
// network thread as soon as the answer is read.
void BM_HttpRequestItself(benchmark::State& state) {
    LocalServer local;
    Net::HttpClient client;
    for (auto _ : state) {
        std::promise<void> done;
        auto task = SendAndSignal(client, local.request, done);
        done.get_future().wait();
    }
    client.Shutdown();
}
BENCHMARK(BM_HttpRequestItself)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same, each request sent after the threads idled for a frame's time, as
// a request sent from a frame does: the baseline of the main-thread figure
// below. Waking the network, server and awaiting threads out of that idle
// costs about as much as the request itself; the hand-over to the main
// thread adds one wake-up on top.
void BM_HttpRequestAfterIdle(benchmark::State& state) {
    LocalServer local;
    Net::HttpClient client;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::microseconds(13889));
        state.ResumeTiming();
        std::promise<void> done;
        auto task = SendAndSignal(client, local.request, done);
        done.get_future().wait();
    }
    client.Shutdown();
}
BENCHMARK(BM_HttpRequestAfterIdle)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(200);

// Awaited on the main thread of a real-clock loop at 72 Hz: the reply is
// handed over through the main-thread runner while the loop waits for its
// next frame. Timed from the send to the resumption on the main thread.
Engine::Task<void> RepliesOnTheMainThread(benchmark::State& state, Net::HttpClient& client,
                                          const Net::HttpRequest& request, Engine::Runtime& runtime) {
    for (auto _ : state) {
        const auto sent = std::chrono::steady_clock::now();
        auto response = co_await client.SendAsync(request);
        const auto resumed = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(response.status);
        state.SetIterationTime(std::chrono::duration<double>(resumed - sent).count());
        co_await Engine::NextFrame(); // each request starts inside a frame, as the application's do
    }
    runtime.Quit();
}

void BM_HttpReplyAwaitedOnTheMainThread(benchmark::State& state) {
    LocalServer local;
    Net::HttpClient client;
    Engine::RuntimeOptions options;
    options.manualClock = false;
    options.targetFrameRate = 72.0;
    Engine::Runtime runtime(options);
    auto body = RepliesOnTheMainThread(state, client, local.request, runtime);
    runtime.Run();
    client.Shutdown();
}
BENCHMARK(BM_HttpReplyAwaitedOnTheMainThread)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(200);

} // namespace

BENCHMARK_MAIN();
