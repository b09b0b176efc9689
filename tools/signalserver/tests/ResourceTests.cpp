// Clients that try to exhaust the server's memory, connection ids or sockets:
// each is refused or cut with a logged reason, and a bystander pair of
// listeners keeps getting its messages within 100 ms all the while.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <regex>
#include <sys/resource.h>
#include <sys/wait.h>

#include "testing/ChildProcess.h"
#include "testing/RawHttp.h"
#include "testing/StalledWebSocket.h"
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
    EXPECT_TRUE(Testing::KeptUp(bystander.Latencies()));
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
    EXPECT_TRUE(Testing::KeptUp(bystander.Latencies()));
}

} // namespace

namespace {

TEST_F(SignalResources, AListenerThatNeverReadsIsDisconnectedOnceItsUnsentBytesPassTheBound) {
    SignalServer::ServerOptions options;
    options.maxSendQueueBytes = 1024 * 1024;
    Start(options);
    Bystander bystander(server->Url());
    ASSERT_TRUE(bystander.Ready());

    Testing::StalledWebSocket stalled(server->Port(), false);
    ASSERT_TRUE(stalled.Open());
    const std::string room = "stall";
    auto listen = Call::SignalingFrame::Encode(
        NetEventType::ServerInitialized, ConnectionId(),
        std::span(reinterpret_cast<const std::uint8_t*>(room.data()), room.size()));
    ASSERT_TRUE(stalled.Send(std::string(listen.begin(), listen.end())));
    ASSERT_TRUE(server->WaitUntil([&] { return server->Listeners(room).size() == 1; }));

    // A talker in its room sends it 200 KiB messages, far more than the bound and the sockets' buffers.
    auto talker = Listener(room);
    ASSERT_TRUE(talker->Next(NetEventType::ServerInitialized));
    auto link = talker->Next(NetEventType::NewConnection);
    ASSERT_TRUE(link);
    const std::string message(200 * 1024, 'm');
    for (int i = 0; i < 64; ++i)
        talker->Send(NetEventType::ReliableMessageReceived, link->connectionId, message);
    auto ended = talker->Next(NetEventType::Disconnected);
    ASSERT_TRUE(ended) << "the stalled listener is gone";
    EXPECT_EQ(ended->connectionId, link->connectionId);
    EXPECT_TRUE(Logged("bytes waited unsent"));
    EXPECT_TRUE(stalled.WaitClosedByServer(std::chrono::seconds(10)));
    EXPECT_FALSE(talker->IsClosed());
    EXPECT_TRUE(bystander.Stop());
    EXPECT_TRUE(Testing::KeptUp(bystander.Latencies()));
}

#ifdef CORVANE_SIGNALSERVER_EXECUTABLE

// The soft open-file limit a running process has (from /proc); 0 when unknown.
rlim_t OpenFileLimit(pid_t pid) {
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    std::string line;
    while (std::getline(limits, line))
        if (line.rfind("Max open files", 0) == 0)
            return static_cast<rlim_t>(std::stoull(line.substr(14)));
    return 0;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines)
        all += l + "\n";
    return all;
}

// As the program runs, under a low limit of the test's: its soft descriptor limit goes up
// to the hard one, and a server whose clients took every descriptor it may give them
// serves again once they let them go.
TEST(SignalServerFileLimit, TheProgramRaisesItsLimitAndKeepsAcceptingAfterRunningOut) {
    Testing::ChildProcess child({"/usr/bin/prlimit", "--nofile=32:96", "--", CORVANE_SIGNALSERVER_EXECUTABLE,
                                 "--listen", "ws://127.0.0.1:0/"});
    const auto line = child.WaitForLine(
        [](const std::string& l) { return l.starts_with("corvane-signalserver listening on "); },
        std::chrono::seconds(20));
    ASSERT_TRUE(line) << Joined(child.Lines());
    std::smatch match;
    ASSERT_TRUE(std::regex_match(
        *line, match, std::regex(R"(corvane-signalserver listening on (ws://127\.0\.0\.1:(\d+)/))")))
        << *line;
    EXPECT_EQ(OpenFileLimit(child.Pid()), 96u);
    const std::string url = match[1].str();
    const int port = std::stoi(match[2].str());
    {
        Bystander bystander(url);
        ASSERT_TRUE(bystander.Ready());
        // More connections than the server has descriptors for.
        std::vector<std::unique_ptr<Testing::TricklingClient>> hogs;
        for (int i = 0; i < 120; ++i)
            hogs.push_back(std::make_unique<Testing::TricklingClient>(port, "GET / HTTP/1.1\r\n", 'x',
                                                                      std::chrono::milliseconds(50),
                                                                      std::chrono::milliseconds(1500)));
        hogs.clear();
        EXPECT_TRUE(bystander.Stop());
        EXPECT_TRUE(Testing::KeptUp(bystander.Latencies()));
    }
    // The descriptors are free again: a new client is served.
    RawClient late(url);
    ASSERT_TRUE(late.WaitOpen()) << Joined(child.Lines());
    late.Listen("late");
    EXPECT_TRUE(late.Next(NetEventType::ServerInitialized));
    const int status = child.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const auto output = Joined(child.Lines());
    EXPECT_NE(output.find("accepting paused: "), std::string::npos) << output;
    EXPECT_NE(output.find("accepting connections again"), std::string::npos) << output;
}
#endif

} // namespace
