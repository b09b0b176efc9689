// The session's conference on loopback media through the local signalling
// server: connecting after the room, the dispatch of signalling messages, the
// participant list with its buffers, seat requests, frames and volumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "ConferenceFixture.h"
#include "live/webrtc/SignalingNetwork.h"

namespace {

using Corvane::WebRTC::CorvaneWebRTCConference;
using LiveTesting::ConferenceFixture;
using LiveTesting::Journal;

class ConferenceTest : public ConferenceFixture {};

// Checks name and address before any connect, then the network configuration derived from the
// server configuration, and last what actually reached the server.
TEST_F(ConferenceTest, ConnectsAfterTheRoomWithTheToursAddressAndAnnouncesItselfWithTheJoinMessage) {
    BuildConference();
    EXPECT_EQ(conference->RoomName(), "session-42");
    EXPECT_EQ(conference->SignalingUrl(), signal->Url());
    ASSERT_TRUE(ConnectRoom());
    ASSERT_TRUE(ConnectConference()) << logs.Joined();
    EXPECT_TRUE(conference->IsConnected());
    EXPECT_FALSE(conference->IsConnecting());

    const auto& network = conference->NetworkConfiguration();
    EXPECT_EQ(network.SignalingUrl, signal->Url());
    EXPECT_TRUE(network.IsConference);
    EXPECT_TRUE(network.KeepSignalingAlive);
    EXPECT_EQ(network.MaxIceRestartCount, 2);
    ASSERT_EQ(network.IceServers.size(), 1u);
    EXPECT_EQ(network.IceServers[0].Url, "stun:127.0.0.1:3478");
    // The quotes are part of the search: the fixture's ICE password is the single letter p, which
    // would otherwise match nearly any log line.
    EXPECT_FALSE(logs.Contains("\"p\"")) << "ICE passwords are never logged";

    // The message crosses a real socket, so its arrival has to be waited for even though the
    // connect has finished.
    ASSERT_TRUE(signal->WaitUntil([&] { return !signal->Received().empty(); }));
    auto text = signal->Received().front().Text();
    ASSERT_TRUE(text && text->starts_with(' '));
    const auto join = nlohmann::json::parse(text->substr(1));
    // Compared as parsed JSON, so the order of the keys does not matter. The id is the room's
    // actor number written as a string, while uuid is the device's id.
    EXPECT_EQ(
        join,
        nlohmann::json::parse(fmt::format(
            R"({{"type":"JOIN","data":{{"type":"guest","userName":"Ada","id":"{0}","uuid":"device-guest","isSpectator":false}}}})",
            manager->LocalActorNumber())));
}

// No frame is stepped between the two calls, so the first is still pending when the second is
// made. The second faults at once and leaves the first alone.
TEST_F(ConferenceTest, OverlappingConnectsFailAndAConnectEndsFalseWhenTheComponentGoes) {
    BuildConference();
    auto first = conference->ConnectAsync();
    auto second = conference->ConnectAsync();
    ASSERT_TRUE(second.IsFaulted());
    try {
        // Result rethrows the task's error, so reaching FAIL would mean that the overlap was
        // accepted.
        second.Result();
        FAIL();
    } catch (const Corvane::WebRTC::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Already connecting! Please wait for the process to finish.");
    }
    Engine::GameObject::DestroyImmediate(conferenceObject);
    conferenceObject = nullptr;
    // The pending connect needs a frame to notice that its component is gone; it then ends with
    // false rather than with an error.
    driver.Step();
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_FALSE(first.Result());
}

// The conference's connected state also depends on the room. No frame is stepped between seeing
// the room lost and asking the conference, so the answer can't lag behind, and the call itself is
// kept.
TEST_F(ConferenceTest, WithoutTheRoomTheConferenceIsNotConnectedInTheSameFrameThoughTheCallRuns) {
    ASSERT_TRUE(ConnectBoth());
    ASSERT_TRUE(server->DropClient("device-guest"));
    ASSERT_TRUE(Pump([&] { return !manager->IsConnected(); }));
    EXPECT_FALSE(conference->IsConnected());
    EXPECT_NE(conference->CurrentCall(), nullptr);
}

TEST_F(ConferenceTest, ATimedOutConnectEndsFalseAfterTenSeconds) {
    // Set before the conference is built, since the address is taken from the tour by then. The
    // room server is another one, so the room still connects.
    sessions->session->Tour->ServerConfiguration->SignalingURL = "ws://127.0.0.1:1/";
    BuildConference();
    ASSERT_TRUE(ConnectRoom());
    // Measured on the runtime's clock, which moves with the frames, so the ten seconds don't
    // depend on the machine. The 0.2 seconds on top leave room for the frames in which the timeout
    // is noticed.
    const double start = driver.runtime().Time();
    auto task = conference->ConnectAsync();
    ASSERT_TRUE(Pump([&] { return task.IsCompleted(); }, 400));
    EXPECT_FALSE(task.Result());
    EXPECT_GT(driver.runtime().Time() - start, 10.0);
    EXPECT_LT(driver.runtime().Time() - start, 10.2);
}

TEST_F(ConferenceTest, ARoomNameLongerThan256CharactersIsCut) {
    BuildConference();
    // 300 characters go in and 256 come out; the cut happens when the name is set, without any
    // connection.
    conference->SetRoomName(std::string(300, 'r'));
    EXPECT_EQ(conference->RoomName(), std::string(256, 'r'));
}

// What the conference did with each message, in order.
struct Recorder {
    // The handlers write to the journal by reference, so it must outlive the recorder. Seat
    // messages need no handler here: the fixture's RecordingSeats puts them into the same journal.
    Recorder(CorvaneWebRTCConference& c, Journal& journal) {
        subs.push_back(
            c.OnPhotonIDUpdate.Subscribe([&journal](const std::string& id, Call::ConnectionId, bool quill) {
                journal.push_back(fmt::format("photonId {0} quill={1}", id, quill));
            }));
        subs.push_back(c.OnHostBroadCastMessageRecieved.Subscribe(
            [&journal](Call::ConnectionId, const std::string&) { journal.push_back("host"); }));
        subs.push_back(
            c.OnIs360MessageRecieved.Subscribe([&journal](Call::ConnectionId) { journal.push_back("360"); }));
        subs.push_back(c.ActiveSpeaker().ActiveSpeakerChanged.Subscribe(
            [&journal](const std::optional<std::string>& id) {
                // An empty optional, meaning that nobody speaks, is written as "speaker none".
                journal.push_back("speaker " + id.value_or("none"));
            }));
    }
    std::vector<Engine::Connection> subs;
};

// Sends each message through the real server and compares the complete journal, so an effect too
// many fails as much as a missing one.
TEST_F(ConferenceTest, EachMessageTypeGoesWhereTheDispatchTableSays) {
    ASSERT_TRUE(ConnectBoth());
    Recorder recorder(*conference, journal);
    const auto guest = GuestListener();
    // The text comes without its blank; an empty journal means the message must have no recorded
    // effect. The photon id rows show the rules: a missing quill key counts as false, "TRUE" is
    // read regardless of case, and "-1", a blank id or the value "maybe" drop the message.
    struct Case {
        std::string text;
        std::vector<std::string> journal;
    } cases[] = {
        {R"({"type":"GET_PHOTON_ID","photonId":"5","KEY_QUILL_CLIENT":"false"})", {"photonId 5 quill=false"}},
        {R"({"type":"GET_PHOTON_ID","photonId":"6"})", {"photonId 6 quill=false"}},
        {R"({"type":"GET_PHOTON_ID","photonId":"7","KEY_QUILL_CLIENT":"TRUE"})", {"photonId 7 quill=true"}},
        {R"({"type":"GET_PHOTON_ID","photonId":"-1","KEY_QUILL_CLIENT":"true"})", {}},
        {R"({"type":"GET_PHOTON_ID","photonId":" ","KEY_QUILL_CLIENT":"true"})", {}},
        {R"({"type":"GET_PHOTON_ID","photonId":"8","KEY_QUILL_CLIENT":"maybe"})", {}},
        {R"({"type":"QUILL_BROADCAST_HOST","photonId":"guide"})", {"host"}},
        {R"({"type":"QUILL_BROADCAST_HOST"})", {}},
        {R"({"type":"USER_SYNCHRONIZATION","info":{"userName":"cam","is360Source":true}})", {"360"}},
        {R"({"type":"USER_SYNCHRONIZATION","info":{"userName":"web","is360Source":false}})", {}},
        {R"({"type":"ACTIVE_SPEAKERS","data":"[{\"id\":\"a\",\"volumes\":[]}]"})", {"speaker a"}},
        {R"({"type":"SEAT_BROADCAST","Data":["3","-1"]})", {"seats 3,-1"}},
        {R"({"type":"SEAT_BROADCAST","Data":"3"})", {}},
        {R"({"type":"SEAT_ERROR","reason":"taken"})",
         {R"(seat error {"type":"SEAT_ERROR","reason":"taken"})"}},
        {R"({"type":"DISCONNECT","reason":"KICKED"})", {}},
        {"", {}},
        {"not json", {}},
        {"{\"type\":\"SESSION_INFORMATION\",\"SessionId\":\"run-9\",\"UserId\":\"guide\"}", {}},
    };
    for (const auto& c : cases) {
        journal.clear();
        ASSERT_TRUE(signal->SendText(guest.client, " " + c.text));
        // A marker of a type nobody handles follows each case. Messages are handled in order, so
        // once the marker is logged the case before it is done. That is how an empty journal can
        // be told from a message still under way.
        ASSERT_TRUE(signal->SendText(guest.client, R"( {"type":"END_OF_CASE"})"));
        const auto end = "Received unhandled signaling message of type END_OF_CASE. Message content: "
                         "{\"type\":\"END_OF_CASE\"}";
        ASSERT_TRUE(Pump([&] { return logs.Has(Engine::LogLevel::Info, end); })) << c.text;
        // Without this the marker of one case would still be in the log and end the wait of the
        // next case at once.
        logs.Clear();
        EXPECT_EQ(journal, c.journal) << c.text;
    }
    // The last row leaves nothing in the journal; its effect is the session's instance id. The
    // DISCONNECT row with the reason KICKED must not have quit the session.
    EXPECT_EQ(sessions->session->SessionInstanceId, "run-9");
    EXPECT_EQ(sessions->quits, 0);

    // An unknown type is logged with its complete text but without the blank that marked it, and
    // is otherwise ignored.
    ASSERT_TRUE(signal->SendText(guest.client, R"( {"type":"SOMETHING_NEW","a":1})"));
    ASSERT_TRUE(Pump([&] {
        return logs.Has(
            Engine::LogLevel::Info,
            R"(Received unhandled signaling message of type SOMETHING_NEW. Message content: {"type":"SOMETHING_NEW","a":1})");
    }));
}

TEST_F(ConferenceTest, ReadableFaultsAreLoggedAndTheSessionFullQuitRunsOnceOnTheMainThread) {
    ASSERT_TRUE(ConnectBoth());
    const auto guest = GuestListener();
    // Three copies of the same fault, so that a quit per message would show up as a count of 3.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(
            signal->SendText(guest.client, R"( {"type":"DISCONNECT","reason":"MAX_PARTICIPANTS_REACHED"})"));
    // Data is an object here and not a list, so reading it fails. The fault is logged and the
    // message dropped, and later messages are still handled.
    ASSERT_TRUE(signal->SendText(guest.client, R"( {"type":"SEAT_BROADCAST","Data":{"0":"3"}})"));
    ASSERT_TRUE(Pump([&] { return sessions->quits > 0; }));
    // Gives a repeated quit a few more frames to show itself before the count is checked.
    driver.Step(3);
    EXPECT_EQ(sessions->quits, 1);
    EXPECT_EQ(sessions->lastQuit, Corvane::Sessions::DisconnectReason::FullSession);
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Exception,
                         "The SEAT_BROADCAST signaling message could not be read and was dropped."));
}

