/*
 * Lets a test seed records, run the real screen against them and then inspect its cards, requests
 * and sounds. SetUp points the shared settings at the local server before the scene is built, and
 * TearDown puts the old ones back. A test seeds first, then calls StartScreen, and waits with
 * PumpUntil for plain I/O or with RunUntil where timers are involved too. The fakes count or
 * record calls, and two of them can hold a call open until Release, so a test can look at the
 * state in between.
 */
#pragma once
// Shared set-up of the my-sessions screen tests: the whole screen built by its
// scene builder, a local tour-database server that every new repository talks
// to, and stand-ins of the services the screen calls (session service,
// connectivity check, avatar pool, authentication identity), on the manual
// clock.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/interfaces/IAvatarService.h"
#include "app/interfaces/ISessionService.h"
#include "app/localization/LocaleControl.h"
#include "app/screens/browser/LoadedTourData.h"
#include "app/screens/browser/VirtualTourBrowserController.h"
#include "app/screens/mysessions/MySessionsScene.h"
#include "app/screens/mysessions/ReservedToursListView.h"
#include "app/screens/mysessions/UIEnterSessionCode.h"
#include "app/screens/mysessions/UIMySessions.h"
#include "app/screens/mysessions/UISessionCard.h"
#include "app/services/AppService.h"
#include "app/tests/BrowserTestSupport.h"
#include "app/ui/UIPopupDialog.h"
#include "app/ui/keyboard/UIVirtualKeyboard.h"
#include "app/ui/keyboard/VRKeyboard.h"
#include "data/repository/KnackSettings.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/World.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/ServiceRegistry.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/TourDatabaseServer.h"

namespace MySessionsTesting {

using json = nlohmann::json;
using SessionPtr = std::shared_ptr<Corvane::Core::Models::CorvaneSession>;
using Corvane::Sessions::UI::MySessionsSceneObjects;

// A distinctive text, because TearDown searches the captured log for it and fails the test if it
// was ever logged.
constexpr const char* ApiKey = "my-sessions-rest-key";
constexpr const char* Device = "dev-1";
constexpr const char* ConfigsPath = "/v1/objects/object_19/records";
constexpr const char* VisitorsPath = "/v1/objects/object_7/records";
constexpr const char* AssignmentsPath = "/v1/objects/object_8/records";
constexpr const char* SessionsPath = "/v1/objects/object_3/records";
constexpr const char* ToursPath = "/v1/objects/object_2/records";

// Builds the form in which records refer to each other: an array of linked records. Link("t1")
// gives one object whose id and identifier are both "t1".
inline json Link(const std::string& id) {
    return json::array({{{"id", id}, {"identifier", id}}});
}

// ---- Stand-ins ----

class FakeSessionService final : public Framework::BaseService, public Corvane::Sessions::ISessionService {
public:
    // Take: becomes the current session (entering replaces the scene in the
    // application). Reject: logs and returns, as the service does for a
    // session without an id. Throw: the task faults. Hold: waits for Release.
    enum class Behaviour { Take, Reject, Throw, Hold };
    // One call of EnterSessionAsync, with the engine time at which it came, so tests can check
    // delays as well as arguments.
    struct Entry {
        SessionPtr session;
        bool spectator = false;
        double time = 0.0;
    };

    FakeSessionService() : BaseService("FakeSessionService") {}

    Behaviour behaviour = Behaviour::Take;
    std::vector<Entry> entered;
    SessionPtr current;
    // Used by Hold only. It is cleared when a held call begins, so a Release made before that call
    // has no effect on it.
    bool released = false;

    void Release() { released = true; }

    bool IsQuitting() const override { return false; }
    Corvane::Sessions::SessionState State() const override {
        return Corvane::Sessions::SessionState::UNDEFINED;
    }
    SessionPtr CurrentSession() const override { return current; }
    SessionPtr PreviousSession() const override { return nullptr; }
    Corvane::Sessions::DisconnectReason DisconnectReason() const override {
        return Corvane::Sessions::DisconnectReason::User;
    }
    bool IsSpectator() const override { return false; }
    std::uint8_t MaxPlayersInRoom() const override { return 30; }

