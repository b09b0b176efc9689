// The post-session scene: the panel chosen by the disconnect reason, the
// ratings each button sends, and the way back to the my-sessions scene.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/interfaces/ISessionService.h"
#include "app/screens/postsession/UIConnectionLost.h"
#include "app/screens/postsession/UIExperienceRating.h"
#include "app/screens/postsession/UIFullSession.h"
#include "app/screens/postsession/UIPostSession.h"
#include "app/services/ISceneService.h"
#include "data/repository/KnackVirtualTourRepository.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/ui/Toggle.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/TourDatabaseServer.h"

using Corvane::Sessions::DisconnectReason;
using Corvane::Sessions::UI::UIConnectionLost;
using Corvane::Sessions::UI::UIExperienceRating;
using Corvane::Sessions::UI::UIFullSession;
using Corvane::Sessions::UI::UIPostSession;
using Rating = Corvane::Core::Models::SessionRating;
namespace Data = Corvane::Core::Data;

namespace {

// The failing script is keyed on this path, while the successful writes are counted through
// server.Records("object_35"). Both must name the same object, or the two passes of the button
// test would look at different places.
constexpr const char* RatingsPath = "/v1/objects/object_35/records";

// Completes the rating with fixed ids and writes it to the tour database
// without catching, so a failed write reaches the panel.
class FakeSessionService : public Framework::BaseService, public Corvane::Sessions::ISessionService {
public:
    FakeSessionService(Corvane::Sessions::DisconnectReason reason, Data::IVirtualTourRepository& repository)
        : BaseService("FakeSessionService"), reason(reason), repository(repository) {}

    // Left public and changeable so that a test can register the service once and set another
    // reason before it builds each scene.
    Corvane::Sessions::DisconnectReason reason;
    // One entry per call of RateSessionAsync, in the state the panel sent it.
    std::vector<Rating> ratings;

    bool IsQuitting() const override { return false; }
    Corvane::Sessions::SessionState State() const override {
        return Corvane::Sessions::SessionState::UNDEFINED;
    }
    std::shared_ptr<Corvane::Core::Models::CorvaneSession> CurrentSession() const override { return nullptr; }
    std::shared_ptr<Corvane::Core::Models::CorvaneSession> PreviousSession() const override {
        return nullptr;
    }
    // Within this class the plain name DisconnectReason finds this method and not the enum, which
    // is why the enum is written with its full namespace throughout the class.
    Corvane::Sessions::DisconnectReason DisconnectReason() const override { return reason; }
    bool IsSpectator() const override { return false; }
    std::uint8_t MaxPlayersInRoom() const override { return 30; }
    Engine::Task<void> EnterSessionAsync(std::shared_ptr<Corvane::Core::Models::CorvaneSession>,
                                         bool) override {
        return Engine::CompletedTask();
    }
    Engine::Task<void> QuitSessionAsync(Corvane::Sessions::DisconnectReason) override {
        return Engine::CompletedTask();
    }
    Engine::Task<void> RateSessionAsync(Rating rating) override {
        // The copy is stored before the ids below are filled in. The button test relies on this
        // order when it checks that the panel itself left the ids empty.
        ratings.push_back(rating);
        rating.SessionId = "s-1";
        rating.SessionInstanceId = "instance-1";
        rating.UserId = "dev-1";
        rating.Username = "Guest";
        rating.HostId = "guide-1";
        rating.AccountId = "account-1";
        return repository.SendSessionRatingAsync(rating);
    }
    void Register(Corvane::Sessions::ISessionServiceHandler*) override {}
    void Unregister(Corvane::Sessions::ISessionServiceHandler*) override {}

private:
    // Not owned. The repository has to outlive the registered service, which the member order of
    // PostSessionTest ensures.
    Data::IVirtualTourRepository& repository;
};

class FakeSceneService : public Framework::BaseService, public Corvane::ISceneService {
public:
    FakeSceneService() : BaseService("FakeSceneService") {}
    // Holds the autoEndTransition argument of each load, so comparing it with {true} checks in one
    // step that there was a single load and that its transition ends by itself.
    std::vector<bool> mySessionsLoads;