// Drives the network alone, without conference or frames. Texts for the application come out of
// CustomMessage, and whatever Dequeue returns is what a call would get.
TEST_F(ConferenceTest, TheSignalingNetworkRoutesApplicationMessagesAwayFromTheCallAndOtherJsonToBoth) {
    auto network = std::make_shared<Corvane::WebRTC::SignalingNetwork>(signal->Url());
    std::vector<std::string> custom;
    std::vector<Call::NetworkEvent> toCall;
    auto sub = network->CustomMessage.Subscribe(
        [&custom](Call::ConnectionId, const std::string& text) { custom.push_back(text); });
    network->StartServer("routing-room");
    // Does by hand what a call does each frame: update the network, then empty its queue.
    auto drain = [&] {
        network->Update();
        Call::NetworkEvent e;
        while (network->Dequeue(e))
            toCall.push_back(e);
    };
    // Real sockets: pumped until the events are in, within a generous bound.
    auto drainUntil = [&](const std::function<bool()>& done) {
        // Bounded by wall time, because only socket threads make progress here and the manual
        // clock plays no part.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            drain();
            std::this_thread::yield();
        }
        return done();
    };
    // The listener must be registered before its client can be looked up and written to.
    ASSERT_TRUE(signal->WaitUntil([&] { return signal->Listeners("routing-room").size() == 1; }));
    const auto guest = signal->Listeners("routing-room").front();
    ASSERT_TRUE(drainUntil([&] { return !toCall.empty(); }));
    ASSERT_EQ(toCall.front().type, Call::NetEventType::ServerInitialized);
    ASSERT_TRUE(signal->WaitUntil([&] { return !signal->Received().empty(); }));
    // The JOIN is sent by the network itself once it listens; no conference component takes part
    // in this test.
    EXPECT_TRUE(signal->Received().front().Text()->starts_with(R"( {"type":"JOIN")"));
    // Drops the ServerInitialized event, so the counts and positions below concern just the five
    // messages that follow.
    toCall.clear();

    ASSERT_TRUE(signal->SendText(guest.client, R"( {"type":"A"})"));
    ASSERT_TRUE(signal->SendText(guest.client, R"({"info":{"userName":"x"}})"));
    ASSERT_TRUE(signal->SendText(guest.client, R"({"type":"B"})"));
    // Three bytes can't be UTF-16 text, which uses two bytes per unit, so they can't be read as
    // JSON and must reach the call unchanged.
    const std::uint8_t odd[] = {0x41, 0x00, 0x42};
    ASSERT_TRUE(signal->Send(guest.client, odd));
    ASSERT_TRUE(signal->SendText(guest.client, R"({"signal":"done"})"));
    ASSERT_TRUE(drainUntil([&] { return toCall.size() == 3; }));
    // All four texts reach the application in the order sent, with the blank removed where there
    // was one; the three odd bytes do not.
    EXPECT_EQ(custom, (std::vector<std::string>{R"({"type":"A"})", R"({"info":{"userName":"x"}})",
                                                R"({"type":"B"})", R"({"signal":"done"})"}));
    for (const auto& e : toCall)
        EXPECT_EQ(e.type, Call::NetEventType::ReliableMessageReceived);
    // The bytes are second among the call's three events, so just one of the three texts sent
    // before them went to the call, and the closing one followed.
    EXPECT_EQ(toCall[1].data, std::vector<std::uint8_t>(std::begin(odd), std::end(odd)));
    network->Dispose();
}

