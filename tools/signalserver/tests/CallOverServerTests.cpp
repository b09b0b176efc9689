// The call layer over real WebSockets on 127.0.0.1: calls with loopback media
// engines listening in rooms of the local signalling server.
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

#include "platform/call/CallFactory.h"
#include "platform/call/ConferenceCall.h"
#include "platform/call/LoopbackMediaEngine.h"
#include "platform/call/Utf16.h"
#include "platform/call/WebsocketNetwork.h"
#include "tools/signalserver/Server.h"
#include "tools/signalserver/tests/RawClient.h"
#include "tools/signalserver/tests/RecordedCall.h"

namespace {

using namespace Call;
using SignalServer::Server;

// Reads the application's messages off the link as the conference's signalling network
// does: a reliable text behind one blank (blank removed) or starting with {"info (whole)
// is the application's and not handed to the call. Also announces itself to the server
// once listening.
class AppNetwork final : public WebsocketNetwork {
public:
    using WebsocketNetwork::WebsocketNetwork;

    // Loops so that a text kept for the application is followed at once by the next event. False
    // therefore means the base class has nothing left, not that one message was taken aside; every
    // other event is returned to the call unchanged.
    bool Dequeue(NetworkEvent& event) override {
        while (WebsocketNetwork::Dequeue(event)) {
            // The id in this event is the listener's connection to the server itself, so the
            // server records the join. The event is still returned below, because the call has to
            // learn that it listens.
            if (event.type == NetEventType::ServerInitialized)
                SendText(event.connectionId, " {\"type\":\"JOIN\"}");
            if (event.type != NetEventType::ReliableMessageReceived)
                return true;
            // Data that does not decode as text gives none here and falls through to the call, as
            // does any text with neither of the two openings.
            auto text = Utf16LE::Decode(event.data);
            if (text && text->starts_with(" ")) {
                // Just one blank is removed: " {\"type\"..." is kept as "{\"type\"...", and a
                // second blank would stay part of the message.
                messages.push_back({event.connectionId, text->substr(1)});
                continue;
            }
            if (text && text->starts_with("{\"info")) {
                messages.push_back({event.connectionId, *text});
                continue;
            }
            return true;
        }
        return false;
    }

    // The length passed on is in bytes, not characters: "ab" goes out as 4. It is sent as reliable
    // because Dequeue on the other side looks for application texts among reliable messages only.
    bool SendText(ConnectionId id, const std::string& text) {
        auto bytes = Utf16LE::Encode(text);
        return SendData(id, bytes.data(), 0, bytes.size(), true);
    }

    // Grows in order of arrival and is not emptied by Dequeue, so the tests can compare its whole
    // size.
    std::vector<std::pair<ConnectionId, std::string>> messages;
};

struct Member : SignalServerTests::RecordedCall {
    std::shared_ptr<AppNetwork> network;
    std::shared_ptr<LoopbackMediaEngine> engine;
};

// One server for each test and any number of members on it. Nothing moves on the members' side
// until the test pumps them, so after Join or a send a test goes through PumpUntil before it looks
// at a member's events; the server's own state changes on its thread and is awaited with
// WaitUntil.
struct CallOverServer : ::testing::Test {
    // May be called again within a test: the new server takes the place of the old one, which is
    // destroyed, and uses the same dataDir.
    void StartServer(bool tls = false) {
        SignalServer::ServerOptions options;
        options.tls = tls;
        options.dataDir = dataDir.string();
        server = std::make_unique<Server>(options);
        server->Start();
    }
    void SetUp() override { StartServer(); }
    void TearDown() override {
        // The calls go first, while the server they talk to still exists.
        members.clear();
        server->Stop();
        std::error_code ignored;
        // The overload with an error code does not throw, so a cleanup that fails does not fail
        // the test.
        std::filesystem::remove_all(dataDir, ignored);
    }

    // Returns before the server has answered. The reference stays good when later joins grow the
    // vector, since the vector holds pointers and the members themselves do not move.
    Member& Join(const std::string& room, WebsocketNetworkSettings settings = {}) {
        auto& m = *members.emplace_back(std::make_unique<Member>());
        m.network = std::make_shared<AppNetwork>(server->Url(), settings);
        auto engine = LoopbackMediaEngine::Create();
        m.engine = engine;
        CallFactory factory([engine] { return engine; });
        factory.Initialize({}, {});
        m.call = factory.CreateCall({server->Url(), true, {}, true, 2}, m.network);
        MediaConfig media;
        media.UseDataChannels = true;
        m.call->Configure(media);
        // Subscribed before Listen, so that no event of the listening can be missed; tests rely on
        // WaitForIncomingCall being the first one recorded.
        m.Record();
        m.call->Listen(room);
        return m;
    }