    int SplashScreenSceneIndex() const override { return 1; }
    int MySessionsSceneIndex() const override { return 2; }
    int SessionSceneIndex() const override { return 3; }
    int PostSessionSceneIndex() const override { return 4; }
    Engine::Task<void> LoadSplashScreenAsync() override { return Engine::CompletedTask(); }
    Engine::Task<void> UnloadSplashScreenAsync() override { return Engine::CompletedTask(); }
    Engine::Task<void> LoadMySessionsAsync(bool autoEndTransition) override {
        mySessionsLoads.push_back(autoEndTransition);
        return Engine::CompletedTask();
    }
    Engine::Task<void> UnloadMySessionsAsync() override { return Engine::CompletedTask(); }
    Engine::Task<void> LoadSessionAsync(bool) override { return Engine::CompletedTask(); }
    Engine::Task<void> UnloadSessionAsync() override { return Engine::CompletedTask(); }
    Engine::Task<void> LoadPostSessionAsync(bool) override { return Engine::CompletedTask(); }
    Engine::Task<void> UnloadPostSessionAsync() override { return Engine::CompletedTask(); }
    Engine::Task<void> EndTransitionAsync() override { return Engine::CompletedTask(); }
    void Register(Corvane::ISceneServiceHandler*) override {}
    void Unregister(Corvane::ISceneServiceHandler*) override {}
};

// The post-session scene as its builder lays it out: the coordinator on the
// root, one child object per panel.
struct PostSessionScene {
    Engine::GameObject* root = nullptr;
    UIPostSession* postSession = nullptr;
    UIExperienceRating* rating = nullptr;
    UIFullSession* full = nullptr;
    UIConnectionLost* lost = nullptr;
    Engine::GameObject* choice = nullptr;
    Engine::GameObject* problems = nullptr;
    Engine::GameObject* loading = nullptr;
    Engine::GameObject* thanks = nullptr;
    std::vector<Engine::UI::Toggle*> toggles;

    // Builds and wires the whole scene, then activates it. On return the panel choice is already
    // made: the tests read Panels() straight after construction, without stepping a frame.
    PostSessionScene() {
        // The reset is a call on the class, not on one panel, and it runs before this scene's
        // panel exists. The tests build many scenes in one process, so a case must not start from
        // what an earlier one left behind.
        UIExperienceRating::ResetForTests();
        root = Engine::GameObject::Create("PostSession");
        // The root stays inactive while components are added and their fields set. Wake-up code
        // then runs at the SetActive(true) below, when the references are in place; on an active
        // root it would run inside AddComponent and find them null.
        root->SetActive(false);
        postSession = root->AddComponent<UIPostSession>();
        auto* ratingObject = Engine::GameObject::Create("Rating", root);
        rating = ratingObject->AddComponent<UIExperienceRating>();
        full = Engine::GameObject::Create("Full", root)->AddComponent<UIFullSession>();
        lost = Engine::GameObject::Create("Lost", root)->AddComponent<UIConnectionLost>();
        postSession->ratingUI = rating;
        postSession->fullSessionUI = full;
        postSession->connectionLostUI = lost;
        const auto click = Engine::AudioClip::Create("click", 0.1f);
        rating->clickSFX = full->clickSFX = lost->clickSFX = click;
        rating->ratingContent = choice = Engine::GameObject::Create("Choice", ratingObject);
        rating->ratingBadContent = problems = Engine::GameObject::Create("Problems", ratingObject);
        rating->loadingIndicator = loading = Engine::GameObject::Create("Loading", ratingObject);
        rating->thankYouContent = thanks = Engine::GameObject::Create("Thanks", ratingObject);
        // The list holds the addresses of the panel's toggle fields, so the loop can fill each
        // field and also remember the toggle by position. That position matters: toggles[2] is
        // hadPoorAudioToggle, and entry 2 of the flags list in the button test sets HadPoorAudio.
        // A new toggle has to go in the same place in both lists.
        for (auto* slot :
             {&rating->didNotHearHostToggle, &rating->didNotHearOthersToggle, &rating->hadPoorAudioToggle,
              &rating->hadQuietAudioToggle, &rating->hadPoorVideoToggle, &rating->hadVideoLagToggle,
              &rating->hadVideoFreezeToggle, &rating->didNotLikeControlsToggle,
              &rating->couldNotShareVideoToggle}) {
            *slot = Engine::GameObject::Create("Toggle", problems)->AddComponent<Engine::UI::Toggle>();
            toggles.push_back(*slot);
        }
        // Clears the sounds of earlier scenes so that ClickSounds() counts from zero. It comes
        // before the activation, so a sound played on waking would still be counted and would fail
        // the checks for one click.
        Engine::AudioSource::ClearAllPlayed();
        root->SetActive(true);
    }
    // Destroys the root and its children at once rather than at the end of a frame, so the scene
    // of one loop pass is gone before the next pass builds its own.
    ~PostSessionScene() { Engine::GameObject::DestroyImmediate(root); }