// Puts the values into the JSON without escaping, so they must be plain. GetPhotonId("77",
// "false") gives photonId "77" and KEY_QUILL_CLIENT "false", both as JSON strings and not as
// number or boolean.
std::string GetPhotonId(const std::string& id, const std::string& quill = "true") {
    return R"({"type":"GET_PHOTON_ID","photonId":")" + id + R"(","KEY_QUILL_CLIENT":")" + quill + "\"}";
}

TEST_F(ConferenceTest, EarlyMessagesAreBufferedTheNewestKeptAndAppliedWhenThePeerIsCreated) {
    ASSERT_TRUE(ConnectBoth());
    // Set before the peer exists, so a muted call later on proves that the state was carried over
    // when the call was accepted.
    microphone.muted = true;
    // These four arrive while the list has no entry for the connection. The two ids share a type,
    // so 78 replaces 77, while the host and user messages are kept beside it.
    auto& peer =
        AddPeer({GetPhotonId("77", "false"), GetPhotonId("78", "false"),
                 R"({"type":"QUILL_BROADCAST_HOST","photonId":"guide"})",
                 R"({"type":"USER_SYNCHRONIZATION","info":{"userName":"Web Guest","isSpectator":false}})"});
    // Waits for both directions: the list's new client and the guest's two announcements at the
    // peer.
    ASSERT_TRUE(Pump([&] { return list->Clients().size() == 1 && peer.received.size() >= 2; }))
        << logs.Joined();
    const auto client = list->Clients().front();
    EXPECT_EQ(client->UserId, "78");
    EXPECT_TRUE(client->IsHost);
    EXPECT_EQ(client->Username, "Web Guest");
    // Applying the buffered messages also empties the buffer, so nothing is left to be applied
    // twice.
    EXPECT_EQ(list->BufferedCount(), 0u);
    // Found by the newer id; an empty id or an invalid connection finds nobody instead of some
    // client that has not announced itself.
    EXPECT_EQ(list->TryGet("78"), client);
    EXPECT_EQ(list->TryGet(""), nullptr);
    EXPECT_EQ(list->TryGet(Call::ConnectionId::Invalid()), nullptr);
    EXPECT_TRUE(list->isWebClientHost(client->id));

    // The guest announced itself: its actor number as a headset client, then its broadcast.
    EXPECT_EQ(peer.received[0],
              fmt::format(R"({{"type":"GET_PHOTON_ID","photonId":"{0}","KEY_QUILL_CLIENT":"true"}})",
                          manager->LocalActorNumber()));
    // Here KEY_QUILL_CLIENT is a JSON boolean, whereas the photon id message just before carries
    // it as a string.
    EXPECT_EQ(
        nlohmann::json::parse(peer.received[1]),
        nlohmann::json::parse(fmt::format(
            R"({{"type":"QUILL_BROADCAST_Guest","userName":"Ada","isSpectator":false,"photonId":"{0}","KEY_QUILL_CLIENT":true}})",
            manager->LocalActorNumber())));

    // The accepted call got the microphone state at once and the chat volume a second later.
    EXPECT_TRUE(conference->CurrentCall()->IsMute());
    // The peers use factories of their own, so the last engine of the fixture's factory is the
    // conference's.
    auto engine = std::dynamic_pointer_cast<Call::LoopbackMediaEngine>(factory->LastEngine());
    ASSERT_TRUE(engine);
    // Just past the one second after which the volume is applied. The list of volumes has one
    // value because there is one peer.
    StepSeconds(1.1);
    EXPECT_EQ(engine->Volumes(), (std::vector<double>{0.5}));
    // Losing the focus silences the peer at once, and regaining it restores the chat volume
    // without another wait.
    list->OnApplicationFocus(false);
    EXPECT_EQ(engine->Volumes(), (std::vector<double>{0.0}));
    list->OnApplicationFocus(true);
    EXPECT_EQ(engine->Volumes(), (std::vector<double>{0.5}));
}