    // Pumps every call as the frame loop would until done holds; real sockets, so bounded
    // generously rather than timed.
    template <typename F> bool PumpUntil(F&& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // The condition is tested before the deadline and before any pumping, so one that already
        // holds returns true without an Update.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // All members are pumped, not only those the condition asks about: a connection comes
            // up only when both of its ends make progress.
            for (auto& m : members)
                if (m->call)
                    m->call->Update();
            std::this_thread::yield();
        }
        return true;
    }

    // The process id keeps test programs running side by side out of each other's directory. Tests
    // within one process share the name, which is why TearDown removes it.
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("signalserver-test-" + std::to_string(::getpid()));
    std::unique_ptr<Server> server;
    // Declared after the server, so the members are destroyed before it even without TearDown.
    std::vector<std::unique_ptr<Member>> members;
};

TEST_F(CallOverServer, TwoCallsAcceptEachOtherTalkBothWaysAndSeeTheEndWhenOneLeaves) {
    auto& a = Join("session-1");
    auto& b = Join("session-1");
    ASSERT_TRUE(PumpUntil([&] { return a.Accepted().size() == 1 && b.Accepted().size() == 1; }));
    EXPECT_EQ(a.events.front().Type, CallEventType::WaitForIncomingCall);
    EXPECT_EQ(b.events.front().Type, CallEventType::WaitForIncomingCall);
    // The two ends name the same connection by ids of their own: what a sends on aToB arrives at b
    // under bToA.
    const ConnectionId aToB = a.Accepted()[0], bToA = b.Accepted()[0];

    // On the call's data channel.
    EXPECT_TRUE(a.call->Send("{\"type\":\"GET_PHOTON_ID\",\"photonId\":\"1\",\"KEY_QUILL_CLIENT\":\"true\"}",
                             true, aToB));
    EXPECT_TRUE(b.call->Send("from b", true, bToA));
    ASSERT_TRUE(PumpUntil([&] { return a.Messages().size() == 1 && b.Messages().size() == 1; }));
    EXPECT_EQ(b.Messages()[0],
              "{\"type\":\"GET_PHOTON_ID\",\"photonId\":\"1\",\"KEY_QUILL_CLIENT\":\"true\"}");
    EXPECT_EQ(a.Messages()[0], "from b");

    // On the signalling link, as the application's messages travel.
    const std::string seat = "{\"type\":\"SEAT_REQUEST\",\"positionIndex\":2,\"name\":\"ユーザー😀\"}";
    const std::string info = "{\"info\":{\"userName\":\"Ren\",\"is360Source\":false}}";
    // The seat text travels behind one blank, which b's Dequeue strips; the info text is
    // recognised by its opening and needs none. The emoji in the name takes two UTF-16 units, so a
    // surrogate pair has to survive the trip as well.
    ASSERT_TRUE(a.network->SendText(aToB, " " + seat));
    ASSERT_TRUE(a.network->SendText(aToB, info));
    ASSERT_TRUE(PumpUntil([&] { return b.network->messages.size() == 2; }));
    EXPECT_EQ(b.network->messages[0], std::make_pair(bToA, seat));
    EXPECT_EQ(b.network->messages[1], std::make_pair(bToA, info));
    EXPECT_EQ(b.Messages().size(), 1u); // those never reach the call's events

    // The server heard each one's join on its own connection.
    EXPECT_TRUE(server->WaitUntil([&] { return server->Received().size() == 2; }));

    b.call->Dispose();
    ASSERT_TRUE(PumpUntil([&] { return a.Count(CallEventType::CallEnded) == 1; }));
    EXPECT_EQ(a.events.back().ConnectionId, aToB);
    EXPECT_TRUE(server->WaitUntil([&] { return server->Listeners("session-1").size() == 1; }));
    // What came from b is forgotten once b has gone.
    EXPECT_TRUE(server->WaitUntil([&] { return server->Received().size() == 1; }));
}