    // The order is rating, full session, connection lost. The expected lists in the tests depend
    // on it: {false, true, false} means that just the full-session panel is showing.
    std::vector<bool> Panels() const {
        return {rating->gameObject()->activeSelf(), full->gameObject()->activeSelf(),
                lost->gameObject()->activeSelf()};
    }
};

// Starts from a default Rating and applies the setter, so an expected value names only the flags
// that differ from the default.
Rating Flags(std::function<void(Rating&)> set) {
    Rating rating;
    set(rating);
    return rating;
}

// Compares the ten answer flags and leaves out the ids, which are checked separately. A flag added
// to the rating must be added here too, otherwise a wrong value in it goes unnoticed.
bool SameFlags(const Rating& a, const Rating& b) {
    return a.DidLike == b.DidLike && a.DidNotHearHost == b.DidNotHearHost &&
           a.DidNotHearOthers == b.DidNotHearOthers && a.HadPoorAudio == b.HadPoorAudio &&
           a.HadQuietAudio == b.HadQuietAudio && a.HadPoorVideo == b.HadPoorVideo &&
           a.HadVideoLag == b.HadVideoLag && a.HadVideoFreeze == b.HadVideoFreeze &&
           a.DidNotLikeControls == b.DidNotLikeControls && a.CouldNotShareVideo == b.CouldNotShareVideo;
}

// The member order is part of the setup. Members are built from top to bottom, so the server and
// the client exist before the repository that uses them, and the registry exists before the scene
// service is registered in it. They are destroyed in reverse, so the registry goes before the
// repository that the fake session service refers to.
class PostSessionTest : public ::testing::Test {
protected:
    Testing::LogCapture logs;
    Testing::TourDatabaseServer server;
    Net::HttpClient client;
    // This initializer calls a member function on a fixture that is still being built. That works
    // because MakeRepository reads only server and client, both declared above.
    std::unique_ptr<Data::KnackVirtualTourRepository> repository = MakeRepository();
    Framework::ServiceRegistry registry;
    FakeSceneService* scenes = registry.RegisterService<FakeSceneService>();
    Testing::FrameDriver driver;

    void SetUp() override { Engine::Debug::SetDefaultSinkEnabled(false); }
    void TearDown() override { Engine::Debug::SetDefaultSinkEnabled(true); }

    std::unique_ptr<Data::KnackVirtualTourRepository> MakeRepository() {
        Data::KnackSettings settings;
        settings.restUrl = server.BaseUrl();
        settings.applicationId = "post-session";
        settings.restApiKey = "post-session-key";
        settings.requestTimeout = std::chrono::seconds(10);
        Data::KnackRepositoryOptions options;
        options.settings = settings;
        options.client = &client;
        return std::make_unique<Data::KnackVirtualTourRepository>(std::move(options));
    }

    // Registering is left to the test instead of the fixture, so that one test can run with no
    // session service at all. The reason can be changed later through the returned pointer.
    FakeSessionService* Sessions(DisconnectReason reason) {
        return registry.RegisterService<FakeSessionService>(reason, *repository);
    }

    // Counts the sounds of all audio sources since the last PostSessionScene was built, because
    // its constructor clears the list.
    std::size_t ClickSounds() const { return Engine::AudioSource::AllPlayed().size(); }
};

} // namespace