    Engine::Task<void> EnterSessionAsync(SessionPtr session, bool joinAsSpectator) override {
        // Recorded before the behaviour is applied, so rejected, failing and still waiting calls
        // appear in the list too.
        entered.push_back({session, joinAsSpectator, Engine::Time::time()});
        switch (behaviour) {
        case Behaviour::Take:
            current = session;
            break;
        case Behaviour::Reject:
            break;
        case Behaviour::Throw:
            // This function is a coroutine, so the exception ends up in the returned task and
            // surfaces where that task is awaited.
            throw std::runtime_error("The session scene could not be loaded.");
        case Behaviour::Hold: {
            released = false;
            // The predicate is a local of the coroutine and so lives as long as the wait that uses
            // it.
            auto done = [this] { return released; };
            co_await Engine::WaitUntil(done);
            // Set only after the release: while the call is held, CurrentSession still gives the
            // earlier session.
            current = session;
            break;
        }
        }
    }
    Engine::Task<void> QuitSessionAsync(Corvane::Sessions::DisconnectReason) override {
        return Engine::CompletedTask();
    }
    Engine::Task<void> RateSessionAsync(Corvane::Core::Models::SessionRating) override {
        return Engine::CompletedTask();
    }
    void Register(Corvane::Sessions::ISessionServiceHandler*) override {}
    void Unregister(Corvane::Sessions::ISessionServiceHandler*) override {}
};

class FakeAvatarService final : public Framework::BaseService, public Corvane::Avatars::IAvatarService {
public:
    FakeAvatarService() : BaseService("FakeAvatarService") {}
    int poolInitializations = 0;

    std::string AvatarUrl() const override { return {}; }
    std::shared_ptr<Engine::UI::Sprite> AvatarThumbnail() const override { return nullptr; }
    const std::vector<Corvane::Avatars::AvatarProfile>& Avatars() const override { return avatars; }
    // Only counted, so a test can tell whether and how often the screen asked for the pool without
    // any avatar being loaded.
    void InitializeAvatarPool() override { ++poolInitializations; }
    Engine::GameObject* GetTemplate(Corvane::Core::Guests::GuestType, const std::string&) const override {
        return nullptr;
    }
    std::string GetRandomAvatarUrl() override { return {}; }

private:
    std::vector<Corvane::Avatars::AvatarProfile> avatars;
};

// Has no behaviour of its own. It is there because the connectivity provider is registered for a
// service.
class FakeAppService final : public Framework::BaseService {
public:
    FakeAppService() : BaseService("FakeAppService") {}
};

class FakeConnectivityCheck final : public Framework::BaseDataProvider,
                                    public Corvane::IConnectivityCheckProvider {
public:
    FakeConnectivityCheck() : BaseDataProvider("FakeConnectivityCheck") {}

    // Read when a check finishes, not when it starts, so a test can change the answer while the
    // check is held.
    bool online = true;
    // Holds each check until Release.
    bool hold = false;
    int checks = 0;
    // Runs at the start of every check (the start of every reload).
    std::function<void()> onCheck;

    // Works only on a check that is already waiting, since a new held check clears the flag. Wait
    // for Waiting() before calling it.
    void Release() { released = true; }
    bool Waiting() const { return waiting; }

    Engine::Task<bool> IsConnectedToInternetAsync() override {
        // The count and the callback come before the hold, so a waiting check has already been
        // counted and has already run onCheck.
        ++checks;
        if (onCheck)
            onCheck();
        if (hold) {
            released = false;
            waiting = true;
            auto go = [this] { return released; };
            co_await Engine::WaitUntil(go);
            // Cleared once the wait is over, so Waiting() is true only while a check is really
            // being held.
            waiting = false;
        }
        co_return online;
    }

private:
    bool released = false;
    bool waiting = false;
};

// ---- Fixture ----

class MySessionsFixture : public ::testing::Test {
protected:
    // The order of these members matters. They are constructed from top to bottom and destroyed in
    // reverse, so the registry exists before the services are registered in it and outlives the
    // pointers below, which only borrow them.
    Testing::LogCapture logs;
    Testing::TourDatabaseServer server;
    Framework::ServiceRegistry registry;
    BrowserTesting::FakeAuthenticationService* auth =
        registry.RegisterService<BrowserTesting::FakeAuthenticationService>();
    FakeSessionService* sessions = registry.RegisterService<FakeSessionService>();
    FakeAvatarService* avatars = registry.RegisterService<FakeAvatarService>();
    FakeAppService* app = registry.RegisterService<FakeAppService>();
    // Needs app as its argument, so it must stay declared after it.
    FakeConnectivityCheck* connectivity = registry.RegisterDataProvider<FakeConnectivityCheck>(app);
    Testing::FrameDriver driver{0.1};
    // Copied while the fixture is constructed, before SetUp replaces the process-wide settings, so
    // that TearDown can restore them.
    Corvane::Core::Data::KnackSettings saved = Corvane::Core::Data::KnackSettings::Current();
    // Filled by SetUp when it builds the screen. Helpers that read ui.screen, ui.codeEntry or
    // ui.cardContainer need a test to fill it itself if buildScreen was cleared.
    MySessionsSceneObjects ui;
    // Cleared by tests that build the screen themselves.
    bool buildScreen = true;

