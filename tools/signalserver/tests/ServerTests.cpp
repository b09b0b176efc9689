#include <gtest/gtest.h>
#include <mutex>

#include "platform/call/Utf16.h"
#include "tools/signalserver/Server.h"
#include "tools/signalserver/tests/RawClient.h"

namespace {

using Call::ConnectionId;
using Call::NetEventType;
using SignalServer::Server;
using SignalServerTests::RawClient;

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

struct ServerTest : ::testing::Test {
    ServerTest() {
        SignalServer::ServerOptions options;
        options.log = [this](const std::string& line) {
            std::lock_guard lock(logMutex);
            log.push_back(line);
        };
        server = std::make_unique<Server>(options);
        server->Start();
    }
    ~ServerTest() override { server->Stop(); }

    std::unique_ptr<RawClient> Listener(const std::string& room) {
        auto client = std::make_unique<RawClient>(server->Url());
        EXPECT_TRUE(client->WaitOpen());
        client->Listen(room);
        return client;
    }
    std::vector<std::string> Log() {
        std::lock_guard lock(logMutex);
        return log;
    }

    std::mutex logMutex;
    std::vector<std::string> log;
    std::unique_ptr<Server> server;
};

TEST_F(ServerTest, EveryListenerIsConnectedToEveryOtherAndMessagesAreRelayedBetweenTheEnds) {
    auto a = Listener("room");
    auto initA = a->Next();
    ASSERT_TRUE(initA);
    EXPECT_EQ(initA->type, NetEventType::ServerInitialized);
    EXPECT_EQ(initA->data, Bytes("room"));

    auto b = Listener("room");
    ASSERT_TRUE(b->Next(NetEventType::ServerInitialized));
    auto bToA = b->Next();
    auto aToB = a->Next();
    ASSERT_TRUE(bToA && aToB);
    EXPECT_EQ(bToA->type, NetEventType::NewConnection);
    EXPECT_EQ(bToA->data, std::vector<std::uint8_t>{1}); // the newcomer makes the offer
    EXPECT_EQ(aToB->type, NetEventType::NewConnection);
    EXPECT_EQ(aToB->data, std::vector<std::uint8_t>{0});

    auto other = Listener("another room");
    ASSERT_TRUE(other->Next(NetEventType::ServerInitialized));

    auto c = Listener("room");
    ASSERT_TRUE(c->Next(NetEventType::ServerInitialized));
    auto c1 = c->Next(), c2 = c->Next();
    auto aToC = a->Next(), bToC = b->Next();
    ASSERT_TRUE(c1 && c2 && aToC && bToC);
    EXPECT_NE(c1->connectionId, c2->connectionId);
    EXPECT_EQ(aToC->type, NetEventType::NewConnection);
    EXPECT_NE(aToC->connectionId, aToB->connectionId);
    EXPECT_NE(aToC->connectionId, initA->connectionId);

    a->Send(NetEventType::ReliableMessageReceived, aToB->connectionId, std::string("hello b"));
    auto atB = b->Next();
    ASSERT_TRUE(atB);
    EXPECT_EQ(atB->type, NetEventType::ReliableMessageReceived);
    EXPECT_EQ(atB->connectionId, bToA->connectionId);
    EXPECT_EQ(atB->data, Bytes("hello b"));
    b->Send(NetEventType::UnreliableMessageReceived, bToA->connectionId, std::string("hi a"));
    auto atA = a->Next();
    ASSERT_TRUE(atA);
    EXPECT_EQ(atA->type, NetEventType::UnreliableMessageReceived);
    EXPECT_EQ(atA->connectionId, aToB->connectionId);
    EXPECT_EQ(atA->data, Bytes("hi a"));

    // The listener leaving ends its connections on the other side, and only those.
    const auto listeners = server->Listeners("room");
    ASSERT_EQ(listeners.size(), 3u);
    b.reset();
    auto endAtA = a->Next(), endAtC = c->Next();
    ASSERT_TRUE(endAtA && endAtC);
    EXPECT_EQ(endAtA->type, NetEventType::Disconnected);
    EXPECT_EQ(endAtA->connectionId, aToB->connectionId);
    EXPECT_EQ(endAtC->type, NetEventType::Disconnected);
    EXPECT_TRUE(server->WaitUntil([&] { return server->Listeners("room").size() == 2; }));
    EXPECT_EQ(server->Listeners("another room").size(), 1u);
}

TEST_F(ServerTest, TheServersOwnConnectionRecordsWhatArrivesAndSendsWhatTheTestScripts) {
    auto a = Listener("room");
    auto init = a->Next();
    ASSERT_TRUE(init);
    const std::string join = " {\"type\":\"JOIN\",\"data\":{\"UserId\":\"1\"}}";
    a->Send(NetEventType::ReliableMessageReceived, init->connectionId, Call::Utf16LE::Encode(join));
    ASSERT_TRUE(server->WaitUntil([&] { return !server->Received().empty(); }));
    auto received = server->Received();
    EXPECT_EQ(received[0].room, "room");
    EXPECT_EQ(received[0].Text(), join);

    const auto listeners = server->Listeners("room");
    ASSERT_EQ(listeners.size(), 1u);
    EXPECT_EQ(listeners[0].serverConnection, init->connectionId);
    const std::string speakers = " {\"type\":\"ACTIVE_SPEAKERS\",\"data\":\"[]\"}";
    ASSERT_TRUE(server->SendText(listeners[0].client, speakers));
    auto atA = a->Next();
    ASSERT_TRUE(atA);
    EXPECT_EQ(atA->type, NetEventType::ReliableMessageReceived);
    EXPECT_EQ(atA->connectionId, init->connectionId);
    EXPECT_EQ(Call::Utf16LE::Decode(atA->data), speakers);
    EXPECT_FALSE(server->SendText(9999, speakers));
}

TEST_F(ServerTest, AConnectReachesTheRoomsListenerOrFails) {
    auto a = Listener("solo");
    ASSERT_TRUE(a->Next(NetEventType::ServerInitialized));
    RawClient x(server->Url());
    ASSERT_TRUE(x.WaitOpen());
    x.Send(NetEventType::NewConnection, ConnectionId(16384), std::string("solo"));
    auto atX = x.Next();
    ASSERT_TRUE(atX);
    EXPECT_EQ(atX->type, NetEventType::NewConnection);
    EXPECT_EQ(atX->connectionId, ConnectionId(16384));
    EXPECT_EQ(a->Next()->type, NetEventType::NewConnection);
    x.Send(NetEventType::NewConnection, ConnectionId(16385), std::string("nobody here"));
    auto failed = x.Next();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->type, NetEventType::ConnectionFailed);
    EXPECT_EQ(failed->connectionId, ConnectionId(16385));
    // A message for a connection that has just ended is late, not a fault.
    x.Send(NetEventType::Disconnected, ConnectionId(16384));
    EXPECT_EQ(a->Next()->type, NetEventType::Disconnected);
    x.Send(NetEventType::ReliableMessageReceived, ConnectionId(16384), std::string("late"));
    x.Send(NetEventType::NewConnection, ConnectionId(16386), std::string("nobody here"));
    EXPECT_EQ(x.Next()->type, NetEventType::ConnectionFailed);
    EXPECT_FALSE(x.IsClosed());
}

