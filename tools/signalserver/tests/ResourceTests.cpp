// Clients that try to exhaust the server's memory, connection ids or sockets:
// each is refused or cut with a logged reason, and a bystander pair of
// listeners keeps getting its messages within 100 ms all the while.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "testing/Timing.h"
#include "tools/signalserver/Server.h"
#include "tools/signalserver/tests/Bystander.h"
#include "tools/signalserver/tests/RawClient.h"

namespace {

using Call::ConnectionId;
using Call::NetEventType;
using SignalServer::Server;
using SignalServerTests::Bystander;
using SignalServerTests::RawClient;

using Testing::BystanderBound;

struct SignalResources : ::testing::Test {
    void Start(SignalServer::ServerOptions options = {}) {
        options.log = [this](const std::string& line) {
            std::lock_guard lock(logMutex);
            log.push_back(line);
        };
        server = std::make_unique<Server>(options);
        server->Start();
    }
    ~SignalResources() override {
        if (server)
            server->Stop();
    }

    std::unique_ptr<RawClient> Listener(const std::string& room) {
        auto client = std::make_unique<RawClient>(server->Url());
        EXPECT_TRUE(client->WaitOpen());
        client->Listen(room);
        return client;
    }
    bool Logged(const std::string& part) {
        std::lock_guard lock(logMutex);
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    std::mutex logMutex;
    std::vector<std::string> log;
    std::unique_ptr<Server> server;
};

std::size_t Bytes(const std::vector<SignalServer::ReceivedMessage>& messages) {
    std::size_t total = 0;
    for (const auto& m : messages)
        total += m.bytes.size();
    return total;
}

TEST_F(SignalResources, TheRecordOfMessagesToTheServerIsBoundedInBytesAndForgetsAClientThatWent) {
    SignalServer::ServerOptions options;
    options.maxRecordedBytes = 1024 * 1024;
    Start(options);
    Bystander bystander(server->Url());
    ASSERT_TRUE(bystander.Ready());

    auto stays = Listener("room");
    auto staysInit = stays->Next(NetEventType::ServerInitialized);
    ASSERT_TRUE(staysInit);
    stays->Send(NetEventType::ReliableMessageReceived, staysInit->connectionId, std::string("first"));
    ASSERT_TRUE(server->WaitUntil([&] { return server->Received().size() == 1; }));

    auto goes = Listener("room");
    auto init = goes->Next(NetEventType::ServerInitialized);
    ASSERT_TRUE(init);
    constexpr int Count = 20;
    for (int i = 0; i < Count; ++i) {
        std::string message(200 * 1024, static_cast<char>('a' + i));
        goes->Send(NetEventType::ReliableMessageReceived, init->connectionId, message);
    }
    // The last one is kept, and no more than the bound.
    ASSERT_TRUE(server->WaitUntil([&] {
        auto all = server->Received();
        return !all.empty() && all.back().bytes.size() == 200 * 1024 &&
               all.back().bytes[0] == 'a' + Count - 1;
    }));
    auto all = server->Received();
    EXPECT_LE(Bytes(all), options.maxRecordedBytes);
    EXPECT_GE(all.size(), 4u);
    for (std::size_t i = 1; i < all.size(); ++i) {
        if (all[i - 1].client == all[i].client) {
            EXPECT_LT(all[i - 1].bytes[0], all[i].bytes[0]) << "oldest first";
        }
    }

    goes.reset();
    ASSERT_TRUE(server->WaitUntil([&] { return server->ClientCount() == 3; }));
    for (const auto& m : server->Received())
        EXPECT_NE(m.bytes.size(), 200 * 1024u) << "the gone client's messages are forgotten";
    EXPECT_TRUE(bystander.Stop());
    EXPECT_LT(bystander.Slowest(), BystanderBound);
}

TEST_F(SignalResources, WhenAListenerHasNoFreeConnectionIdAConnectIsRefusedAndTheServerGoesOn) {
    Start();
    Bystander bystander(server->Url());
    ASSERT_TRUE(bystander.Ready());
    auto listener = Listener("full");
    ASSERT_TRUE(listener->Next(NetEventType::ServerInitialized));

    // The listener's connection to the server holds one of its incoming ids; these take the rest.
    RawClient attacker(server->Url());
    ASSERT_TRUE(attacker.WaitOpen());
    constexpr int Free = Call::SignalingFrame::FirstOutgoingId - 1;
    for (int i = 0; i < Free; ++i)
        attacker.Send(NetEventType::NewConnection, ConnectionId(static_cast<std::int16_t>(16384 + i)),
                      std::string("full"));
    for (int i = 0; i < Free; ++i) {
        auto accepted = attacker.Next();
        ASSERT_TRUE(accepted) << i;
        ASSERT_EQ(accepted->type, NetEventType::NewConnection) << i;
    }
    const ConnectionId last(static_cast<std::int16_t>(16384 + Free));
    attacker.Send(NetEventType::NewConnection, last, std::string("full"));
    auto refused = attacker.Next();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->type, NetEventType::ConnectionFailed);
    EXPECT_EQ(refused->connectionId, last);
    EXPECT_TRUE(Logged("has no free connection id"));

    // A newcomer to that room listens (without a connection to the full listener), another room is served.
    auto newcomer = Listener("full");
    EXPECT_TRUE(newcomer->Next(NetEventType::ServerInitialized));
    auto elsewhere = Listener("elsewhere");
    EXPECT_TRUE(elsewhere->Next(NetEventType::ServerInitialized));

    // An id is free again once its connection ends.
    attacker.Send(NetEventType::Disconnected, ConnectionId(16384));
    attacker.Send(NetEventType::NewConnection, last, std::string("full"));
    auto accepted = attacker.Next(NetEventType::NewConnection);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->connectionId, last);
    EXPECT_FALSE(attacker.IsClosed());
    EXPECT_TRUE(bystander.Stop());
    EXPECT_LT(bystander.Slowest(), BystanderBound);
}

} // namespace