// The room joined anew gave this device another actor number (as after the
// room server restarted): every peer hears the new number, once; a room
// joined again with the same number tells nobody anything.
TEST_F(ConferenceTest, ANewActorNumberIsAnnouncedToEveryPeerAgain) {
    ASSERT_TRUE(ConnectBoth());
    auto& first = AddPeer();
    auto& second = AddPeer();
    ASSERT_TRUE(Pump([&] {
        // Both peers must have the first pair of messages, so that whatever arrives later can be
        // put down to the new number.
        return list->Clients().size() == 2 && first.received.size() >= 2 && second.received.size() >= 2;
    })) << logs.Joined();
    const auto before = manager->LocalActorNumber();
    const auto getPhotonId = [](std::int32_t actor) {
        return fmt::format(R"({{"type":"GET_PHOTON_ID","photonId":"{0}","KEY_QUILL_CLIENT":"true"}})", actor);
    };
    ASSERT_EQ(first.received[0], getPhotonId(before));

    // Out of the room and in again: the server gives the next actor number.
    ASSERT_TRUE(manager->Client().LeaveRoom());
    // The next join has to wait until leaving is complete and the client is back on the master.
    ASSERT_TRUE(Pump([&] { return manager->Client().State() == Room::ClientState::ConnectedToMaster; }));
    ASSERT_TRUE(manager->Client().JoinRoom("session-42"));
    ASSERT_TRUE(Pump([&] { return manager->InRoom(); }));
    const auto after = manager->LocalActorNumber();
    // With an unchanged number the checks below would prove nothing, so the test stops here.
    ASSERT_NE(after, before);
    for (auto* peer : {&first, &second}) {
        ASSERT_TRUE(Pump([&] { return peer->received.size() >= 4; })) << logs.Joined();
        // Entries 0 and 1 are the announcements of the first join; 2 and 3 repeat the pair with
        // the new number.
        EXPECT_EQ(peer->received[2], getPhotonId(after));
        // A missing photonId reads as an empty string and fails the comparison instead of
        // throwing.
        EXPECT_EQ(nlohmann::json::parse(peer->received[3]).value("photonId", ""), std::to_string(after));
    }
    // Whatever else would come has arrived after some frames of traffic.
    const auto settle = [&] {
        for (int i = 0; i < 20; ++i) {
            manager->Client().WaitForIncoming(std::chrono::milliseconds(3));
            for (auto& peer : scripted)
                peer->Update();
            driver.Step();
        }
    };
    settle();
    EXPECT_EQ(first.received.size(), 4u) << "once";

    // A rejoin keeps the number: nothing to tell.
    ASSERT_TRUE(server->DropClient("device-guest"));
    ASSERT_TRUE(Pump([&] { return manager->Client().State() == Room::ClientState::Disconnected; }));
    // Reconnecting after a dropped connection takes up the old place in the room, unlike leaving
    // and joining above.
    auto rejoin = manager->ReconnectAsync();
    ASSERT_TRUE(Pump([&] { return rejoin.IsCompleted(); }));
    ASSERT_TRUE(rejoin.Result());
    EXPECT_EQ(manager->LocalActorNumber(), after);
    settle();
    EXPECT_EQ(first.received.size(), 4u);
    EXPECT_EQ(second.received.size(), 4u);
}

