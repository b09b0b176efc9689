/*
 * Steps SessionConnectivityProvider, the watchdog under test, through simulated frames and checks
 * when it connects, reconnects, shows a toast and gives up. A test sets outcomes and connected
 * flags on the fakes, steps the frame driver, then reads the shared journal, the toast and the
 * recorded quits. A give-up runs in a circle: the watchdog asks the fake session service to quit,
 * and that calls the watchdog's Disconnect(), which ends up in the journal as room.Disconnect. A
 * loss is acted on only after a connect in which both sides succeeded, so tests about losses begin
 * with Connect().
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SessionFakes.h"
#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "app/localization/LocaleControl.h"
#include "app/sessions/SessionConnectivityProvider.h"
#include "app/ui/UIKitFactory.h"
#include "app/ui/UIToast.h"
#include "platform/device/Reachability.h"
#include "platform/device/Services.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using namespace SessionTesting;
using Corvane::Core::Models::CorvaneSession;
using Corvane::Sessions::DisconnectReason;
using Corvane::Sessions::InstanceLocator;
using Corvane::Sessions::SessionConnectivityProvider;
using Corvane::Sessions::SessionState;
using Engine::Color;
using Engine::LogLevel;

namespace {

// Frames of 0.25 s: exact in binary, so 480 frames are exactly 120 s.
constexpr double kFrame = 0.25;
constexpr int kFramesIn120Seconds = 480;

// The parent the watchdog reads and gives up through. Its quit behaves as the
// real one does: quitting at once, the watchdog disconnected at once, the next
// scene a few frames later.
class FakeSessionService final : public Framework::BaseService, public Corvane::Sessions::ISessionService {
public:
    FakeSessionService() : BaseService("SessionService") {}

    // Emptied by a quit. A test that goes on with another session puts a new object here itself.
    std::shared_ptr<CorvaneSession> current = std::make_shared<CorvaneSession>();
    bool quitting = false;
    // Gets one entry per quit, so a repeated give-up shows as a second entry. The type is spelled
    // in full because the member function DisconnectReason() hides the enum's short name inside
    // this class.
    std::vector<Corvane::Sessions::DisconnectReason> quits;
    // Has to be set before the first quit, which calls through it without a check; SetUp() does
    // so.
    Corvane::Sessions::ISessionConnectivityProvider* provider = nullptr;

    bool IsQuitting() const override { return quitting; }
    SessionState State() const override { return SessionState::LOBBY; }
    std::shared_ptr<CorvaneSession> CurrentSession() const override { return current; }
    std::shared_ptr<CorvaneSession> PreviousSession() const override { return nullptr; }
    // Answers User until a quit has been recorded, then the reason of the latest one.
    Corvane::Sessions::DisconnectReason DisconnectReason() const override {
        return quits.empty() ? Corvane::Sessions::DisconnectReason::User : quits.back();
    }
    bool IsSpectator() const override { return false; }
    std::uint8_t MaxPlayersInRoom() const override { return 30; }
    Engine::Task<void> EnterSessionAsync(std::shared_ptr<CorvaneSession>, bool) override { co_return; }
    Engine::Task<void> QuitSessionAsync(Corvane::Sessions::DisconnectReason reason) override {
        quits.push_back(reason);
        quitting = true;
        // Comes before the first wait, so the watchdog is disconnected by the time the caller gets
        // the task back. LeavingResetsTheCounterAndAnAttemptThatEndsLaterDoesNothing relies on
        // that: it checks the watchdog right after the call, without stepping a frame.
        provider->Disconnect();
        current.reset();
        // Until both waits are over, IsQuitting() is true while CurrentSession() is already null,
        // a state the watchdog has to cope with.
        co_await Engine::NextFrame();
        co_await Engine::NextFrame();
        quitting = false;
    }
    Engine::Task<void> RateSessionAsync(Corvane::Core::Models::SessionRating) override { co_return; }
    void Register(Corvane::Sessions::ISessionServiceHandler*) override {}
    void Unregister(Corvane::Sessions::ISessionServiceHandler*) override {}
};

// GoogleTest builds a new fixture for each test, so settings on the fakes do not carry over. The
// finders, the reachability, the locale and the log sink are static and do carry over, which is
// why TearDown() has to undo them.
class WatchdogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Debug::SetDefaultSinkEnabled(false);
        Device::Services::SetReachability(reachability);
        // The three finders capture this fixture and hand out the addresses of its members, so
        // they must be reset before it is destroyed.
        InstanceLocator<Corvane::Photon::IPhotonService>::SetFinder([this] { return &room; });
        InstanceLocator<Corvane::WebRTC::IWebRTCConference>::SetFinder([this] { return &conference; });
        InstanceLocator<Corvane::Sessions::ISessionUI>::SetFinder([this] { return &ui; });

        toast = Corvane::UI::UIKitFactory::CreateToast();
        // The fake UI hands out the same toast object that ToastShows() inspects.
        ui.toast = toast;
        // The scene's texts, without the package: the component is kept from
        // starting so that only this table is used.
        Corvane::Localization::LocaleControl::ResetForTests();
        auto* locale =
            Engine::GameObject::Create("LocaleControl")->AddComponent<Corvane::Localization::LocaleControl>();
        locale->SetEnabled(false);
        locale->LoadStrings(std::make_shared<Corvane::Localization::StringTable>(
            "UIText_ja", Corvane::Localization::Locale{"en", "English"},
            std::map<std::string, std::string, std::less<>>{
                {"Dialog.Message.Reconnecting", "Reconnecting..."},
                {"Dialog.Message.Reconnected", "Reconnected"}}));

        registry = std::make_unique<Framework::ServiceRegistry>();
        session = registry->RegisterService<FakeSessionService>();
        watchdog = registry->RegisterDataProvider<SessionConnectivityProvider>(session);
        // Set before the registry starts, so that the pointer is in place before the watchdog can
        // ask for a quit.
        session->provider = watchdog;
        registry->Start();
    }
    void TearDown() override {
        // The registry goes first, while the fakes and finders that its services use are still in
        // place. From here on the session and watchdog pointers must not be used.
        registry.reset();
        InstanceLocator<Corvane::Photon::IPhotonService>::Reset();
        InstanceLocator<Corvane::WebRTC::IWebRTCConference>::Reset();
        InstanceLocator<Corvane::Sessions::ISessionUI>::Reset();
        Corvane::Localization::LocaleControl::ResetForTests();
        Device::Services::ResetForTests();
        Engine::Debug::SetDefaultSinkEnabled(true);
    }

    // The first connect of the session, both sides succeeding.
    void Connect() {
        // Relies on both connect outcomes being Succeed, their default. The task is then complete
        // without a single frame, so no disconnected time can build up here. A failed ASSERT
        // leaves only this helper, and the calling test carries on.
        auto task = watchdog->ConnectAsync();
        ASSERT_TRUE(task.IsCompleted());
        ASSERT_TRUE(task.Result());
        // Forgets room.Connect and conference.Connect, so that later journal checks list just what
        // the watchdog did afterwards.
        journal.clear();
    }
    void Offline(bool offline) {
        reachability->SetReachability(offline ? Device::NetworkReachability::NotReachable
                                              : Device::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    // All three conditions must hold, so a false result may mean a closed toast, another text or
    // another colour.
    bool ToastShows(const std::string& text, Color color) const {
        return toast->IsOpen() && toast->text->text() == text && toast->backgroundImage->color() == color;
    }
    // Used where the number of attempts matters but the rest of the journal does not.
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : journal)
            n += c == call;
        return n;
    }

    // Declared before the room and the conference, which keep references to it: members are
    // destroyed in reverse order, so the journal outlives both.
    Journal journal;
    FakeRoomClient room{journal};
    FakeConference conference{journal};
    FakeSessionUI ui;
    std::shared_ptr<Device::FakeReachability> reachability = std::make_shared<Device::FakeReachability>();
    // Keeps log lines for the tests to count even though SetUp() turns the default sink off.
    Testing::LogCapture logs;
    // One Step() is one frame of kFrame seconds, so Step(8) lets 2 s pass.
    Testing::FrameDriver driver{kFrame};
    std::unique_ptr<Framework::ServiceRegistry> registry;
    // The session and the watchdog are obtained from the registry and are plain pointers here, so
    // the fixture does not delete them.
    FakeSessionService* session = nullptr;
    SessionConnectivityProvider* watchdog = nullptr;
    Corvane::UI::UIToast* toast = nullptr;
    const Color red{1, 0, 0, 1};
    const Color green{0, 1, 0, 1};
};

} // namespace

// The journal must match exactly, order included. A failed room connect therefore proves that the
// conference was not even asked, and a failed conference connect still makes the whole result
// false although the room is up.
TEST_F(WatchdogTest, ConnectJoinsTheRoomFirstAndTheConferenceSecond) {
    struct Case {
        Outcome room, conference;
        bool result;
        Journal calls;
    } cases[] = {
        {Outcome::Fail, Outcome::Succeed, false, {"room.Connect"}},
        {Outcome::Succeed, Outcome::Fail, false, {"room.Connect", "conference.Connect"}},
        {Outcome::Succeed, Outcome::Succeed, true, {"room.Connect", "conference.Connect"}},
    };
    for (const auto& c : cases) {
        journal.clear();
        // An earlier pass may have left a side connected, which would falsify the IsConnected()
        // check of the next one.
        room.connected = conference.connected = false;
        room.connect.outcome = c.room;
        conference.connect.outcome = c.conference;
        auto task = watchdog->ConnectAsync();
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_EQ(task.Result(), c.result);
        EXPECT_EQ(journal, c.calls);
        EXPECT_EQ(watchdog->WasConnectedInitially(), c.result);
        EXPECT_EQ(watchdog->IsConnected(), c.result);
    }

    // Never both at once: the conference waits for a room connect that is still running.
    journal.clear();
    // The last case left the watchdog connected, so this drops both sides again. The single
    // journal entry after three frames shows that no reconnect was started beside the running
    // connect either.
    room.connected = conference.connected = false;
    room.connect.outcome = Outcome::Hold;
    auto task = watchdog->ConnectAsync();
    driver.Step(3);
    EXPECT_EQ(journal, (Journal{"room.Connect"}));
    room.connect.Release(true);
    // A released connect resumes in a later frame, so the task needs frames to finish; the limit
    // of 10 makes a hang fail instead of running on.
    ASSERT_TRUE(driver.StepUntil([&] { return task.IsCompleted(); }, 10));
    EXPECT_TRUE(task.Result());
    EXPECT_EQ(journal, (Journal{"room.Connect", "conference.Connect"}));
}

TEST_F(WatchdogTest, AFirstConnectThatFailedLeavesTheWatchdogDisarmed) {
    conference.connect.outcome = Outcome::Fail;
    auto task = watchdog->ConnectAsync();
    ASSERT_FALSE(task.Result());
    journal.clear();
    // The room did connect, as only the conference was set to fail. Losing it now is a real loss,
    // which an armed watchdog would answer with room.Reconnect and, within these 20 frames (5 s),
    // a red toast.
    room.connected = false;
    driver.Step(20);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(watchdog->IsReconnecting());
    EXPECT_FALSE(toast->IsOpen());
}

// Both cases cut the connect in the middle, once in each of its two stages. Disconnect() has to be
// remembered across the wait, because the held side reports success afterwards.
TEST_F(WatchdogTest, ADisconnectDuringTheConnectEndsItWithoutArmingTheWatchdog) {
    struct Case {
        const char* name;
        bool holdRoom; // else the conference's connect is held
        Journal calls;
    } cases[] = {
        {"during the room connect", true, {"room.Connect", "room.Disconnect"}},
        {"during the conference connect", false, {"room.Connect", "conference.Connect", "room.Disconnect"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        room.connected = conference.connected = false;
        room.connect.outcome = c.holdRoom ? Outcome::Hold : Outcome::Succeed;
        conference.connect.outcome = c.holdRoom ? Outcome::Succeed : Outcome::Hold;
        auto task = watchdog->ConnectAsync();
        driver.Step(2);
        // Guards the set-up: if the connect had already finished, the Disconnect() below would not
        // interrupt anything.
        ASSERT_FALSE(task.IsCompleted());
        watchdog->Disconnect(); // the guest quits the session being entered
        // The held side still reports success, as a connect that was under way may.
        (c.holdRoom ? room.connect : conference.connect).Release(true);
        ASSERT_TRUE(driver.StepUntil([&] { return task.IsCompleted(); }, 10));
        EXPECT_FALSE(task.Result());
        EXPECT_EQ(journal, c.calls) << "no conference connect after the room was left";
        EXPECT_FALSE(watchdog->WasConnectedInitially());
        // The release marked the held side connected, yet the other side or the session may be
        // down. 20 frames, or 5 s, give a wrongly armed watchdog time to show itself in the
        // journal.
        driver.Step(20);
        EXPECT_EQ(journal, c.calls) << "no watchdog for a session already left";
        EXPECT_FALSE(watchdog->IsReconnecting());
    }
}

TEST_F(WatchdogTest, ALossThatHealsWithinOneFrameShowsNoToast) {
    Connect();
    // The attempt must fail here, or it would mark the room connected itself and the loss would
    // not heal on its own.
    room.reconnect.outcome = Outcome::Fail;
    room.connected = false;
    driver.Step();
    EXPECT_TRUE(watchdog->IsReconnecting());
    EXPECT_EQ(journal, (Journal{"room.Reconnect"})) << "a first attempt at once";
    room.connected = true; // back by itself
    // 12 frames are 3 s, long enough for a toast that was merely delayed to appear.
    driver.Step(12);
    EXPECT_FALSE(watchdog->IsReconnecting());
    EXPECT_FALSE(toast->IsOpen());
}

TEST_F(WatchdogTest, ALostRoomIsReconnectedFirstThenTheConferenceAndTheGreenToastFollows) {
    for (bool conferenceDropsToo : {false, true}) {
        SCOPED_TRACE(conferenceDropsToo ? "both down" : "room down, conference up");
        // The fixture is shared by both passes, so the second one starts with the green toast of
        // the first, which needs these 5 s to close.
        room.connected = conference.connected = true;
        driver.Step(20); // any earlier toast has gone
        ASSERT_FALSE(toast->IsOpen());
        Connect();
        room.reconnect.outcome = Outcome::Hold;
        room.connected = false;
        // In the first pass the conference stays up, so the repair needs one step; in the second
        // it needs two.
        conference.connected = !conferenceDropsToo;

        // The attempt is held for all 8 frames. The counter must keep running meanwhile and reach
        // 8 * 0.25 = 2 s.
        driver.Step(8);
        EXPECT_EQ(journal, (Journal{"room.Reconnect"})) << "no second connect while one runs";
        EXPECT_TRUE(ToastShows("Reconnecting...", red));
        EXPECT_FLOAT_EQ(watchdog->DisconnectedTimePassed(), 8 * kFrame);

        room.reconnect.Release(true);
        // The held attempt resumes after the release, and the conference connect, where needed,
        // follows it within these two frames.
        driver.Step(2);
        if (conferenceDropsToo)
            EXPECT_EQ(journal, (Journal{"room.Reconnect", "conference.Connect"}))
                << "room first, conference next";
        else
            EXPECT_EQ(journal, (Journal{"room.Reconnect"}));
        EXPECT_TRUE(watchdog->IsConnected());
        EXPECT_TRUE(ToastShows("Reconnected", green));
        // The green toast may be up while IsReconnecting() is still true; one more frame ends the
        // reconnecting state.
        driver.Step();
        EXPECT_FALSE(watchdog->IsReconnecting());
        EXPECT_EQ(Count("room.Reconnect"), 1);
    }
}

TEST_F(WatchdogTest, OfflineForMoreThan120SecondsLeavesOnceWithConnectionLost) {
    Connect();
    Offline(true);
    room.connected = false;
    conference.connected = false;
    // 480 * 0.25 s is exactly 120 s, the last moment at which the watchdog must still wait. The
    // next single frame brings 120.25 s and the quit.
    driver.Step(kFramesIn120Seconds);
    EXPECT_TRUE(session->quits.empty()) << "exactly 120 s is not more than 120 s";
    EXPECT_TRUE(ToastShows("Reconnecting...", red));
    EXPECT_TRUE(journal.empty()) << "no attempt without reachability";

    driver.Step();
    EXPECT_EQ(session->quits, (std::vector<DisconnectReason>{DisconnectReason::ConnectionLost}));
    // The fake's quit is over after two frames, so most of these 40 run with IsQuitting() false
    // again. A counter that was not reset or a watchdog still armed could ask for a second quit
    // here.
    driver.Step(40);
    EXPECT_EQ(session->quits.size(), 1u);
    EXPECT_EQ(journal, (Journal{"room.Disconnect"}));
    EXPECT_FALSE(watchdog->IsReconnecting());
    EXPECT_FALSE(watchdog->WasConnectedInitially());
}

TEST_F(WatchdogTest, APendingReconnectDoesNotDelayTheGiveUpAndEndsSilently) {
    Connect();
    room.reconnect.outcome = Outcome::Hold;
    room.connected = false;
    // The attempt hangs for the whole time, so the limit has to be checked beside a running
    // attempt and not after it.
    driver.Step(kFramesIn120Seconds + 1);
    EXPECT_EQ(session->quits, (std::vector<DisconnectReason>{DisconnectReason::ConnectionLost}));
    EXPECT_EQ(Count("room.Reconnect"), 1);

    // The attempt that was running finishes after the give-up.
    room.reconnect.Release(true);
    conference.connected = true;
    driver.Step(4);
    EXPECT_FALSE(ToastShows("Reconnected", green));
    EXPECT_EQ(session->quits.size(), 1u);
    EXPECT_EQ(Count("room.Reconnect"), 1) << "no attempt after the give-up";
    EXPECT_EQ(Count("conference.Connect"), 0);
}

TEST_F(WatchdogTest, LeavingResetsTheCounterAndAnAttemptThatEndsLaterDoesNothing) {
    Connect();
    room.reconnect.outcome = Outcome::Hold;
    room.connected = false;
    driver.Step(10);
    ASSERT_TRUE(watchdog->IsReconnecting());

    // The task is kept so that its end can be checked below; the fake's quit needs two frames to
    // finish.
    auto quit = session->QuitSessionAsync(DisconnectReason::User);
    // No frame has passed since the quit began, so the reset must happen within Disconnect()
    // itself.
    EXPECT_FALSE(watchdog->IsReconnecting());
    EXPECT_FALSE(watchdog->WasConnectedInitially());
    room.reconnect.Release(true);
    conference.connected = true;
    driver.Step(10);
    EXPECT_TRUE(quit.IsCompleted());
    EXPECT_FALSE(ToastShows("Reconnected", green));

    // A new session is watched afresh.
    session->current = std::make_shared<CorvaneSession>();
    journal.clear();
    // The late release had marked the room connected again, so it is dropped once more to give the
    // watchdog a loss to ignore.
    room.connected = false;
    driver.Step(5);
    EXPECT_TRUE(journal.empty()) << "disarmed until the next connect";
}

TEST_F(WatchdogTest, AnAttemptThatThrowsEndsOnlyThatAttempt) {
    Connect();
    room.reconnect.outcome = Outcome::Throw;
    room.connected = false;
    // Three frames give three attempts and three logged exceptions: a throwing attempt neither
    // stops the watchdog nor makes it pause before the next one.
    driver.Step(3);
    EXPECT_EQ(Count("room.Reconnect"), 3);
    EXPECT_EQ(logs.Lines(LogLevel::Exception).size(), 3u);
    room.reconnect.outcome = Outcome::Succeed;
    // One frame is enough here, as the attempt succeeds at once and the conference was up all
    // along.
    driver.Step();
    EXPECT_TRUE(watchdog->IsConnected());
    EXPECT_TRUE(ToastShows("Reconnected", green));
}