TEST_F(PostSessionTest, ReasonPicksExactlyOnePanelAndTheNoticesLeaveWithoutARating) {
    struct Case {
        DisconnectReason reason;
        std::vector<bool> panels;
        // Null marks a panel that is not left through a notice's exit button; the loop then checks
        // only which panel is showing.
        std::function<void(PostSessionScene&)> exit;
    };
    const Case cases[] = {
        {DisconnectReason::User, {true, false, false}, nullptr},
        {DisconnectReason::FullSession,
         {false, true, false},
         [](PostSessionScene& s) { s.full->Exit_Click(); }},
        {DisconnectReason::ConnectionLost,
         {false, false, true},
         [](PostSessionScene& s) { s.lost->Exit_Click(); }},
    };
    auto* sessions = Sessions(DisconnectReason::User);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        // Has to be set before the scene is built, since the panel is picked while the constructor
        // activates the root.
        sessions->reason = c.reason;
        scenes->mySessionsLoads.clear();
        PostSessionScene scene;
        EXPECT_EQ(scene.Panels(), c.panels);
        if (!c.exit)
            continue;
        c.exit(scene);
        driver.Step();
        EXPECT_EQ(scene.Panels(), (std::vector<bool>{false, false, false})) << "the notice closes";
        EXPECT_EQ(scenes->mySessionsLoads, (std::vector<bool>{true}));
        EXPECT_EQ(ClickSounds(), 1u);
        EXPECT_TRUE(sessions->ratings.empty());
    }
    // Stands after the loop and so covers all three reasons: neither showing a panel nor leaving a
    // notice may contact the tour database.
    EXPECT_EQ(server.RequestCount(), 0u);
}