TEST_F(ConferenceTest, FramesSetThePeersOrientationAndTheHostsRaise360First) {
    ASSERT_TRUE(ConnectBoth());
    Journal frames;
    auto onFrame =
        conference->OnUpdateFrame.Subscribe([&frames](Call::ConnectionId, const Call::ProcessedFrame& f) {
            frames.push_back(fmt::format("frame {0}x{1}", f.Width, f.Height));
        });
    auto on360 = conference->OnIs360MessageRecieved.Subscribe(
        [&frames](Call::ConnectionId) { frames.push_back("360"); });
    // The early host broadcast makes this peer the host, which is why each of its frames must
    // raise the 360 event.
    auto& peer = AddPeer({R"({"type":"QUILL_BROADCAST_HOST","photonId":"guide"})"});
    // The peer's side must have accepted the call as well before a frame can be sent from its
    // engine.
    ASSERT_TRUE(Pump([&] { return list->Clients().size() == 1 && !peer.accepted.empty(); }));
    const auto client = list->Clients().front();
    // Orientation follows from size and rotation together: 1280x720 is landscape, but turned by 90
    // degrees it is upright and counts as portrait.
    struct Case {
        int width, height, rotation;
        const char* orientation;
    } cases[] = {{720, 1280, 0, "Portrait"}, {1280, 720, 90, "Portrait"}, {1280, 720, 0, "Landscape"}};
    for (const auto& c : cases) {
        frames.clear();
        ASSERT_EQ(peer.engine->SendGeneratedFrame(c.width, c.height, c.rotation), 1u);
        ASSERT_TRUE(Pump([&] { return !frames.empty(); }));
        // The 360 event comes before the frame, so a handler knows the kind of picture before it
        // gets one. The size is reported as sent, 1280x720 even at 90 degrees.
        EXPECT_EQ(frames, (Journal{"360", fmt::format("frame {0}x{1}", c.width, c.height)}));
        EXPECT_EQ(client->CurrentOrientation, c.orientation)
            << c.width << "x" << c.height << " r" << c.rotation;
        EXPECT_EQ(client->rotation, c.rotation);
        EXPECT_EQ(client->frameWidth, static_cast<float>(c.width));
    }
}