TEST_F(CallOverServer, EveryMemberIsConnectedToEveryOtherAlsoOneJoiningLater) {
    auto& a = Join("room");
    auto& b = Join("room");
    auto& c = Join("room");
    auto& elsewhere = Join("another room");
    // With three members in the room each accepts two others; the late one raises that to three
    // for everybody, itself included.
    ASSERT_TRUE(PumpUntil(
        [&] { return a.Accepted().size() == 2 && b.Accepted().size() == 2 && c.Accepted().size() == 2; }));
    EXPECT_NE(a.Accepted()[0], a.Accepted()[1]);
    auto& late = Join("room");
    ASSERT_TRUE(PumpUntil([&] {
        return late.Accepted().size() == 3 && a.Accepted().size() == 3 && b.Accepted().size() == 3 &&
               c.Accepted().size() == 3;
    }));
    EXPECT_EQ(elsewhere.Accepted().size(), 0u);
    EXPECT_EQ(elsewhere.Count(CallEventType::WaitForIncomingCall), 1);
    // A text to every peer reaches each of them once.
    EXPECT_TRUE(late.call->Send("hello all", true, ConnectionId::Invalid()));
    ASSERT_TRUE(PumpUntil(
        [&] { return a.Messages().size() == 1 && b.Messages().size() == 1 && c.Messages().size() == 1; }));
}

TEST_F(CallOverServer, NothingArrivesBeforeTheNetworkIsPumped) {
    auto& a = Join("room");
    // Once this event is in, the member is listening, and pumping stops here, so the text sent
    // next has to wait in the network.
    ASSERT_TRUE(PumpUntil([&] { return a.Count(CallEventType::WaitForIncomingCall) == 1; }));
    const auto listeners = server->Listeners("room");
    ASSERT_EQ(listeners.size(), 1u);
    ASSERT_TRUE(
        server->SendText(listeners[0].client, " {\"type\":\"SESSION_INFORMATION\",\"SessionId\":\"s\"}"));
    // Wait for the bytes to be here, not for a time: they wait in the network until pumped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (a.network->PendingArrivals() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(a.network->PendingArrivals(), 1u);
    NetworkEvent event;
    // Peek does not bring in what has arrived; that takes an Update.
    EXPECT_FALSE(a.network->Peek(event));
    EXPECT_TRUE(a.network->messages.empty());
    // The call's Update pumps the network and dequeues from it, and that is where the text ends up
    // in messages.
    a.call->Update();
    ASSERT_EQ(a.network->messages.size(), 1u);
    // The server reports the id the listener itself uses for this connection, so both can be
    // compared directly.
    EXPECT_EQ(a.network->messages[0].first, listeners[0].serverConnection);
    EXPECT_EQ(a.network->messages[0].second, "{\"type\":\"SESSION_INFORMATION\",\"SessionId\":\"s\"}");
}

TEST_F(CallOverServer, AMalformedFrameClosesOnlyItsSender) {
    auto& a = Join("room");
    auto& b = Join("room");
    ASSERT_TRUE(PumpUntil([&] { return a.Accepted().size() == 1 && b.Accepted().size() == 1; }));
    SignalServerTests::RawClient intruder(server->Url());
    ASSERT_TRUE(intruder.WaitOpen());
    intruder.Listen("room");
    ASSERT_TRUE(intruder.Next(NetEventType::ServerInitialized));
    // Three must be seen before the broken frame goes out. Otherwise the wait for two below could
    // be met before the intruder had joined at all.
    ASSERT_TRUE(server->WaitUntil([&] { return server->Listeners("room").size() == 3; }));
    // A binary message of this single byte is too short to be a frame.
    intruder.SendRaw("\x07");
    ASSERT_TRUE(intruder.WaitClosed());
    ASSERT_TRUE(server->WaitUntil([&] { return server->Listeners("room").size() == 2; }));
    EXPECT_TRUE(a.call->Send("after", true, a.Accepted()[0]));
    ASSERT_TRUE(PumpUntil([&] { return b.Messages().size() == 1; }));
    // The intruder never came up, so its end raises nothing.
    EXPECT_EQ(a.Count(CallEventType::CallEnded), 0);
    EXPECT_EQ(a.Count(CallEventType::ListeningFailed), 0);
}

TEST_F(CallOverServer, LosingTheServerEndsListeningAndThePeers) {
    auto& a = Join("room");
    auto& b = Join("room");
    ASSERT_TRUE(PumpUntil([&] { return a.Accepted().size() == 1 && b.Accepted().size() == 1; }));
    server->Stop();
    ASSERT_TRUE(PumpUntil([&] {
        return a.Count(CallEventType::ListeningFailed) == 1 && b.Count(CallEventType::ListeningFailed) == 1;
    }));
    // Looked at without further pumping: the end of the peer has to be raised by the time both
    // calls have reported that listening failed.
    EXPECT_EQ(a.Count(CallEventType::CallEnded), 1);
}

TEST_F(CallOverServer, NoServerMeansListeningFails) {
    // The server object is kept, only stopped, because Join still asks it for its address.
    server->Stop();
    auto& a = Join("room");
    ASSERT_TRUE(PumpUntil([&] { return a.Count(CallEventType::ListeningFailed) == 1; }));
}

