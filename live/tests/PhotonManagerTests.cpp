/*
 * Exercises connecting, falling back, joining, reconnecting and leaving against the in-process
 * room server. A test sets a policy on the server, starts a connect that runs in the background,
 * and then alternates between PumpUntil for network steps and StepSeconds for time-outs until the
 * shared outcome is filled. An outcome still empty means that the task is running or was
 * cancelled; true and false are its answers. A try over UDP has 5 s and one over secure WebSocket
 * 30 s, and a manager's first connect may make a second, nested try. Settings held in statics and
 * policies on the server outlast a single step, so tests that change them in a loop put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "LiveFixture.h"
#include "live/LiveSession.h"
#include "live/photon/PhotonManager.h"
#include "live/photon/PhotonManagerConnectedSetActive.h"
#include "live/photon/SessionRoomJoin.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "platform/device/Services.h"
#include "platform/engine/tasks/Task.h"

using Corvane::Photon::PhotonManager;
using LiveTesting::LiveFixture;

namespace {

// Runs the task eagerly and keeps its result for the test to read.
struct Outcome {
    // Three states: empty while the task has not answered, then true or false. A cancelled task
    // leaves it empty, which the frame loop's end test relies on.
    std::optional<bool> value;
};

// Writes through the pointer only when the inner task completes with a value. The target has to
// outlive the task.
Engine::Task<void> Keep(Engine::Task<bool> task, Outcome* out) {
    out->value = co_await std::move(task);
}

// Adds a built scene to the fixture, so a test can connect straight away. Only the session is
// prepared; no guide is in the room unless the test brings one.
class PhotonManagerTest : public LiveFixture {
protected:
    void SetUp() override {
        LiveFixture::SetUp();
        BuildScene();
    }

    Engine::Task<void> running;
    Outcome outcome;

    // Runs up to the connect's first wait before it returns, so the chosen protocol and the try
    // count can be checked on the next line. Before a second start in one test the outcome must be
    // emptied, or PumpUntil would stop at once on the old answer.
    void StartConnect() { running = Keep(manager->ConnectAsync(), &outcome); }
    void StartReconnect() { running = Keep(manager->ReconnectAsync(), &outcome); }
};

TEST(PhotonManagerText, RemoveProtocolPrefixDropsUpToTheFirstSchemeSeparator) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"wss://ns.room.test", "ns.room.test"},
                 {"ns.room.test", "ns.room.test"},
                 {"a://b://c", "b://c"},
                 {"", ""},
                 {"://", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(PhotonManager::RemoveProtocolPrefix(c.in), c.out) << c.in;
}

TEST(LiveSettings, TheSettingsFileGivesTheCaFilesTheIceAddressesAndAKnownPlatformOnly) {
    // A setting of the wrong kind counts as absent: a number for caFile gives an empty path, and
    // the text "1" gives no platform. Number 0 is a real choice, Unknown, and differs from no
    // choice at all, while 3 lies outside the known platforms and is dropped.
    struct Case {
        const char* text;
        const char* roomCa;
        std::optional<Corvane::AppPlatform> platform;
        const char* conferenceCa;
        std::vector<std::string> iceAddresses = {};
    } cases[] = {
        {R"({"PhotonClientSettings":{"caFile":"room.pem","clientPlatform":2},
             "WebRTCConferenceSettings":{"caFile":"call.pem","iceAddresses":["127.0.0.1"]}})",
         "room.pem",
         Corvane::AppPlatform::Pico,
         "call.pem",
         {"127.0.0.1"}},
        {R"({"PhotonClientSettings":{"clientPlatform":0}})", "", Corvane::AppPlatform::Unknown, ""},
        {R"({"PhotonClientSettings":{"clientPlatform":3}})", "", std::nullopt, ""},
        {R"({"PhotonClientSettings":{"caFile":7,"clientPlatform":"1"},"WebRTCConferenceSettings":[]})", "",
         std::nullopt, ""},
        {R"({"WebRTCConferenceSettings":{"iceAddresses":"127.0.0.1"}})", "", std::nullopt, ""},
        {"{}", "", std::nullopt, ""},
    };
    // There is no fixture in this test, so it silences the log output itself.
    Engine::Debug::SetDefaultSinkEnabled(false);
    for (const auto& c : cases) {
        Framework::ServiceRegistry registry(Framework::ServiceSettings::FromText(c.text));
        // Registering is what copies the file's values into the static settings read below. Each
        // case must overwrite all of them, or a value from the case before would show through.
        Corvane::Live::RegisterServices(registry);
        EXPECT_EQ(PhotonManager::ClientSettings().caFile, c.roomCa) << c.text;
        EXPECT_EQ(PhotonManager::ClientSettings().clientPlatform, c.platform) << c.text;
        EXPECT_EQ(Corvane::WebRTC::CorvaneWebRTCConference::Settings().caFile, c.conferenceCa) << c.text;
        EXPECT_EQ(Corvane::WebRTC::CorvaneWebRTCConference::Settings().iceAddresses, c.iceAddresses)
            << c.text;
    }
    // The settings are static and would otherwise be carried into whichever test runs next in this
    // process.
    PhotonManager::SetClientSettings({});
    Corvane::WebRTC::CorvaneWebRTCConference::SetSettings({});
}

TEST_F(PhotonManagerTest, RefusedUdpFallsBackToSecureWebSocketAfterFiveSecondsAndCreatesTheRoom) {
    // The policy's parts are: refuse, the refusal's text, and hold. Other tests use {false, {},
    // true}, which neither accepts nor refuses, so that only a time-out can end the try.
    server->SetConnectPolicy(RoomServer::Protocol::Udp, {true, "No UDP here", false});
    StartConnect();
    EXPECT_TRUE(manager->IsConnecting());
    EXPECT_EQ(manager->CurrentTryConnectCount(), 1);
    EXPECT_EQ(manager->Client().Settings().protocol, Room::ConnectionProtocol::Udp);
    EXPECT_EQ(manager->Client().Settings().server, "127.0.0.1") << "the scheme is dropped";
    EXPECT_EQ(manager->Client().Settings().port, server->UdpPort());
    ASSERT_TRUE(PumpUntil([&] { return manager->Client().State() == Room::ClientState::Disconnected; }));

    // The UDP try waits its 5 s from its own start, whatever the server said.
    StepSeconds(4.9 - driver.runtime().Time());
    EXPECT_EQ(manager->CurrentTryConnectCount(), 1);
    StepSeconds(0.2);
    EXPECT_EQ(manager->CurrentTryConnectCount(), 2);
    EXPECT_EQ(manager->Client().Settings().protocol, Room::ConnectionProtocol::WebSocketSecure);
    EXPECT_EQ(manager->Client().Settings().port, server->WssPort());

    ASSERT_TRUE(PumpUntil([&] { return outcome.value.has_value(); }));
    EXPECT_TRUE(*outcome.value);
    EXPECT_TRUE(manager->IsConnected());
    EXPECT_FALSE(manager->IsConnecting());
    auto room = server->GetRoom("session-42");
    ASSERT_TRUE(room) << "\"Game does not exist\" creates the session's room";
    // The 31 comes from the fake session service, which shows that the client's own options made
    // this room.
    EXPECT_EQ(room->options.maxPlayers, 31);
    EXPECT_TRUE(room->options.publishUserId);
    EXPECT_EQ(room->options.playerTtlMs, 5000);
    EXPECT_EQ(room->options.emptyRoomTtlMs, 5000);
    ASSERT_EQ(room->members.size(), 1u);
    // The member property is sent after the join and reaches the server a little later, so the
    // room is fetched afresh on each look.
    ASSERT_TRUE(PumpUntil([&] {
        auto now = server->GetRoom("session-42");
        const auto* inSession = now ? Room::Find(now->members[0].properties, "inSession") : nullptr;
        return inSession && *inSession == Room::RoomValue(true);
    }));
}

TEST_F(PhotonManagerTest, WithoutUdpOneSecureTryOfThirtySecondsThenTheSecond) {
    // With -1 as UDP port the first try already uses secure WebSocket and gets the long time-out.
    sessions->session = MakeSession("session-42", -1);
    server->SetConnectPolicy(RoomServer::Protocol::WebSocketSecure, {false, {}, true});
    StartConnect();
    EXPECT_EQ(manager->Client().Settings().protocol, Room::ConnectionProtocol::WebSocketSecure);
    // Just short of the limit, still the first try; the 0.2 s below pass it.
    StepSeconds(29.9);
    EXPECT_EQ(manager->CurrentTryConnectCount(), 1);
    EXPECT_TRUE(manager->IsConnecting());
    // The nested try first waits for the held connection to close.
    StepSeconds(0.2);
    // Closing the held connection takes real network traffic, which stepping the clock alone would
    // not bring.
    ASSERT_TRUE(PumpUntil([&] { return manager->CurrentTryConnectCount() == 2; }));
    EXPECT_EQ(manager->Client().Settings().protocol, Room::ConnectionProtocol::WebSocketSecure);

    // The second try is the last: it fails after its own 30 s.
    StepSeconds(29.0);
    EXPECT_FALSE(outcome.value.has_value());
    // Together 30.5 s since the second try was seen, past its 30 s limit, whereas the 29.0 s
    // before were not.
    StepSeconds(1.5);
    ASSERT_TRUE(outcome.value.has_value());
    EXPECT_FALSE(*outcome.value);
    EXPECT_FALSE(manager->IsConnecting());
    EXPECT_EQ(manager->CurrentTryConnectCount(), 2);

    // A later connect of the same instance is one secure try that succeeds here.
    server->SetConnectPolicy(RoomServer::Protocol::WebSocketSecure, {});
    // The new policy is for connections to come; those held from the earlier tries are let go
    // separately.
    server->ReleaseHeldConnects(RoomServer::Protocol::WebSocketSecure);
    outcome = {};
    StartConnect();
    ASSERT_TRUE(PumpUntil([&] { return outcome.value.has_value(); }));
    EXPECT_TRUE(*outcome.value);
    // The count runs on over the manager's life, so this single try follows the two before as
    // number 3.
    EXPECT_EQ(manager->CurrentTryConnectCount(), 3);
}

TEST_F(PhotonManagerTest, PortsOutsideTheirRangeMeanNoUdpOrAFailedConnect) {
    sessions->session = MakeSession("session-42", 0); // an unreadable UDP port
    StartConnect();
    EXPECT_EQ(manager->Client().Settings().protocol, Room::ConnectionProtocol::WebSocketSecure);
    ASSERT_TRUE(PumpUntil([&] { return outcome.value.has_value(); }));
    EXPECT_TRUE(*outcome.value);
    // The manager must be off the server first, since the second half checks that no connection is
    // started at all.
    manager->Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return manager->Client().State() == Room::ClientState::Disconnected; }));

    auto session = MakeSession("session-42", -1);
    // Above 65535, the highest TCP port. The error is logged during the call itself and the client
    // stays disconnected.
    session->Tour->ServerConfiguration->PhotonWssPort = 70000;
    sessions->session = session;
    logs.Clear();
    outcome = {};
    StartConnect();
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error,
                         "Server configuration local has no valid secure WebSocket port (70000)."))
        << logs.Joined();
    EXPECT_EQ(manager->Client().State(), Room::ClientState::Disconnected);
    // One short wait is enough: this manager has connected before, so no second try is nested in
    // this connect, and with nothing under way it does not wait the 30 s of a secure try.
    StepSeconds(5.1);
    ASSERT_TRUE(outcome.value.has_value()) << "the short wait: nothing is connecting";
    EXPECT_FALSE(*outcome.value);
}

TEST_F(PhotonManagerTest, AMissingConfigurationIsLoggedAndWaitsTheShortTimeOut) {
    // The session is there but has no server configuration, so both tries of the first connect
    // find nothing to connect to and wait 5 s each: 10.2 s are stepped in all.
    sessions->session->Tour->ServerConfiguration = nullptr;
    StartConnect();
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "Server configuration not found for session 48291."))
        << logs.Joined();
    StepSeconds(5.1);
    EXPECT_EQ(manager->CurrentTryConnectCount(), 2) << "the nested second try";
    StepSeconds(5.1);
    ASSERT_TRUE(outcome.value.has_value());
    EXPECT_FALSE(*outcome.value);

    // No session at all: nothing to dereference either.
    sessions->session = nullptr;
    outcome = {};
    StartConnect();
    // Long enough for two short waits, so the answer is due whether one try is made or two.
    StepSeconds(10.3);
    ASSERT_TRUE(outcome.value.has_value());
    EXPECT_FALSE(*outcome.value);
}

// A refused rejoin says the room is there without this member: rejoining is
// blocked, and a plain join follows at once, which gets in and lifts the block.
TEST_F(PhotonManagerTest, RejoinRefusalsBlockRejoinAndJoinAtOnce) {
    for (const char* text :
         {"Room does not support rejoing. PlayerTTL is 0", "User does not exist in this game"}) {
        SCOPED_TRACE(text);
        // Each round needs a manager that has not connected before, so that the try count starts
        // again and is 1 at the end.
        DestroyScene();
        BuildScene();
        // The first letter of the text gives each round its own room, "session-R" and "session-U",
        // so that the first round's room, kept for a while on the server, plays no part in the
        // second.
        sessions->session = MakeSession(std::string("session-") + text[0], -1);
        // The room has to exist, or the plain join that follows the refusal would have nothing to
        // enter.
        ASSERT_TRUE(Guide().Join(*sessions->session->Id, Room::RoomOptions{30, true, 5000, 5000, {}}));
        server->FailNextJoins(text);
        // The block is set and lifted within one connect, so looking afterwards would show only
        // false. It is read inside the event; a single true means one refusal, with the block
        // already in place.
        std::vector<bool> blockedAtRefusal;
        // After the manager's own handler, which it subscribed when it woke.
        auto refused = manager->Client().JoinRoomFailed.Subscribe(
            [&](int, const std::string&) { blockedAtRefusal.push_back(manager->RejoinIsBlocked()); });
        const double start = driver.runtime().Time();
        outcome = {};
        StartConnect();
        ASSERT_TRUE(PumpUntil([&] { return outcome.value.has_value(); }));
        EXPECT_TRUE(*outcome.value);
        EXPECT_EQ(blockedAtRefusal, std::vector<bool>{true});
        EXPECT_FALSE(manager->RejoinIsBlocked());
        // Waiting for the try's time-out would take 30 s here, so a short time proves that the
        // join followed the refusal directly.
        EXPECT_LT(driver.runtime().Time() - start, 2.0) << "not after the time-out";
        EXPECT_EQ(manager->CurrentTryConnectCount(), 1);
        // Removes this round's guide before the next one joins under the same user id.
        peers.clear();
    }
}

TEST_F(PhotonManagerTest, AnUnknownJoinFailureIsOnlyLogged) {
    sessions->session = MakeSession("session-42", -1);
    // A text the manager does not know. It must not block rejoining, as the known refusals do, and
    // the connect is left waiting when the test ends.
    server->FailNextJoins("Something else went wrong");
    StartConnect();
    ASSERT_TRUE(PumpUntil([&] {
        return logs.Has(
            Engine::LogLevel::Error,
            "Join room failed due to unknown reason. Please handle reason: Something else went wrong");
    })) << logs.Joined();
    EXPECT_FALSE(manager->RejoinIsBlocked());
}

// A creation refused because the room exists by now (another guest created it
// since the join found none) joins that room at once; any other refused
// creation is left to the try's time-out.
TEST_F(PhotonManagerTest, ACreationRefusedBecauseTheRoomExistsJoinsItAtOnce) {
    // Another guest's room, which the join is told is absent: the creation that
    // follows meets it, as the losers of a race do.
    auto& guide = GuideInRoom();
    // The server answers that the room is absent although the guide is in it, so the manager goes
    // on to create it and is refused because it exists.
    server->FailNextJoins(std::string(PhotonManager::roomDoesNotExistMessage));
    StartConnect();
    ASSERT_TRUE(PumpUntil([&] { return outcome.value.has_value(); }));
    EXPECT_TRUE(*outcome.value);
    // Had the refused creation been left to the time-out, the clock would have passed the UDP
    // limit and the count would be 2.
    EXPECT_LT(driver.runtime().Time(), PhotonManager::udpConnectTimeoutDuration) << "not after the time-out";
    EXPECT_EQ(manager->CurrentTryConnectCount(), 1);
    ASSERT_TRUE(guide.PumpUntil([&] { return guide.entered.size() == 1; }));
    // Guest and guide are in one room; no second room was made beside it.
    EXPECT_EQ(server->GetRoom("session-42")->members.size(), 2u);
}

TEST_F(PhotonManagerTest, AnyOtherRefusedCreationWaitsForTheTimeOut) {
    server->FailNextCreates("Game full");
    std::vector<std::string> refusals;
    // The subscription is kept in a variable for the length of the test. Its handler also counts
    // refusals later on, when exactly one is expected.
    auto refused = manager->Client().CreateRoomFailed.Subscribe(
        [&](int, const std::string& message) { refusals.push_back(message); });
    StartConnect();
    ASSERT_TRUE(PumpUntil([&] { return !refusals.empty(); }));
    PumpUntil([] { return false; }, 20); // whatever would follow the refusal has arrived
    // Fatal, because the checks below only mean something while the first try is still waiting.
    ASSERT_LT(driver.runtime().Time(), 4.9);
    EXPECT_EQ(refusals, (std::vector<std::string>{"Game full"}));
    EXPECT_FALSE(manager->IsConnected());
    EXPECT_FALSE(server->GetRoom("session-42"));
    EXPECT_EQ(manager->CurrentTryConnectCount(), 1);
    // A refused creation does not cost the connection: the client stays on the server, so the
    // second try can ask for the room again without connecting anew.
    EXPECT_EQ(manager->Client().State(), Room::ClientState::ConnectedToMaster);
    // Steps only what is left of the 5 s, counted from the clock's start, at which the connect
    // began.
    StepSeconds(5.0 - driver.runtime().Time());
    // The second try, still on the server, asks again and creates it.
    ASSERT_TRUE(PumpUntil([&] { return outcome.value.has_value(); }));
    EXPECT_TRUE(*outcome.value);
    EXPECT_GT(driver.runtime().Time(), PhotonManager::udpConnectTimeoutDuration);
    EXPECT_EQ(refusals.size(), 1u);
}

// Has no scene and no manager: the test drives bare room clients itself, many at a time.
class RoomJoinTest : public LiveFixture {};

// Guests who press Join together: each client finds no room, each asks to
// create it, one creation wins, and every other guest joins the room it made,
// all within moments rather than after a connect's time-out.
TEST_F(RoomJoinTest, GuestsJoiningAnAbsentRoomTogetherAllGetIn) {
    using Corvane::Photon::SessionRoomJoin;
    const std::string roomName = "session-42";
    Room::AppSettings settings;
    settings.protocol = Room::ConnectionProtocol::WebSocketSecure;
    settings.appIdRealtime = "local-room-app";
    settings.server = "127.0.0.1";
    settings.port = server->WssPort();
    settings.caFile = caFile;
    // A factory and not a value, since the join asks for options when it has to create the room.
    const auto options = [] { return Room::RoomOptions{30, true, 5000, 5000, {}}; };
    for (int guests : {2, 5, 10}) {
        SCOPED_TRACE(guests);
        // Each group gets its own room, so the members counted at the end are this group's only.
        const std::string name = roomName + "-" + std::to_string(guests);
        // The join works on the client of the same guest, so the client is declared first and is
        // destroyed last. Guests stay on the heap, which keeps their addresses fixed while the
        // vector grows.
        struct Guest {
            Room::RoomClient client;
            std::unique_ptr<SessionRoomJoin> join;
            int refusedCreations = 0;
            Engine::Connection refused;
        };
        std::vector<std::unique_ptr<Guest>> all;
        // Held by the server until all are there, then welcomed together.
        server->SetConnectPolicy(RoomServer::Protocol::WebSocketSecure, {false, {}, true});
        for (int i = 0; i < guests; ++i) {
            auto guest = std::make_unique<Guest>();
            // The room's name is handed over as a pointer to a local. That local is declared
            // before the vector of guests, so it outlives every join that may ask for it.
            guest->join = std::make_unique<SessionRoomJoin>(
                guest->client, [&name] { return &name; }, options);
            guest->refused = guest->client.CreateRoomFailed.Subscribe(
                [g = guest.get()](int, const std::string&) { ++g->refusedCreations; });
            auto mine = settings;
            mine.authUserId = "guest-" + std::to_string(i);
            ASSERT_TRUE(guest->client.ConnectUsingSettings(mine));
            all.push_back(std::move(guest));
        }
        // No frames run here, so the limit is 20 s of real time. Only the first client is waited
        // on, for at most 20 ms, and then all are serviced, so traffic for the others is delayed
        // by no more than that wait in a round.
        const auto pumpAll = [&](const std::function<bool()>& done) {
            const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!done() && std::chrono::steady_clock::now() < bound) {
                all.front()->client.WaitForIncoming(std::chrono::milliseconds(20));
                for (auto& g : all)
                    g->client.Service();
            }
            return done();
        };
        // All must be held at the server before any is let go; otherwise an early guest could
        // create the room before the others ask, and there would be no race.
        ASSERT_TRUE(pumpAll([&] { return server->ConnectionCount() == static_cast<std::size_t>(guests); }));
        server->ReleaseHeldConnects(RoomServer::Protocol::WebSocketSecure);
        const bool allIn = pumpAll([&] {
            return std::all_of(all.begin(), all.end(), [](const auto& g) { return g->client.InRoom(); });
        });
        // How many creations lose depends on timing, so the number is only printed with a failure
        // and not checked.
        int refused = 0;
        for (auto& g : all)
            refused += g->refusedCreations;
        EXPECT_TRUE(allIn) << refused << " creations were refused";
        auto room = server->GetRoom(name);
        ASSERT_TRUE(room);
        EXPECT_EQ(room->members.size(), static_cast<std::size_t>(guests));
        // The 30 comes from the options here, and not the 31 of the session service, which plays
        // no part in this test.
        EXPECT_EQ(room->options.maxPlayers, 30);
        for (auto& g : all)
            g->client.Disconnect();
        // A disconnect finishes only while clients are serviced, so this is done before the guests
        // are destroyed at the end of the round.
        pumpAll([&] {
            return std::all_of(all.begin(), all.end(), [](const auto& g) {
                return g->client.State() == Room::ClientState::Disconnected;
            });
        });
    }
    // The holding policy was set for new connections too, so it is taken back at the end.
    server->SetConnectPolicy(RoomServer::Protocol::WebSocketSecure, {});
}

TEST_F(PhotonManagerTest, ReconnectRejoinsTheRoomAfterALoss) {
    StartConnect();
    ASSERT_TRUE(PumpUntil([&] { return outcome.value.has_value(); }));
    ASSERT_TRUE(*outcome.value);
    const auto actor = manager->LocalActorNumber();
    EXPECT_EQ(manager->CurrentTryConnectCount(), 1);

    // Drops the connection from the server's side, found by the user id that SetUp gave the
    // authentication fake. To the client this is a loss and not a leave.
    ASSERT_TRUE(server->DropClient("device-guest"));
    ASSERT_TRUE(PumpUntil([&] { return manager->Client().State() == Room::ClientState::Disconnected; }));
    EXPECT_FALSE(manager->IsConnected());
    outcome = {};
    StartReconnect();
    EXPECT_TRUE(manager->IsConnecting());
    ASSERT_TRUE(PumpUntil([&] { return outcome.value.has_value(); }));
    EXPECT_TRUE(*outcome.value);
    // The room keeps a lost member for 5 s, and the rejoin comes within that time, so the old
    // actor number is still its own.
    EXPECT_EQ(manager->LocalActorNumber(), actor) << "rejoined as the same member";
    EXPECT_EQ(manager->CurrentTryConnectCount(), 1) << "a rejoin is no new server connect";

    outcome = {};
    // In the room already, the task answers before the call returns, so no frame is needed before
    // the outcome is read.
    StartReconnect();
    ASSERT_TRUE(outcome.value.has_value());
    EXPECT_TRUE(*outcome.value);
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "Attempted to reconnect, while already connected."));
}

TEST_F(PhotonManagerTest, ReconnectStopsWhenTheSessionIsLeft) {
    StartConnect();
    ASSERT_TRUE(PumpUntil([&] { return outcome.value.has_value(); }));
    // Both transports are held before the drop, so the reconnect can neither succeed nor be
    // refused and has to be waiting when the session goes.
    server->SetConnectPolicy(RoomServer::Protocol::WebSocketSecure, {false, {}, true});
    server->SetConnectPolicy(RoomServer::Protocol::Udp, {false, {}, true});
    ASSERT_TRUE(server->DropClient("device-guest"));
    ASSERT_TRUE(PumpUntil([&] { return manager->Client().State() == Room::ClientState::Disconnected; }));
    outcome = {};
    StartReconnect();
    StepSeconds(2);
    EXPECT_FALSE(outcome.value.has_value());
    sessions->session = nullptr;
    // 5.1 s after the reconnect began it must have ended, with false, although the server has
    // still not answered.
    StepSeconds(3.1);
    ASSERT_TRUE(outcome.value.has_value());
    EXPECT_FALSE(*outcome.value);
    EXPECT_FALSE(manager->IsConnecting());
}

// The room server restarts and its rooms are gone. The other guest is back
// first and makes the session's room again; this guest, who had made it
// before, follows within a moment as the actor the new room gives it, whether
// the server was back before its first try or only after tries had failed,
// and the failed tries come about once a second, not on every frame.
TEST_F(PhotonManagerTest, AfterTheRoomServerRestartsTheGuestIsBackPromptlyAsTheNewRoomsActor) {
    const Room::RoomOptions options{30, true, 5000, 5000, {}};
    for (bool downAWhile : {false, true}) {
        SCOPED_TRACE(downAWhile ? "down for a few seconds" : "back at once");
        // A new manager for each round, so nothing of the first round's joins is remembered in the
        // second.
        DestroyScene();
        BuildScene();
        peers.clear();
        // Secure WebSocket only, as the local services run.
        const std::string room = downAWhile ? "session-down" : "session-back";
        sessions->session = MakeSession(room, -1);
        outcome = {};
        StartConnect();
        ASSERT_TRUE(PumpUntil([&] { return outcome.value.has_value(); }));
        ASSERT_TRUE(*outcome.value);
        // The guest makes the room and is actor 1. After the restart this number belongs to the
        // other guest, which is what makes the old identity useless.
        ASSERT_EQ(manager->LocalActorNumber(), 1);
        auto& other = Guide("other-guest");
        ASSERT_TRUE(other.Join(room, options));
        ASSERT_EQ(other.ActorNumber(), 2);

        // Filled by the loss itself as well as by failed tries, hence the clearing after both
        // sides are down.
        std::vector<Room::DisconnectCause> failedTries;
        auto disconnected = manager->Client().Disconnected.Subscribe(
            [&](Room::DisconnectCause cause, const std::string&) { failedTries.push_back(cause); });
        // The session's watchdog: a reconnect on every frame none runs.
        std::vector<Engine::Task<void>> tries;
        // Starts nothing while a try is under way, so tries cannot overlap. The tasks are
        // collected because each has to stay alive until it finishes. The result serves as the
        // condition for PumpUntil.
        const auto watchdog = [&] {
            if (!manager->IsConnected() && !manager->IsConnecting())
                tries.push_back(Ignore(manager->ReconnectAsync()));
            return manager->IsConnected();
        };

        // Read before the stop: the session's configuration and the other guest's settings name
        // these ports, so the new server has to listen on the same ones.
        const int wss = server->WssPort();
        const int udp = server->UdpPort();
        server->Stop();
        ASSERT_TRUE(PumpUntil([&] { return manager->Client().State() == Room::ClientState::Disconnected; }));
        ASSERT_TRUE(
            other.PumpUntil([&] { return other.Client().State() == Room::ClientState::Disconnected; }));
        failedTries.clear();
        if (downAWhile) {
            const double end = driver.runtime().Time() + 3.0;
            PumpUntil([&] {
                watchdog();
                return driver.runtime().Time() >= end;
            });
            // In 3 s at one try a second, 3 are expected, with one either way for where the first
            // and last fall. A try on every frame would give far more.
            EXPECT_GE(failedTries.size(), 2u);
            EXPECT_LE(failedTries.size(), 4u) << "one try a second";
            for (auto cause : failedTries)
                EXPECT_EQ(cause, Room::DisconnectCause::ConnectFailed);
        }

        RoomServer::ServerOptions again;
        // The same certificate as before, so the file that the clients check against still fits.
        again.certificatePem = LiveTesting::Certificate().certificatePem;
        again.privateKeyPem = LiveTesting::Certificate().privateKeyPem;
        again.appId = "local-room-app";
        again.wssPort = wss;
        again.udpPort = udp;
        server = std::make_unique<RoomServer::Server>(again);
        server->Start();
        // The other guest has to come first, so that it becomes actor 1 and the guest under test
        // must take the new number 2 and not its former one.
        ASSERT_TRUE(other.Join(room, options));
        ASSERT_EQ(other.ActorNumber(), 1) << "the other guest made the room again";

        const double back = driver.runtime().Time();
        ASSERT_TRUE(PumpUntil(watchdog)) << logs.Joined();
        // Measured on the manual clock from the moment the server was back: a second at most
        // between tries, plus a little for the join.
        EXPECT_LT(driver.runtime().Time() - back, 1.5);
        EXPECT_EQ(manager->LocalActorNumber(), 2);
        EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "[photon] Joined room " + room + " as actor 2."))
            << logs.Joined();
        ASSERT_TRUE(other.PumpUntil([&] { return other.entered == std::vector<std::int32_t>{2}; }));
        // Lets the last reconnect finish while its task is still held by the vector, which goes at
        // the end of the round.
        PumpUntil([&] { return !manager->IsConnecting(); });
    }
}

// The frame loop's end (the application quits) cancels a reconnect that still
// waits, while the session scene stands: it ends quietly, no error and no
// further connect.
TEST_F(PhotonManagerTest, AReconnectCancelledByTheFrameLoopsEndEndsQuietly) {
    StartConnect();
    ASSERT_TRUE(PumpUntil([&] { return outcome.value.has_value(); }));
    // Held on both transports, so the reconnect is sure to be waiting when the loop ends.
    server->SetConnectPolicy(RoomServer::Protocol::WebSocketSecure, {false, {}, true});
    server->SetConnectPolicy(RoomServer::Protocol::Udp, {false, {}, true});
    ASSERT_TRUE(server->DropClient("device-guest"));
    ASSERT_TRUE(PumpUntil([&] { return manager->Client().State() == Room::ClientState::Disconnected; }));
    outcome = {};
    StartReconnect();
    StepSeconds(1);
    ASSERT_TRUE(manager->IsConnecting());
    // Cleared so that the checks below see only what shutting down writes.
    logs.Clear();
    // The world and the manager go with the runtime.
    managerObject = nullptr;
    manager = nullptr;
    driver.Shutdown();
    // Differs from destroying the manager, where the task still runs on and answers false: here
    // its coroutine is not resumed to a result, so nothing is written.
    EXPECT_FALSE(outcome.value.has_value()) << "cancelled, not answered";
    EXPECT_FALSE(logs.Contains("exception")) << logs.Joined();
    EXPECT_FALSE(logs.Contains("canceled")) << logs.Joined();
}

// Leaving the session disconnects the room: a first connect still waiting ends
// there, whichever step it waits at, and no second try follows, whether the
// session is kept or was reset first (as leaving does).
TEST_F(PhotonManagerTest, DisconnectEndsAFirstConnectAtWhicheverStepItWaits) {
    // The three points at which a first connect can be waiting: its UDP try, the same with the
    // session already reset, and the pause before the second try.
    enum class Step { UdpWait, UdpWaitAfterTheSessionWent, ClosingBeforeTheSecondTry };
    const RoomServer::ConnectPolicy held{false, {}, true};
    for (Step step : {Step::UdpWait, Step::UdpWaitAfterTheSessionWent, Step::ClosingBeforeTheSecondTry}) {
        SCOPED_TRACE(static_cast<int>(step));
        DestroyScene();
        BuildScene();
        logs.Clear();
        outcome = {};
        if (step == Step::ClosingBeforeTheSecondTry) {
            // Secure WebSocket only, held: after its 30 s the second try first
            // waits for the held connection to close.
            sessions->session = MakeSession("session-42", -1);
            server->SetConnectPolicy(RoomServer::Protocol::WebSocketSecure, held);
            StartConnect();
            StepSeconds(29.9);
            // Only the clock is stepped, with no waiting for traffic, so as to catch the short
            // state in which the old connection is closing. Ten frames bound the search.
            for (int frame = 0; frame < 10 && manager->Client().State() != Room::ClientState::Disconnecting;
                 ++frame)
                driver.Step();
            ASSERT_EQ(manager->Client().State(), Room::ClientState::Disconnecting);
        } else {
            // The UDP try waits its 5 s; secure WebSocket would let a second try in.
            sessions->session = MakeSession("session-42", udpPort());
            // Just UDP is held. A wrongly started second try over secure WebSocket would get in
            // and create the room, and the check on the server would notice it.
            server->SetConnectPolicy(RoomServer::Protocol::Udp, held);
            StartConnect();
            StepSeconds(1.0);
            if (step == Step::UdpWaitAfterTheSessionWent)
                sessions->session = nullptr;
        }
        ASSERT_TRUE(manager->IsConnecting());
        ASSERT_EQ(manager->CurrentTryConnectCount(), 1);

        manager->Disconnect();
        // The flag drops within the call, while the waiting task needs a frame or two to answer.
        EXPECT_FALSE(manager->IsConnecting());
        driver.Step(2);
        ASSERT_TRUE(outcome.value.has_value()) << "the connect ends at once";
        EXPECT_FALSE(*outcome.value);

        // Frames and I/O go on long enough for a second try to reach the room.
        PumpUntil([] { return false; }, 40);
        // More than the 5 s of the UDP wait, with network traffic pumped before and after, so that
        // a time-out left running would have shown itself.
        StepSeconds(6.0);
        PumpUntil([] { return false; }, 40);
        EXPECT_EQ(manager->CurrentTryConnectCount(), 1);
        EXPECT_EQ(manager->Client().State(), Room::ClientState::Disconnected);
        EXPECT_FALSE(manager->IsConnecting());
        EXPECT_FALSE(server->GetRoom("session-42")) << "nobody joined after the user left";
        // Concerns above all the round with the session reset first: a try made after that would
        // look for a configuration and log this error.
        EXPECT_FALSE(logs.Contains("Server configuration not found")) << logs.Joined();
        // The next round sets up its own policy and starts from a server that accepts both
        // transports.
        server->SetConnectPolicy(RoomServer::Protocol::Udp, {});
        server->SetConnectPolicy(RoomServer::Protocol::WebSocketSecure, {});
    }
}

TEST_F(PhotonManagerTest, DestroyingTheManagerEndsItsWaitsQuietly) {
    server->SetConnectPolicy(RoomServer::Protocol::Udp, {false, {}, true});
    StartConnect();
    // The frame loop goes on running, so the waiting connect is resumed, finds its manager gone
    // and answers false.
    Engine::GameObject::DestroyImmediate(managerObject);
    managerObject = nullptr;
    manager = nullptr;
    StepSeconds(1);
    ASSERT_TRUE(outcome.value.has_value());
    EXPECT_FALSE(*outcome.value);
}

TEST_F(PhotonManagerTest, AnnouncesTheLocalAvatarAndPlatformToTheRoom) {
    // The guide has to be in the room first, because the announcements are made when the guest
    // joins.
    auto& guide = Guide();
    ASSERT_TRUE(guide.Join("session-42", Room::RoomOptions{30, true, 5000, 5000, {}}));
    StartConnect();
    ASSERT_TRUE(PumpUntil([&] { return outcome.value.has_value(); }));
    ASSERT_TRUE(*outcome.value);
    // Both calls and the event must have arrived before the entries are read by index; the two
    // calls are expected in the order sent.
    ASSERT_TRUE(guide.PumpUntil([&] { return guide.rpcs.size() >= 2 && !guide.events.empty(); }));
    EXPECT_EQ(guide.rpcs[0].method, "onAvatar");
    ASSERT_EQ(guide.rpcs[0].args.size(), 7u);
    EXPECT_EQ(guide.rpcs[0].args[1], Room::RoomValue(2)) << "the local avatar's type";
    EXPECT_EQ(guide.rpcs[0].args[6], Room::RoomValue(-1));
    EXPECT_EQ(guide.rpcs[1].method, "onAvatarPlatform");
    // The 1 is the platform that SetUp put into the client settings.
    EXPECT_EQ(guide.rpcs[1].args, (Room::RoomValueArray{Room::RoomValue(1)}));
    EXPECT_EQ(guide.events[0].code, 0);
    EXPECT_EQ(guide.events[0].payload,
              Room::RoomValue(Room::RoomValueMap{
                  {"data", Room::RoomValue(Room::RoomValueMap{{"avatarURL", Room::RoomValue("")}})}}));

    // The guide's own announcements reach the avatars; an address without ".glb" reloads no model.
    const auto g = guide.ActorNumber();
    // Uses the same seven positions as the guest's own announcement: type at index 1, address at
    // 4, name at 5.
    ASSERT_TRUE(guide.Client().Rpc("onAvatar", Room::RpcTarget::All(),
                                   {Room::RoomValue(0), Room::RoomValue(1), Room::RoomValue(0),
                                    Room::RoomValue(std::vector<float>{0, 0, 0}),
                                    Room::RoomValue("https://a.test/x.png"), Room::RoomValue("Guide"),
                                    Room::RoomValue(-1)}));
    ASSERT_TRUE(guide.Client().Rpc("onAvatarPlatform", Room::RpcTarget::All(), {Room::RoomValue(2)}));
    // The platform is sent after the avatar, so once it is seen the name and type can be checked
    // without another wait.
    ASSERT_TRUE(PumpUntil([&] { return avatars.avatars[g].clientPlatform == 2; }));
    EXPECT_EQ(avatars.avatars[g].username, "Guide");
    EXPECT_EQ(avatars.avatars[g].type, 1);
    EXPECT_NE(std::find(avatars.calls.begin(), avatars.calls.end(), fmt::format("ReloadAvatarUI {0}", g)),
              avatars.calls.end());

    std::shared_ptr<Room::Player> found;
    EXPECT_TRUE(PhotonManager::TryFindPlayerByActorNumber(g, found));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->ActorNumber(), g);
    // A failed search also clears the pointer, which still held the guide from the search before.
    EXPECT_FALSE(PhotonManager::TryFindPlayerByActorNumber(99, found));
    EXPECT_FALSE(found);
}

// The room learns what the guest runs on from the headset, unless the
// settings name a platform.
TEST_F(PhotonManagerTest, TheAnnouncedPlatformIsTheHeadsetsUnlessTheSettingsNameOne) {
    using Corvane::AppPlatform;
    using Device::HeadsetType;
    // The order of decision: a platform in the settings wins, even when it is Unknown, as for the
    // Quest2 row at the end; only with none set is it derived from the headset.
    struct Case {
        HeadsetType headset;
        std::optional<AppPlatform> setting;
        AppPlatform announced;
    } cases[] = {
        {HeadsetType::Quest, std::nullopt, AppPlatform::Meta},
        {HeadsetType::Quest2, std::nullopt, AppPlatform::Meta},
        {HeadsetType::QuestPro, std::nullopt, AppPlatform::Meta},
        {HeadsetType::Quest3, std::nullopt, AppPlatform::Meta},
        {HeadsetType::LinkQuest2, std::nullopt, AppPlatform::Meta},
        {HeadsetType::PicoG24K, std::nullopt, AppPlatform::Pico},
        {HeadsetType::Pico4, std::nullopt, AppPlatform::Pico},
        {HeadsetType::Unknown, std::nullopt, AppPlatform::Unknown},
        {HeadsetType::Pico4, AppPlatform::Meta, AppPlatform::Meta},
        {HeadsetType::Quest2, AppPlatform::Unknown, AppPlatform::Unknown},
    };
    // The headset is global to the process. A destructor puts it back even when a fatal check
    // leaves the test early.
    struct RestoreDevice {
        ~RestoreDevice() { Device::Services::ResetForTests(); }
    } restore;
    for (const auto& c : cases) {
        Device::Services::SetHeadset(std::make_shared<Device::FakeHeadset>(c.headset));
        // Settings are replaced as a whole, so the certificate file is passed again; the connect
        // further down needs it.
        PhotonManager::SetClientSettings({caFile, c.setting});
        EXPECT_EQ(PhotonManager::ClientPlatform(), c.announced) << static_cast<int>(c.headset);
    }
    // Without a headset service nothing is known.
    Device::Services::SetHeadset(nullptr);
    PhotonManager::SetClientSettings({caFile, std::nullopt});
    EXPECT_EQ(PhotonManager::ClientPlatform(), AppPlatform::Unknown);

    // What the guide hears when a guest on a Pico headset joins.
    Device::Services::SetHeadset(std::make_shared<Device::FakeHeadset>(HeadsetType::PicoNeo3));
    auto& guide = GuideInRoom();
    StartConnect();
    ASSERT_TRUE(PumpUntil([&] { return outcome.value.has_value(); }));
    ASSERT_TRUE(*outcome.value);
    // Waits for this call by its name, since other announcements arrive before it.
    ASSERT_TRUE(guide.PumpUntil([&] {
        return std::any_of(guide.rpcs.begin(), guide.rpcs.end(),
                           [](const Room::RpcCall& call) { return call.method == "onAvatarPlatform"; });
    }));
    for (const auto& call : guide.rpcs) {
        if (call.method == "onAvatarPlatform") {
            EXPECT_EQ(call.args, (Room::RoomValueArray{Room::RoomValue(2)}));
        }
    }
}

TEST_F(PhotonManagerTest, DisconnectRpcLogsAndLeaves) {
    auto& guide = Guide();
    ASSERT_TRUE(guide.Join("session-42", Room::RoomOptions{30, true, 5000, 5000, {}}));
    StartConnect();
    ASSERT_TRUE(PumpUntil([&] { return outcome.value.has_value(); }));
    // Sent to everyone in the room; the guest's handler answers by leaving.
    ASSERT_TRUE(guide.Client().Rpc("disconnectRPC", Room::RpcTarget::All(), {}));
    ASSERT_TRUE(PumpUntil([&] { return manager->Client().State() == Room::ClientState::Disconnected; }, 400));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "[photon] disconnectRPC"));
    // The second line names the sender, so the log tells who ended the connection for the guest.
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info,
                         fmt::format("[photon] disconnectRPC sent by actor {0}", guide.ActorNumber())));
}

} // namespace

namespace {

TEST_F(PhotonManagerTest, ConnectedSetActiveFollowsThePlainServerConnection) {
    auto* online = Engine::GameObject::Create("OnlineBadge");
    auto* offline = Engine::GameObject::Create("OfflineBadge");
    auto* showOnline = managerObject->AddComponent<Corvane::Photon::PhotonManagerConnectedSetActive>();
    showOnline->objects = {online};
    auto* showOffline = managerObject->AddComponent<Corvane::Photon::PhotonManagerConnectedSetActive>();
    showOffline->objects = {offline};
    // Turns the meaning round: the offline badge is active while there is no connection, the
    // online badge while there is one.
    showOffline->setActive = false;
    // The components apply the state during a frame, so one is stepped before each look at the
    // badges.
    driver.Step();
    EXPECT_FALSE(online->activeSelf());
    EXPECT_TRUE(offline->activeSelf());

    // On the server without being in the session's room still counts as connected here.
    sessions->session = MakeSession("session-42", -1);
    // A refusal the manager does not act on leaves the client on the server and outside the room,
    // exactly the state in which the two kinds of "connected" differ.
    server->FailNextJoins("Something else went wrong");
    StartConnect();
    ASSERT_TRUE(PumpUntil([&] { return manager->IsConnectedToServer() && !manager->InRoom(); }));
    driver.Step();
    EXPECT_TRUE(online->activeSelf());
    EXPECT_FALSE(offline->activeSelf());
    EXPECT_FALSE(manager->IsConnected());
}

} // namespace

// The session scene goes (the post-session screen, a quit): the guest leaves
// the room before its connection closes, over either transport, so the guide
// sees it gone at once rather than kept as inactive for the player
// time-to-live.
TEST_F(PhotonManagerTest, ASessionSceneThatGoesLeavesTheRoomSoTheOthersSeeItGoneAtOnce) {
    for (bool udp : {true, false}) {
        SCOPED_TRACE(udp ? "UDP" : "secure WebSocket");
        // The first round uses the scene from SetUp. It is destroyed within the round, so the
        // second has to build its own.
        if (!manager)
            BuildScene();
        // Port 0 counts as no UDP, so the second round connects over secure WebSocket from the
        // start.
        sessions->session = MakeSession("session-42", udp ? server->UdpPort() : 0);
        auto& guide = JoinWithGuide();
        ASSERT_EQ(manager->Client().Settings().protocol,
                  udp ? Room::ConnectionProtocol::Udp : Room::ConnectionProtocol::WebSocketSecure);
        // Copied now, because the manager is gone when the number is needed.
        const auto actor = manager->LocalActorNumber();
        ASSERT_NE(actor, 0);
        // The guide must have seen the guest first. Without this wait, the check that the guest is
        // gone could pass before it had ever appeared.
        ASSERT_TRUE(
            guide.PumpUntil([&] { return guide.Client().CurrentRoom()->GetPlayer(actor) != nullptr; }));

        Engine::GameObject::DestroyImmediate(managerObject);
        managerObject = nullptr;
        manager = nullptr;
        // Well under the room's 5 s time-to-live, after which a lost member goes too.
        EXPECT_TRUE(guide.PumpUntil([&] { return guide.Client().CurrentRoom()->GetPlayer(actor) == nullptr; },
                                    std::chrono::milliseconds(2000)))
            << "still in the room, inactive: the guest's connection was lost, not left";
    }
}