    void SetUp() override {
        Engine::Debug::SetDefaultSinkEnabled(false);
        // Done at both ends of a test: here against leftovers of other tests in the same process,
        // and in TearDown so that nothing of this one remains.
        ResetSingletons();
        Engine::AudioSource::ClearAllPlayed();
        Corvane::Core::Data::KnackSettings settings;
        // The port and address are known only once the server member exists, so the settings are
        // filled in here and made current before any screen object is created.
        settings.restUrl = server.BaseUrl();
        settings.applicationId = "my-sessions-app";
        settings.restApiKey = ApiKey;
        settings.requestTimeout = std::chrono::seconds(10);
        Corvane::Core::Data::KnackSettings::SetCurrent(settings);
        // The same id that SeedVisitor uses by default, so a visitor seeded without arguments
        // belongs to the signed-in device.
        auth->userId = Device;
        // The hosted database fills an assignment's device field from its
        // guest; the local server does not, so each reload's check does it.
        connectivity->onCheck = [this] { DeriveAssignmentDevices(); };

        // Read here, so a test has to clear it before this SetUp runs, for example in its
        // constructor. The server, the settings and the fakes are ready either way.
        if (!buildScreen)
            return;
        Engine::Scene& scene = Engine::CurrentWorld().CreateScene("MySessions", 2);
        Engine::CurrentWorld().SetActiveScene(scene);
        Engine::SceneBuildContext context(scene, nullptr);
        ui = Corvane::Sessions::UI::MySessionsScene::Build(context);
    }

    void TearDown() override {
        Corvane::Core::Data::KnackSettings::SetCurrent(saved);
        // Covers everything logged during the test, so no test has to check for the key itself.
        EXPECT_FALSE(logs.Contains(ApiKey));
        Engine::Application::ResetForTests();
        // Switched back on after the application reset, so that whatever the reset logs stays out
        // of the test output.
        Engine::Debug::SetDefaultSinkEnabled(true);
        ResetSingletons();
    }

    // Covers the screens and controllers that are reached through static instances. One that is
    // left out here would carry its state from test to test.
    static void ResetSingletons() {
        Corvane::Sessions::UI::UIMySessions::ResetForTests();
        Corvane::Sessions::UI::UIEnterSessionCode::ResetForTests();
        Nuvok::VirtualTour::VirtualTourBrowserController::ResetForTests();
        Nuvok::VirtualTour::LoadedTourData::ResetForTests();
        Corvane::UI::UIPopupDialog::ResetForTests();
        Corvane::UI::UIVirtualKeyboard::ResetForTests();
        Corvane::Localization::LocaleControl::ResetForTests();
    }

