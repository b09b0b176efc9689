// The my-sessions load on the real frame loop (real clock, the program's frame
// target) against the local tour-database server on 127.0.0.1, which answers
// every request 50 ms late. The load, from the connection check's answer to the
// last card, is set against its critical path measured in the same iteration:
// the reads that wait for one another (reservations, then their sessions,
// then the sessions' tours) sent one after another and awaited at once, three
// round trips; the other reads need only what is known at start-up. The whole
// screen, from the check's request on, is set against the check and that chain.
// BENCH_LOG=1 in the environment shows the application's log lines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/interfaces/IAuthenticationService.h"
#include "app/localization/LocaleControl.h"
#include "app/screens/browser/IReservedToursListView.h"
#include "app/screens/browser/LoadedTourData.h"
#include "app/screens/browser/VirtualTourBrowserController.h"
#include "app/screens/mysessions/MySessionsScene.h"
#include "app/screens/mysessions/ReservedToursListView.h"
#include "app/screens/mysessions/UIEnterSessionCode.h"
#include "app/screens/mysessions/UIMySessions.h"
#include "app/services/AppService.h"
#include "app/ui/UIPopupDialog.h"
#include "app/ui/keyboard/UIVirtualKeyboard.h"
#include "data/repository/KnackSettings.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/World.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/net/HttpClient.h"
#include "testing/TourDatabaseServer.h"

