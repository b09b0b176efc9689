// The application entering a session joins its room on the local room server
// and its conference on the local signalling server (loopback media), and a
// scripted guide in that room moves the session's tour state.
#include <gtest/gtest.h>

#include <string>

#include "ApplicationParts.h"
#include "GuestFixture.h"
#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "capture/CaptureServices.h"
#include "capture/interfaces/IPresentingService.h"
#include "capture/interfaces/IPresentingServiceHandler.h"
#include "live/LiveSession.h"
#include "live/interfaces/IWebRTCConference.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "platform/call/CallFactory.h"
#include "platform/engine/scene/World.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/net/HttpClient.h"
#include "testing/LogCapture.h"
#include "testing/RoomPeer.h"
#include "tools/guide/GuideCommands.h"
#include "tools/guide/GuideRoomMember.h"

using Corvane::Sessions::SessionState;

namespace {

// Tells which stops the presenting service passed on; takes no presentation.
struct StopRecorder final : Corvane::Presenting::IPresentingServiceHandler {
    // Counts from registration on. The first test registers the recorder after the tour has
    // started, so the expected 1 covers the ended state alone.
    int stops = 0;
    bool PresentationRequested(std::shared_ptr<Corvane::Core::Models::Asset>, bool, float) override {
        return false;
    }
    bool PresentationRequested(std::shared_ptr<Corvane::WebRTC::WebRTCClient>) override { return false; }
    void PresentationStarted(std::shared_ptr<Corvane::Core::Models::Asset>) override {}
    void PresentationStarted(std::shared_ptr<Corvane::WebRTC::WebRTCClient>) override {}
    void PresentationStopped() override { ++stops; }
};

// SetUp brings up the servers and writes the settings but leaves the application off. Each test
// calls StartApplication itself, so it can have its log capture in place first.
class GuestInSessionRoom : public E2e::GuestFixture {
protected:
    GuestInSessionRoom() : GuestFixture("e2e0device0000000000000000000002") {}

    void SetUp() override {
        E2e::RegisterLiveParts();
        MakeFolder("corvane-e2e-room-");
        StartRoomServer();
        StartSignalServer();
        // The factory has to be in place before a test starts the application and enters a
        // session. AfterApplicationEnded takes it out again.
        Corvane::WebRTC::CorvaneWebRTCConference::SetCallFactory(Call::CallFactory::Loopback());
        StartDatabase({"48291"});
        // A failed ASSERT inside a helper only returns from that helper. The macro makes SetUp
        // return as well, so no settings are written after a failed redirection.
        ASSERT_NO_FATAL_FAILURE(PointToursAtLocalServers());
        WriteSettings();
    }

    void BeforeApplicationEnds() override {
        // Either pointer may be empty here, since each test fills just one of them, and resetting
        // an empty unique_ptr does nothing.
        guide.reset();
        guideMember.reset();
    }
    void AfterApplicationEnded() override {
        // The locator and the call factory are both reached through static calls, so what is left
        // in them would outlive this fixture object and be met by the next test in the process.
        Corvane::Sessions::InstanceLocator<Corvane::WebRTC::IWebRTCConference>::Reset();
        Corvane::WebRTC::CorvaneWebRTCConference::SetCallFactory(nullptr);
    }

    std::unique_ptr<Testing::RoomPeer> guide;
    std::unique_ptr<Guide::GuideRoomMember> guideMember;
};

} // namespace