    // ---- Database content ----

    void SeedVisitor(const std::string& id = "v1", const std::string& device = Device) {
        server.Seed("object_7", {{"id", id}, {"field_72", device}});
    }
    void SeedTour(const std::string& id, const std::string& title, const std::string& landscape = "") {
        json tour = {{"id", id}, {"field_13", title}};
        // Without a landscape the field is left out altogether, so the tour has no picture rather
        // than one with an empty address.
        if (!landscape.empty())
            tour["field_86"] = {{"url", landscape}};
        server.Seed("object_2", tour);
    }
    // The defaults describe a session of tour "t1" without codes, title or guide and closed to
    // spectators, so a test names only what it is about. The id has no useful default and must be
    // given.
    struct SessionSeed {
        std::string id{};
        std::string tour = "t1";
        std::string start = "2030-05-01T14:05:00";
        std::optional<std::string> code{};
        std::optional<std::string> spectatorCode{};
        bool allowSpectators = false;
        std::string title{};
        std::string guide{};
    };
    void SeedSession(const SessionSeed& s) {
        json record = {{"id", s.id}, {"field_27", Link(s.tour)}, {"field_79", {{"iso_timestamp", s.start}}}};
        // The codes are optional values so that two cases can be told apart: no value leaves the
        // field out, while an empty string is sent as an empty field. Title and guide have no such
        // distinction and are left out when empty.
        if (s.code)
            record["field_98"] = *s.code;
        if (s.spectatorCode)
            record["field_371"] = *s.spectatorCode;
        record["field_372"] = s.allowSpectators;
        if (!s.title.empty())
            record["field_90"] = s.title;
        if (!s.guide.empty())
            record["field_61"] = Link(s.guide);
        server.Seed("object_3", record);
    }
    // The device is stored on the assignment itself besides the link to the guest. Given a guest
    // other than "v1", pass the matching device too, as it isn't looked up here.
    void SeedAssignment(const std::string& id, const std::string& session, const std::string& guest = "v1",
                        const std::string& device = Device) {
        server.Seed("object_8", {{"id", id},
                                 {"field_72", device},
                                 {"field_55", Link(session)},
                                 {"field_56", Link(guest)},
                                 {"field_272", true}});
    }

    // Gives every assignment written by the application the device of its guest.
    void DeriveAssignmentDevices() {
        // Reads the id out of a link field, whose first element may be a plain string or an
        // object: ["v1"] and [{"id": "v1"}] both give "v1". Anything else, including an empty
        // array or a missing field, gives an empty string.
        auto firstId = [](const json& field) -> std::string {
            if (!field.is_array() || field.empty())
                return {};
            const json& first = field.front();
            if (first.is_string())
                return first.get<std::string>();
            if (first.is_object() && first.contains("id") && first["id"].is_string())
                return first["id"].get<std::string>();
            return {};
        };
        // Records that already have a device are left alone, which covers all those seeded by
        // SeedAssignment.
        for (const auto& record : server.Records("object_8")) {
            if (record.contains("field_72"))
                continue;
            const std::string id = record.value("id", "");
            bool derived = false;
            // An id counts as done as soon as any record with that id has a device, even if
            // another one still lacks it. This runs at every check, and without the test the same
            // assignment would be seeded again each time.
            for (const auto& other : server.Records("object_8"))
                derived = derived || (other.value("id", "") == id && other.contains("field_72"));
            if (derived)
                continue;
            const std::string guest = firstId(record.value("field_56", json()));
            // An assignment whose guest isn't known yet is passed over and gets another chance at
            // the next check.
            const auto visitor = server.Record("object_7", guest);
            if (!visitor)
                continue;
            // Seeds the assignment under its own id with the guest's device. For example, "a1"
            // linking session "s1" and visitor "v1" of device "dev-1" is seeded again with those
            // three values.
            SeedAssignment(id, firstId(record.value("field_55", json())), guest,
                           visitor->value("field_72", ""));
        }
    }

