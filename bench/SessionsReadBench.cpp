// A 500-row sessions read against the local tour-database server on 127.0.0.1:
// how much of it the main thread carries, against the whole read and against
// the parse and mapping that the main thread carried when it did them itself.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/core/JsonRead.h"
#include "data/repository/KnackVirtualTourRepository.h"
#include "data/schema/KnackMapping.h"
#include "data/schema/KnackRecords.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/net/HttpClient.h"
#include "testing/TourDatabaseServer.h"

namespace {

using Corvane::Core::Data::KnackVirtualTourRepository;
using json = nlohmann::json;
constexpr int Rows = 500;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

json Link(const std::string& id, const std::string& identifier) {
    return json::array({{{"id", id}, {"identifier", identifier}}});
}

json DateTime(int day, int hour) {
    return {{"date", fmt::format("05/{:02}/2030", day)},
            {"hours", fmt::format("{:02}", hour % 12 == 0 ? 12 : hour % 12)},
            {"minutes", "05"},
            {"am_pm", hour < 12 ? "AM" : "PM"},
            {"timestamp", fmt::format("05/{:02}/2030 {}:05 {}", day, hour % 12 == 0 ? 12 : hour % 12,
                                      hour < 12 ? "AM" : "PM")},
            {"iso_timestamp", fmt::format("2030-05-{:02}T{:02}:05:00.0000000Z", day, hour)}};
}

// A session row with every member the record class reads, as the hosted database sends them.
json SessionRow(int i) {
    return {{"id", fmt::format("5f{:022x}", i + 1)},
            {"field_27", Link(fmt::format("tour-{}", i % 20), fmt::format("Tour number {}", i % 20))},
            {"field_61", Link(fmt::format("guide-{}", i % 7), fmt::format("Guide {}", i % 7))},
            {"field_79", DateTime(1 + i % 28, i % 24)},
            {"field_100", DateTime(1 + i % 28, (i + 1) % 24)},
            {"field_85", "eu"},
            {"field_87", fmt::format("guest{}@example.com,friend{}@example.com", i, i)},
            {"field_88", "60"},
            {"field_90", fmt::format("Morning walk through the old harbour, part {}", i)},
            {"field_91", "A guided walk along the quays, with the lighthouse and the fish market."},
            {"field_92", std::to_string(i % 6)},
            {"field_98", fmt::format("C{:04}", i)},
            {"field_223", "guided"},
            {"field_262", true},
            {"field_270", false},
            {"field_299", false},
            {"field_372", i % 3 == 0},
            {"field_371", fmt::format("S{:04}", i)}};
}

struct Server {
    Testing::TourDatabaseServer server;
    Server() {
        for (int i = 0; i < Rows; ++i)
            server.Seed("object_3", SessionRow(i));
    }
};

Server& SharedServer() {
    static Server* shared = new Server();
    return *shared;
}

std::unique_ptr<KnackVirtualTourRepository> MakeRepository(Net::HttpClient& client) {
    Corvane::Core::Data::KnackSettings settings;
    settings.restUrl = SharedServer().server.BaseUrl();
    settings.applicationId = "bench-app";
    settings.restApiKey = "bench-key";
    Corvane::Core::Data::KnackRepositoryOptions options;
    options.settings = settings;
    options.client = &client;
    return std::make_unique<KnackVirtualTourRepository>(options);
}

// The read as the application runs it: started on the main thread, resumed
// there. The iteration time is the main thread's CPU time for the read (the
// start and every resumption it runs); "read_ms" is the wall time of the whole read.
void BM_SessionsRead500_MainThread(benchmark::State& state) {
    Engine::Debug::SetDefaultSinkEnabled(false);
    Engine::Runtime runtime;
    Net::HttpClient client;
    auto repository = MakeRepository(client);
    double wall = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto begun = std::chrono::steady_clock::now();
        double cpu = ThreadCpuSeconds();
        auto read = repository->GetAllTourSessions();
        double mainThread = ThreadCpuSeconds() - cpu;
        while (!read.IsCompleted()) {
            runtime.Runner()->WaitForWork(std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
            cpu = ThreadCpuSeconds();
            runtime.Step(0);
            mainThread += ThreadCpuSeconds() - cpu;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        rows = read.Result().size();
        state.SetIterationTime(mainThread);
    }
    if (rows != Rows)
        state.SkipWithError("the read did not return every row");
    state.counters["read_ms"] = benchmark::Counter(wall * 1e3 / static_cast<double>(state.iterations()));
    client.Shutdown();
}
BENCHMARK(BM_SessionsRead500_MainThread)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// Baseline: the parse and mapping of the same body, which the main thread
// carried when the read did them in its continuation.
void BM_SessionsRead500_ParseAndMapInline(benchmark::State& state) {
    Net::HttpClient client;
    Net::HttpRequest request;
    request.url =
        SharedServer().server.BaseUrl() + "objects/object_3/records?format=raw&rows_per_page=500&page=1";
    auto sending = client.SendAsync(request);
    while (!sending.IsCompleted())
        std::this_thread::yield();
    const std::string body = sending.Result().body.ToString();
    std::size_t rows = 0;
    for (auto _ : state) {
        auto document = Corvane::Core::JsonRead::Parse(body);
        std::vector<std::shared_ptr<Corvane::Core::Models::CorvaneSession>> sessions;
        const auto& records = (*document)["records"];
        sessions.reserve(records.size());
        for (const auto& row : records)
            sessions.push_back(Corvane::Core::Data::KnackMapping::ToSession(
                Corvane::Core::Data::TourSessionRecord::FromJson(row)));
        rows = sessions.size();
        benchmark::DoNotOptimize(sessions);
    }
    if (rows != Rows)
        state.SkipWithError("the body did not hold every row");
    state.counters["body_kB"] = benchmark::Counter(static_cast<double>(body.size()) / 1024.0);
    client.Shutdown();
}
BENCHMARK(BM_SessionsRead500_ParseAndMapInline)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