// Runs twelve cases twice, first with writes that succeed and then with writes that fail. Three
// cases are written out and nine are generated, one for each problem toggle. Each run builds a new
// scene but shares the services and the server, so their records are cleared first.
TEST_F(PostSessionTest, EachButtonSendsOneRatingAndLoadsMySessionsOnceEvenWhenTheWriteFails) {
    struct Case {
        std::string name;
        std::function<void(PostSessionScene&)> press;
        Rating expected;
    };
    std::vector<Case> cases = {
        {"good", [](PostSessionScene& s) { s.rating->RateGood_Click(); },
         Flags([](Rating& r) { r.DidLike = true; })},
        {"cancel", [](PostSessionScene& s) { s.rating->Cancel_Click(); }, Rating{}},
        {"bad without problems",
         [](PostSessionScene& s) {
             s.rating->RateBad_Click();
             s.rating->SendBadRating_Click();
         },
         Rating{}},
    };
    // Entry i must set the flag that belongs to toggles[i] of PostSessionScene. The generated
    // cases pair the two lists by index alone.
    const std::vector<std::function<void(Rating&)>> flags = {
        [](Rating& r) { r.DidNotHearHost = true; },     [](Rating& r) { r.DidNotHearOthers = true; },
        [](Rating& r) { r.HadPoorAudio = true; },       [](Rating& r) { r.HadQuietAudio = true; },
        [](Rating& r) { r.HadPoorVideo = true; },       [](Rating& r) { r.HadVideoLag = true; },
        [](Rating& r) { r.HadVideoFreeze = true; },     [](Rating& r) { r.DidNotLikeControls = true; },
        [](Rating& r) { r.CouldNotShareVideo = true; },
    };
    for (std::size_t i = 0; i < flags.size(); ++i)
        cases.push_back({"bad with toggle " + std::to_string(i),
                         [i](PostSessionScene& s) {
                             // A bad rating takes two presses. The first only swaps the choice for
                             // the problem list, and the second sends, so the toggle has to be set
                             // between them.
                             s.rating->RateBad_Click();
                             EXPECT_FALSE(s.choice->activeSelf());
                             EXPECT_TRUE(s.problems->activeSelf());
                             s.toggles[i]->SetIsOn(true);
                             s.rating->SendBadRating_Click();
                         },
                         Flags(flags[i])});

    auto* sessions = Sessions(DisconnectReason::User);
    for (const bool writeFails : {false, true}) {
        // Removes the failing answer, so the first pass gets the server's normal reply whatever
        // was scripted before.
        server.ClearScripts();
        // The script is set once for the whole pass. ClearRequests in the case loop leaves it in
        // place, so each of the twelve presses gets the 500 answer.
        if (writeFails)
            server.Script("POST", RatingsPath, 500, R"({"errors":[{"message":"down"}]})");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name + (writeFails ? " (write fails)" : ""));
            sessions->ratings.clear();
            scenes->mySessionsLoads.clear();
            server.ClearRequests();
            // Cleared before the scene is built, so the exception count below belongs to this case
            // alone.
            logs.Clear();
            PostSessionScene scene;
            EXPECT_TRUE(scene.choice->activeSelf());
            EXPECT_FALSE(scene.problems->activeSelf() || scene.loading->activeSelf() ||
                         scene.thanks->activeSelf());

            c.press(scene);
            // The choice and the problem list go in the frame of the press.
            EXPECT_FALSE(scene.choice->activeSelf());
            EXPECT_FALSE(scene.problems->activeSelf());
            EXPECT_TRUE(scene.loading->activeSelf());
            // A second press while the first rating is on its way is ignored.
            scene.rating->RateGood_Click();
            scene.rating->Cancel_Click();
            // The rating travels over HTTP to the test server, so the test pumps until the load
            // shows up instead of stepping a fixed number of frames. It stops here on a timeout,
            // because the checks below would have nothing to look at.
            ASSERT_TRUE(driver.PumpUntil([&] { return !scenes->mySessionsLoads.empty(); }, 10.0));
            // A press that comes after the load was requested must not start another rating
            // either.
            scene.rating->SendBadRating_Click();
            // Two more frames give a wrongly started second rating or load time to appear before
            // the counts are checked.
            driver.Step(2);

            ASSERT_EQ(sessions->ratings.size(), 1u);
            const auto& sent = sessions->ratings[0];
            EXPECT_TRUE(SameFlags(sent, c.expected));
            EXPECT_FALSE(sent.SessionId || sent.SessionInstanceId || sent.UserId || sent.Username ||
                         sent.HostId || sent.AccountId)
                << "the session service fills the ids";
            EXPECT_EQ(scenes->mySessionsLoads, (std::vector<bool>{true}));
            EXPECT_FALSE(scene.loading->activeSelf());
            EXPECT_TRUE(scene.thanks->activeSelf());
            // One sound per case, even though the bad path has two presses and three further
            // presses were ignored.
            EXPECT_EQ(ClickSounds(), 1u);
            // Exactly one request also in the failing pass, so a failed write is not retried.
            EXPECT_EQ(server.RequestCount(), 1u);
            // A failed write must be logged once as an exception and still lead to the thanks and
            // the next scene. A successful one must log no exception.
            EXPECT_EQ(logs.Lines(Engine::LogLevel::Exception).size(), writeFails ? 1u : 0u) << logs.Joined();
        }
    }
    // Twelve records after twenty-four presses: the count covers both passes, and the failing one
    // must have stored nothing.
    EXPECT_EQ(server.Records("object_35").size(), cases.size()) << "the successful writes arrived";
}

// Sessions() is deliberately not called, so the registry holds only the scene service. The
// coordinator falls back to the rating panel, and both it and the panel log the lack of a service.
TEST_F(PostSessionTest, WithoutASessionServiceTheRatingIsSkippedAndMySessionsStillLoads) {
    PostSessionScene scene;
    EXPECT_TRUE(
        logs.Has(Engine::LogLevel::Error, "UIPostSession requires the ISessionService to be active."));
    EXPECT_EQ(scene.Panels(), (std::vector<bool>{true, false, false}));
    scene.rating->RateGood_Click();
    // No request is sent on this path, so stepping two frames is enough and no waiting on the
    // server is needed.
    driver.Step(2);
    EXPECT_TRUE(
        logs.Has(Engine::LogLevel::Error, "UIExperienceRating requires the ISessionService to be active."));
    EXPECT_EQ(scenes->mySessionsLoads, (std::vector<bool>{true}));
    EXPECT_TRUE(scene.thanks->activeSelf());
    EXPECT_EQ(server.RequestCount(), 0u);
}