    // ---- Driving ----

    // Steps frames (waiting for real I/O between them) until pred holds.
    void PumpUntil(const std::function<bool()>& pred, const char* what) {
        // A fatal failure leaves only this helper; the calling test goes on with its next
        // statement. The text in what tells which wait ran out.
        ASSERT_TRUE(driver.PumpUntil(pred, 10.0)) << "timed out waiting for: " << what;
    }
    // Steps frames of the manual clock until pred holds, for flows that mix
    // real I/O with timers; before each frame it gives I/O on its way a few
    // milliseconds to land.
    void RunUntil(const std::function<bool()>& pred, const char* what, double wallTimeoutSeconds = 20.0) {
        // The limit is measured in real time. The manual clock moves only with the steps, so it
        // couldn't tell that a request is stuck.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(wallTimeoutSeconds);
        while (!pred()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "timed out waiting for: " << what;
            // Waits at most 5 ms and ends early when the condition holds or a finished piece of
            // I/O is queued. Without this pause the frames would race ahead and timers could
            // expire before a reply had any chance to arrive.
            driver.PumpUntil([&] { return pred() || driver.runtime().PendingPosts() > 0; }, 0.005);
            // Asked again because the pause may have fulfilled the condition. No further frame is
            // run then, so the test sees the state in which it first held.
            if (!pred())
                driver.Step();
        }
    }
    template <typename T> T Await(Engine::Task<T> task) {
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }, 10.0));
        return task.Result();
    }
    // The screen's first start (its own load) and the load's end.
    void StartScreen() {
        driver.Step();
        // The indicator may still be hidden before the load has begun. Requiring at least one
        // check keeps the wait from ending at that moment.
        PumpUntil([this] { return !LoadingShown() && connectivity->checks > 0; }, "the first load");
    }

    bool LoadingShown() const { return ui.screen->loadingIndicator->activeSelf(); }
    bool ListShown() const { return ui.screen->sessionsList->activeSelf(); }
    bool CodeEntryShown() const { return ui.codeEntry->IsOpen(); }

    // The cards in the row, in order.
    std::vector<Corvane::Sessions::UI::UISessionCard*> Cards() const {
        return ui.cardContainer->GetComponentsInChildren<Corvane::Sessions::UI::UISessionCard>(true);
    }
    std::vector<std::string> CardTitles() const {
        std::vector<std::string> titles;
        // Reads the label's own text, so the tests compare what the card displays and not the data
        // behind it.
        for (auto* card : Cards())
            titles.push_back(card->titleText->text());
        return titles;
    }

    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const auto& request : server.Requests())
            paths.push_back(request.method + " " + request.path);
        return paths;
    }
    std::size_t CountRequests(const std::string& method, const std::string& path) const {
        std::size_t n = 0;
        for (const auto& request : server.Requests())
            n += request.method == method && request.path == path;
        return n;
    }

    int ClicksPlayed() const {
        int n = 0;
        // SetUp clears the list of played sounds, so this is the number of clicks since the test
        // began. Other clips are ignored.
        for (const auto& played : Engine::AudioSource::AllPlayed())
            n += played.clip == ui.screen->clickSFX;
        return n;
    }

    // Makes a session in memory without touching the server. MakeSession("s1") has the id "s1",
    // the title "Session s1" and a tour with the id "t-s1".
    static SessionPtr MakeSession(const std::string& id, const std::string& title = "") {
        auto session = std::make_shared<Corvane::Core::Models::CorvaneSession>();
        session->Id = id;
        session->TourId = "t-" + id;
        session->MeetingTitle = title.empty() ? "Session " + id : title;
        session->Tour = std::make_shared<Corvane::Core::Models::Tour>();
        // The tour object and TourId must name the same tour, whichever of the two a caller reads.
        session->Tour->Id = session->TourId;
        return session;
    }
};

} // namespace MySessionsTesting
