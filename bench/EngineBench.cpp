// Cost of one frame of the engine core with a realistic amount of work:
// many active components and many suspended tasks.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace {

struct Spinner : Engine::ComponentT<Spinner> {
    int frames = 0;
    void Update() override { ++frames; }
};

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
BENCHMARK(BM_StepWithComponentsAndTasks)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