namespace {

using json = nlohmann::json;
using SessionPtr = std::shared_ptr<Corvane::Core::Models::CorvaneSession>;
using Clock = std::chrono::steady_clock;

// The program's frame target follows the headset's display rate: 90 Hz once
// the start-up has set it, 72 Hz before (app/program/main.cpp). The argument
// of the benchmark is the rate.
constexpr int InjectedMs = 50;
constexpr const char* Device = "bench-device";
constexpr std::size_t Reservations = 6;

class BenchAuthentication final : public Framework::BaseService, public Corvane::IAuthenticationService {
public:
    BenchAuthentication() : BaseService("BenchAuthentication") {}
    bool IsSignedIn() const override { return false; }
    std::shared_ptr<Corvane::Core::Models::UserAccount> Account() const override { return nullptr; }
    std::shared_ptr<Corvane::Core::Models::TourVisitor> SignedInUser() const override { return nullptr; }
    std::string DefaultGuestUsername() const override { return "Guest"; }
    std::string Username() const override { return "Guest"; }
    void SetUsername(std::string) override {}
    int AvatarIndex() const override { return 0; }
    void SetAvatarIndex(int) override {}
    std::string UserId() const override { return Device; }
    bool HasStoredCredentials() const override { return false; }
    Engine::Task<void> LoginAsync(std::string, std::string) override { return Engine::CompletedTask(); }
    Engine::Task<void> LoginAsync() override { return Engine::CompletedTask(); }
    void Logout() override {}
    void Register(Corvane::IAuthenticationServiceHandler*) override {}
    void Unregister(Corvane::IAuthenticationServiceHandler*) override {}
};

class BenchAppService final : public Framework::BaseService {
public:
    BenchAppService() : BaseService("BenchAppService") {}
};

// The program's connection check, noting when its answer came: the load of the
// sessions starts then.
class TimedConnectivity final : public Framework::BaseDataProvider,
                                public Corvane::IConnectivityCheckProvider {
public:
    explicit TimedConnectivity(Corvane::ConnectivityCheckProviderProfile profile)
        : BaseDataProvider("TimedConnectivity"), check(std::move(profile)) {}
    Engine::Task<bool> IsConnectedToInternetAsync() override {
        auto checking = check.IsConnectedToInternetAsync();
        const bool connected = co_await std::move(checking);
        answered = Clock::now();
        co_return connected;
    }
    std::optional<Clock::time_point> answered;

private:
    Corvane::ConnectivityCheckProvider check;
};

// Passes the list on to the screen's list view and notes when the full list
// arrived: the cards exist when the bind returns.
class TimedListView final
    : public Engine::ComponentT<TimedListView, Nuvok::VirtualTour::IReservedToursListView> {
public:
    std::string_view TypeName() const override { return "TimedListView"; }
    Engine::Ref<Corvane::Sessions::UI::ReservedToursListView> target;
    std::optional<Clock::time_point> lastCard;
    void Bind(const std::vector<SessionPtr>& sessions) override {
        if (auto* view = target.Get())
            view->Bind(sessions);
        if (sessions.size() == Reservations && !lastCard)
            lastCard = Clock::now();
    }
};

json Link(const std::string& id) {
    return json::array({{{"id", id}, {"identifier", id}}});
}

void Seed(Testing::TourDatabaseServer& server) {
    server.Seed("object_19", {{"id", "c1"}, {"field_171", "eu"}});
    for (const char* provider : {"p1", "p2"})
        server.Seed("object_1", {{"id", provider}, {"field_3", std::string("Provider ") + provider}});
    for (int t = 0; t < 3; ++t)
        server.Seed("object_2", {{"id", "t" + std::to_string(t)},
                                 {"field_13", "Tour " + std::to_string(t)},
                                 {"field_14", Link(t % 2 ? "p2" : "p1")},
                                 {"field_146", Link("c1")}});
    server.Seed("object_7", {{"id", "v1"}, {"field_72", Device}});
    for (std::size_t s = 0; s < Reservations; ++s) {
        const std::string id = "s" + std::to_string(s);
        server.Seed("object_3",
                    {{"id", id},
                     {"field_27", Link("t" + std::to_string(s % 3))},
                     {"field_79", {{"iso_timestamp", "2030-05-0" + std::to_string(1 + s) + "T09:00:00"}}},
                     {"field_90", "Session " + id},
                     {"field_98", "CODE" + std::to_string(s)}});
        server.Seed("object_8", {{"id", "a" + std::to_string(s)},
                                 {"field_72", Device},
                                 {"field_55", Link(id)},
                                 {"field_56", Link("v1")},
                                 {"field_272", true}});
    }
}

void ResetSingletons() {
    Corvane::Sessions::UI::UIMySessions::ResetForTests();
    Corvane::Sessions::UI::UIEnterSessionCode::ResetForTests();
    Nuvok::VirtualTour::VirtualTourBrowserController::ResetForTests();
    Nuvok::VirtualTour::LoadedTourData::ResetForTests();
    Corvane::UI::UIPopupDialog::ResetForTests();
    Corvane::UI::UIVirtualKeyboard::ResetForTests();
    Corvane::Localization::LocaleControl::ResetForTests();
}

struct LoadRun {
    double seconds = 0;       // from the check's answer to the last card
    double screenSeconds = 0; // from the first request (the check) to the last card
    std::int64_t frames = 0;
    std::vector<std::string> targets; // the requests the screen sent, in arrival order
};

// One load of the screen, from its first frame to the bind of the last card.
LoadRun LoadScreen(Testing::TourDatabaseServer& server, double frameRate) {
    ResetSingletons();
    server.ClearRequests();
    LoadRun run;
    {
        Framework::ServiceRegistry registry;
        registry.RegisterService<BenchAuthentication>();
        auto* app = registry.RegisterService<BenchAppService>();
        Corvane::ConnectivityCheckProviderProfile check;
        check.testURL = server.Origin() + "/join";
        auto* connectivity = registry.RegisterDataProvider<TimedConnectivity>(app, check);

        Engine::RuntimeOptions options;
        options.manualClock = false;
        options.targetFrameRate = frameRate;
        Engine::Runtime runtime(options);
        Engine::Scene& scene = Engine::CurrentWorld().CreateScene("MySessions", 2);
        Engine::CurrentWorld().SetActiveScene(scene);
        Engine::SceneBuildContext context(scene, nullptr);
        auto ui = Corvane::Sessions::UI::MySessionsScene::Build(context);
        auto* timed = Engine::GameObject::Create("timed list")->AddComponent<TimedListView>();
        timed->target = ui.listView;
        ui.controller->myTicketList = timed;

        auto quitOnceBound = runtime.ServicesUpdate.Subscribe([&] {
            if (timed->lastCard)
                runtime.Quit();
        });
        const auto started = Clock::now();
        run.frames = runtime.Run(-1, 10.0);
        if (timed->lastCard && connectivity->answered) {
            run.seconds = std::chrono::duration<double>(*timed->lastCard - *connectivity->answered).count();
            run.screenSeconds = std::chrono::duration<double>(*timed->lastCard - started).count();
        }
    }
    Engine::Application::ResetForTests();
    ResetSingletons();
    for (const auto& request : server.Requests())
        run.targets.push_back(request.target);
    return run;
}

// The requests the screen sent to these paths, in the order given (each path
// once: the first such request).
std::vector<std::string> Chain(const std::vector<std::string>& targets,
                               const std::vector<std::string>& paths) {
    std::vector<std::string> chain;
    for (const auto& path : paths)
        for (const auto& target : targets)
            if (target.starts_with(path)) {
                chain.push_back(target);
                break;
            }
    return chain;
}

// Requests that wait for one another: each sent as soon as the one before it
// has answered, from a thread without a frame loop.
double SerialRequests(Testing::TourDatabaseServer& server, const std::vector<std::string>& targets) {
    double seconds = 0;
    std::thread sender([&] {
        auto& client = Net::HttpClient::Default();
        const auto started = Clock::now();
        for (const auto& target : targets) {
            Net::HttpRequest request;
            request.url = server.Origin() + target;
            std::promise<void> answered;
            auto wait = [](Engine::Task<Net::HttpResponse> sending,
                           std::promise<void>* done) -> Engine::Task<void> {
                co_await std::move(sending);
                done->set_value();
            };
            auto waiting = wait(client.SendAsync(std::move(request)), &answered);
            answered.get_future().wait();
        }
        seconds = std::chrono::duration<double>(Clock::now() - started).count();
    });
    sender.join();
    return seconds;
}

void BM_MySessionsLoad(benchmark::State& state) {
    Engine::Debug::SetDefaultSinkEnabled(std::getenv("BENCH_LOG") != nullptr);
    Testing::TourDatabaseServer server;
    Seed(server);
    server.Script("GET", "/join", 200, "<html>join</html>");
    server.SetResponseDelay(std::chrono::milliseconds(InjectedMs));
    // The controller builds its own repository from the current settings.
    const auto saved = Corvane::Core::Data::KnackSettings::Current();
    Corvane::Core::Data::KnackSettings settings;
    settings.restUrl = server.BaseUrl();
    settings.applicationId = "bench-app";
    settings.restApiKey = "bench-key";
    Corvane::Core::Data::KnackSettings::SetCurrent(settings);
    const std::string records = "/v1/objects/";
    // Reservations, their sessions, the sessions' tours.
    const std::vector<std::string> chainPaths = {records + "object_8/records", records + "object_3/records",
                                                 records + "object_2/records"};
    double load = 0;
    double critical = 0;
    double screen = 0;
    double screenCritical = 0;
    double frames = 0;
    std::size_t requests = 0;
    for (auto _ : state) {
        LoadRun run = LoadScreen(server, static_cast<double>(state.range(0)));
        const auto chain = Chain(run.targets, chainPaths);
        if (run.seconds <= 0 || chain.size() != chainPaths.size()) {
            state.SkipWithError("the load did not reach its last card");
            break;
        }
        state.SetIterationTime(run.seconds);
        load += run.seconds;
        screen += run.screenSeconds;
        const double chainSeconds = SerialRequests(server, chain);
        critical += chainSeconds;
        screenCritical += chainSeconds + SerialRequests(server, Chain(run.targets, {"/join"}));
        frames += static_cast<double>(run.frames);
        requests = run.targets.size();
    }
    const double n = static_cast<double>(state.iterations());
    // The goal: ratio at most 1.1.
    state.counters["critical_ms"] = critical * 1e3 / n;
    state.counters["ratio"] = critical > 0 ? load / critical : 0;
    state.counters["screen_ms"] = screen * 1e3 / n;
    state.counters["screen_critical_ms"] = screenCritical * 1e3 / n;
    state.counters["screen_ratio"] = screenCritical > 0 ? screen / screenCritical : 0;
    state.counters["requests"] = static_cast<double>(requests);
    state.counters["frames"] = frames / n;
    Corvane::Core::Data::KnackSettings::SetCurrent(saved);
    Engine::Debug::SetDefaultSinkEnabled(true);
}
BENCHMARK(BM_MySessionsLoad)
    ->Arg(90)
    ->Arg(72)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

BENCHMARK_MAIN();