// The guide only writes here. Results are read from the guest's services, the room server and the
// log, so the peer's own view of the room plays no part.
TEST_F(GuestInSessionRoom, TheGuidesTourStateMovesTheSessionAndItsEndStopsPresentingLocally) {
    // Capture begins before the application does, because the later waits search the captured
    // lines and would miss one written earlier.
    Testing::LogCapture logs;
    StartApplication();
    auto* sessions = app->Registry()->TryGetService<Corvane::Sessions::ISessionService>();
    auto* presenting = app->Registry()->TryGetService<Corvane::Presenting::IPresentingService>();
    ASSERT_TRUE(sessions);
    ASSERT_TRUE(presenting);

    ASSERT_NO_FATAL_FAILURE(JoinFirstSession(logs));
    // Entering the session and joining the room are waited for separately. Only after this line is
    // the room looked up on the server.
    ASSERT_TRUE(RunUntil([&] { return logs.Contains("[photon] Joined room "); }, 60)) << logs.Joined();
    auto session = sessions->CurrentSession();
    ASSERT_TRUE(session && session->Id);
    ASSERT_TRUE(roomServer->GetRoom(*session->Id)) << "the room is named by the session's id";
    ASSERT_TRUE(RunUntil(
        [&] {
            // The predicate may run before a conference exists, so a null instance counts as not
            // connected yet and the wait goes on.
            auto* conference = Corvane::WebRTC::CorvaneWebRTCConference::Instance();
            return conference && conference->IsConnected();
        },
        15))
        << logs.Joined();
    // The scripted guide has not been created at this point and later joins only the room, so the
    // single listener expected is the guest's.
    EXPECT_EQ(signalServer->Listeners(*session->Id).size(), 1u)
        << "the conference listens on the session's id";

    Room::AppSettings guideSettings;
    guideSettings.appIdRealtime = "local-room-app";
    guideSettings.server = "127.0.0.1";
    guideSettings.port = roomServer->WssPort();
    guideSettings.caFile = (folder / "ca.pem").string();
    guide = std::make_unique<Testing::RoomPeer>("guide", guideSettings);
    ASSERT_TRUE(guide->Join(*session->Id));

    // The state is written as text here and as the number 3 further down, which has to arrive as
    // TOUR_ENDED. Between them the two writes cover both forms a room value can take.
    ASSERT_TRUE(guide->Client().SetRoomProperties({{"tourState", Room::RoomValue("TOUR_STARTED")}}));
    ASSERT_TRUE(RunUntil([&] { return sessions->State() == SessionState::TOUR_STARTED; }, 10))
        << logs.Joined();
    // Registered only once the tour has started, so a stop passed on while entering the session
    // cannot raise the count.
    StopRecorder recorder;
    presenting->Register(&recorder);

    ASSERT_TRUE(guide->Client().SetRoomProperties({{"tourState", Room::RoomValue(3)}}));
    ASSERT_TRUE(RunUntil([&] { return sessions->State() == SessionState::TOUR_ENDED; }, 10)) << logs.Joined();
    // Closes the counting window: between Register and this line the only thing the script does is
    // write the ended state.
    presenting->Unregister(&recorder);
    EXPECT_EQ(recorder.stops, 1) << "the end of the tour stops the presentation once, locally";
    // Nothing in this test writes the key, so finding it would mean the guest's stop had reached
    // the room. A stop for everyone differs: it leaves the key present with empty text.
    EXPECT_FALSE(Room::Find(roomServer->GetRoom(*session->Id)->properties, "playbackMasterId"))
        << "a local stop writes nothing to the room";
    EXPECT_TRUE(sessions->CurrentSession()) << "the guest stays in the session";

    // The quit runs as an asynchronous task whose result is not awaited. Its completion is seen
    // through the scene line in the log while RunUntil keeps the application going.
    Engine::FireAndForget(sessions->QuitSessionAsync(Corvane::Sessions::DisconnectReason::User));
    ASSERT_TRUE(RunUntil([&] { return logs.Contains("SceneService loaded scene PostSession (4)."); }, 30))
        << logs.Joined();
}

// Follows one chat line from the guide's command to the guest's screen log. The guest must be
// subscribed first, then the guide's member must be ready, and only then is the line sent.
TEST_F(GuestInSessionRoom, TheGuidesChatLineShowsAsTheGuestsChatNotification) {
    Testing::LogCapture logs;
    StartApplication();
    auto* sessions = app->Registry()->TryGetService<Corvane::Sessions::ISessionService>();
    ASSERT_NO_FATAL_FAILURE(JoinFirstSession(logs));
    ASSERT_TRUE(RunUntil([&] { return logs.Contains("[photon] Joined room "); }, 60)) << logs.Joined();
    auto session = sessions->CurrentSession();
    ASSERT_TRUE(session && session->Id);
    // The guide's member is not started until later, so one subscriber means the guest. Sending
    // before this point could publish the line to a channel nobody listens on.
    ASSERT_TRUE(RunUntil([&] { return roomServer->ChatSubscribers(*session->Id).size() == 1; }, 15))
        << "the guest's chat is on the session's channel\n"
        << logs.Joined();

    // corvane-guide's room member, as scripts/run starts it.
    Guide::RoomMemberOptions options;
    options.server = "127.0.0.1";
    options.port = roomServer->WssPort();
    options.caFile = (folder / "ca.pem").string();
    options.chatAppId = "local-chat-app";
    options.sessionId = *session->Id;
    guideMember = std::make_unique<Guide::GuideRoomMember>(options);
    ASSERT_TRUE(guideMember->Start());
    ASSERT_TRUE(RunUntil(
        [&] {
            // Nothing else drives the guide's member, so every wait that depends on it calls
            // Update in its predicate. Room and chat become ready separately and both are
            // required.
            guideMember->Update();
            return guideMember->InRoom() && guideMember->ChatReady();
        },
        15));
    Guide::GuideParts parts;
    // A plain pointer: guideMember keeps ownership and has to outlive the commands object.
    parts.member = guideMember.get();
    Guide::GuideCommands commands(parts);
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". What follows "#$#" is left out of the comparison.
    EXPECT_EQ(commands.Run("chat Welcome aboard").report.rfind("chat sent: Welcome aboard#$#", 0), 0u);
    ASSERT_TRUE(RunUntil(
        [&] {
            guideMember->Update();
            // The pattern has an opening quote but no closing one, so any text may follow "#$#" in
            // the notification.
            return logs.Contains("Screen | chat notification: \"guide: Welcome aboard#$#");
        },
        15))
        << logs.Joined();
}