// A peer without a room user id is the one that takes seat requests; one that has announced an id
// is passed over.
TEST_F(ConferenceTest, ASeatRequestGoesOnlyToTheFirstPeerWithoutARoomUserId) {
    ASSERT_TRUE(ConnectBoth());
    Corvane::Seats::PlayerPositionRequestData request;
    request.UserId = std::to_string(manager->LocalActorNumber());
    request.PositionId = "2";
    conference->SendPlayerPositionChangeRequest(request);
    EXPECT_FALSE(logs.Contains("SEAT_REQUEST")) << "nobody to ask: nothing sent";

    // Waits until this peer is in the list before adding the other, which puts it at the front.
    // Simply taking the first client would then pick the wrong one.
    auto& announced = AddPeer({GetPhotonId("91")});
    ASSERT_TRUE(Pump([&] { return list->Clients().size() == 1 && !announced.accepted.empty(); }));
    auto& owner = AddPeer();
    ASSERT_TRUE(Pump([&] { return list->Clients().size() == 2; }));
    EXPECT_EQ(list->Clients()[0]->UserId, "91");
    // TryGetLocal returns the client without a user id, here the second in the list.
    EXPECT_EQ(list->TryGetLocal(), list->Clients()[1]);

    conference->SendPlayerPositionChangeRequest(request);
    // Matched as exact text, so key order and the capital T in "Type" count, unlike in the tests
    // that compare parsed JSON.
    const auto expected =
        fmt::format(R"({{"Type":"SEAT_REQUEST","UserId":"{0}","PositionId":"2"}})", request.UserId);
    auto requests = [](const LiveTesting::ScriptedPeer& peer) {
        return std::count_if(peer.received.begin(), peer.received.end(), [](const std::string& text) {
            return text.find("SEAT_REQUEST") != std::string::npos;
        });
    };
    // Exactly one: the earlier request, made when nobody was there, was not stored and sent later.
    ASSERT_TRUE(Pump([&] { return requests(owner) == 1; }));
    EXPECT_NE(std::find(owner.received.begin(), owner.received.end(), expected), owner.received.end());
    driver.Step(5);
    EXPECT_EQ(requests(announced), 0);
}