TEST_F(ServerTest, BadInputClosesOnlyItsSenderWithALoggedReason) {
    struct Case {
        const char* name;
        std::function<void(RawClient&, ConnectionId toBystander)> send;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"garbage", [](RawClient& c, ConnectionId) { c.SendRaw("\x01"); }, "malformed frame"},
        {"unknown type", [](RawClient& c, ConnectionId) { c.SendRaw(std::string("\x2a\x00\x00", 3)); },
         "malformed frame"},
        {"text frame", [](RawClient& c, ConnectionId) { c.SendRaw("hello", false); }, "text frame"},
        {"oversized frame",
         [](RawClient& c, ConnectionId id) {
             c.Send(NetEventType::ReliableMessageReceived, id, std::string(256 * 1024, 'x'));
         },
         nullptr},
        {"foreign connection",
         [](RawClient& c, ConnectionId) {
             c.Send(NetEventType::ReliableMessageReceived, ConnectionId(1234), std::string("x"));
         },
         "message for connection 1234, which is not the sender's"},
        {"server-only frame type",
         [](RawClient& c, ConnectionId) { c.Send(NetEventType::ConnectionFailed, ConnectionId(1)); },
         "unexpected frame type ConnectionFailed"},
        {"outgoing id in the server's half",
         [](RawClient& c, ConnectionId) {
             c.Send(NetEventType::NewConnection, ConnectionId(3), std::string("r"));
         },
         "connect with an unusable connection id 3"},
    };
    auto bystander = Listener("room");
    auto init = bystander->Next(NetEventType::ServerInitialized);
    ASSERT_TRUE(init);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sender = Listener("room");
        ASSERT_TRUE(sender->Next(NetEventType::ServerInitialized));
        auto link = sender->Next(NetEventType::NewConnection);
        auto linkAtBystander = bystander->Next(NetEventType::NewConnection);
        ASSERT_TRUE(link && linkAtBystander);
        c.send(*sender, link->connectionId);
        EXPECT_TRUE(sender->WaitClosed());
        auto ended = bystander->Next();
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->type, NetEventType::Disconnected);
        EXPECT_EQ(ended->connectionId, linkAtBystander->connectionId);
        if (c.reason) {
            bool logged = false;
            for (auto& line : Log())
                logged = logged || (line.starts_with("closing client") && line.ends_with(c.reason));
            EXPECT_TRUE(logged) << c.reason;
        }
    }
    // The bystander goes on as before.
    bystander->Send(NetEventType::ReliableMessageReceived, init->connectionId, std::string("still here"));
    EXPECT_TRUE(server->WaitUntil([&] { return server->Received().size() == 1; }));
    EXPECT_EQ(server->Listeners("room").size(), 1u);
}

TEST_F(ServerTest, ListeningTwiceOrOnNoAddressFailsAndStoppingEndsTheConnections) {
    auto a = Listener("room");
    ASSERT_TRUE(a->Next(NetEventType::ServerInitialized));
    a->Listen("room");
    EXPECT_EQ(a->Next()->type, NetEventType::ServerInitFailed);
    auto b = std::make_unique<RawClient>(server->Url());
    ASSERT_TRUE(b->WaitOpen());
    b->Listen("");
    EXPECT_EQ(b->Next()->type, NetEventType::ServerInitFailed);
    b->Listen("room");
    ASSERT_TRUE(b->Next(NetEventType::ServerInitialized));
    ASSERT_TRUE(a->Next(NetEventType::NewConnection));
    b->Send(NetEventType::ServerClosed, ConnectionId());
    EXPECT_EQ(b->Next(NetEventType::ServerClosed)->type, NetEventType::ServerClosed);
    EXPECT_EQ(a->Next()->type, NetEventType::Disconnected);
    EXPECT_EQ(server->Listeners("room").size(), 1u);
}

} // namespace