TEST_F(CallOverServer, SecureSignallingTrustsTheServersCertificateOnlyWhenToldTo) {
    // SetUp has started a server without TLS; it is stopped before one with TLS replaces it.
    server->Stop();
    StartServer(true);
    ASSERT_EQ(server->Url().substr(0, 6), "wss://");
    ASSERT_FALSE(server->CertificateFile().empty());
    WebsocketNetworkSettings trusted;
    // The certificate is self-signed, so a client accepts it only when it is named as a CA file.
    // The third member below joins with default settings and has to be refused.
    trusted.caFile = server->CertificateFile();
    auto& a = Join("room", trusted);
    auto& b = Join("room", trusted);
    auto& untrusting = Join("room");
    ASSERT_TRUE(PumpUntil([&] {
        return a.Accepted().size() == 1 && b.Accepted().size() == 1 &&
               untrusting.Count(CallEventType::ListeningFailed) == 1;
    }));
    EXPECT_EQ(untrusting.Count(CallEventType::WaitForIncomingCall), 0);
}

} // namespace

namespace {

// The network layer by itself, without calls or media, against a server with default options.
struct NetworkOverServer : ::testing::Test {
    NetworkOverServer() { server.Start(); }

    // Pumps the networks until one has an event; that event.
    std::optional<NetworkEvent> Next(WebsocketNetwork& network) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        NetworkEvent event;
        while (std::chrono::steady_clock::now() < deadline) {
            // Only the network asked about is pumped. Events for the other one wait until the test
            // asks for them, so the two sides can be examined in turn.
            network.Update();
            if (network.Dequeue(event))
                return event;
            std::this_thread::yield();
        }
        return std::nullopt;
    }

    Server server;
};

TEST_F(NetworkOverServer, ConnectReachesAListenerAndDisconnectEndsBothSides) {
    WebsocketNetwork listener(server.Url()), caller(server.Url());
    listener.StartServer("solo");
    ASSERT_EQ(Next(listener)->type, NetEventType::ServerInitialized);

    // The id is handed out at once, before the server has answered; the NewConnection or
    // ConnectionFailed that follows carries the same id.
    const ConnectionId id = caller.Connect("solo");
    EXPECT_GE(id.id, 16384);
    auto accepted = Next(caller);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->type, NetEventType::NewConnection);
    EXPECT_EQ(accepted->connectionId, id);
    auto incoming = Next(listener);
    ASSERT_TRUE(incoming);
    EXPECT_EQ(incoming->type, NetEventType::NewConnection);

    const std::vector<std::uint8_t> bytes = {0, 1, 2, 3, 4, 5};
    // Offset 2 and length 3 select {2, 3, 4} from the six bytes. Sent as unreliable, they must
    // arrive as that type.
    EXPECT_TRUE(caller.SendData(id, bytes.data(), 2, 3, false));
    // Refused at the call itself: an id without a connection, then a null buffer with a length of
    // 1.
    EXPECT_FALSE(caller.SendData(ConnectionId(99), bytes.data(), 0, 1, true));
    EXPECT_FALSE(caller.SendData(id, nullptr, 0, 1, true));
    auto message = Next(listener);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->type, NetEventType::UnreliableMessageReceived);
    EXPECT_EQ(message->connectionId, incoming->connectionId);
    EXPECT_EQ(message->data, (std::vector<std::uint8_t>{2, 3, 4}));

    // This side learns at once; the other side when its network is pumped.
    caller.Disconnect(id);
    NetworkEvent event;
    // Dequeued without an Update on purpose, as Disconnect must have queued the event already.
    ASSERT_TRUE(caller.Dequeue(event));
    EXPECT_EQ(event.type, NetEventType::Disconnected);
    auto ended = Next(listener);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->type, NetEventType::Disconnected);
    EXPECT_EQ(ended->connectionId, incoming->connectionId);
    EXPECT_FALSE(caller.SendData(id, bytes.data(), 0, 1, true));

    // Connecting to an address without a listener still returns an id, and the failure comes later
    // as an event. The id differs from the closed connection's, so a late event could not be
    // mistaken for it.
    const ConnectionId nobody = caller.Connect("nobody listens here");
    auto failed = Next(caller);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->type, NetEventType::ConnectionFailed);
    EXPECT_EQ(failed->connectionId, nobody);
    EXPECT_NE(nobody, id);

    listener.Dispose();
    listener.StartServer("solo"); // a disposed network stays quiet
    EXPECT_FALSE(listener.Dequeue(event));
}

} // namespace