TEST_F(ConferenceTest, AReconnectThrowsAwayThePreviousCallAndItsPeers) {
    ASSERT_TRUE(ConnectBoth());
    auto& peer = AddPeer();
    ASSERT_TRUE(Pump([&] { return list->Clients().size() == 1 && !peer.accepted.empty(); }));
    // Every call gets an engine of its own; holding the old one keeps its address from
    // being reused, as the old call's may be once it is freed.
    const auto before = factory->LastEngine();
    // The first connect has finished, so this one doesn't fault as overlapping but replaces the
    // running call.
    ASSERT_TRUE(ConnectConference());
    EXPECT_NE(conference->CurrentCall(), nullptr);
    EXPECT_NE(factory->LastEngine(), before);
    // The same peer accepts a second time, while the list is back at one client and not two, so
    // the old call's entry is gone.
    ASSERT_TRUE(Pump([&] { return list->Clients().size() == 1 && peer.accepted.size() == 2; }));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Warning, "Call is shutting down the signaling network"));
}

// Combines two faults: no server configuration when the component is built, and a factory without
// a media engine when it connects.
TEST_F(ConferenceTest, WithoutAServerConfigurationOrAWorkingFactoryTheConnectIsLoggedAndEndsFalse) {
    // Cleared before building, because the missing configuration is already reported during
    // BuildConference.
    sessions->session->Tour->ServerConfiguration = nullptr;
    // Replaces the fixture's factory for this test; TearDown clears the static afterwards.
    Corvane::WebRTC::CorvaneWebRTCConference::SetCallFactory(
        std::make_shared<Call::CallFactory>([]() -> std::shared_ptr<Call::IMediaEngine> { return nullptr; }));
    BuildConference();
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "Server configuration not found for sesison 48291."));
    auto task = conference->ConnectAsync();
    // Read right after the call without a frame between, so the call is created within
    // ConnectAsync and the failure is logged there, not thrown.
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error,
                         "CorvaneWebRTCConference can't start. The CallFactory failed to initialize with "
                         "following error: No media engine is available."));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "Failed to create the call"));
    // Goes past the ten second limit of a connect on the manual clock; by then the task must have
    // ended with false and not with an error.
    StepSeconds(10.1);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.Result());
    // The flag has to be cleared after a failure too, since a connect is refused while another one
    // is under way.
    EXPECT_FALSE(conference->IsConnecting());
}

} // namespace
