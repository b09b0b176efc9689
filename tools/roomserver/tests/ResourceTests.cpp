// Members that try to exhaust the server's memory, its rooms, its slots or its
// thread: each is refused, throttled or cut with a logged reason, and a pair of
// bystanders in a room of their own keeps getting its events within 100 ms.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/room/Protocol.h"
#include "platform/room/detail/EnetDriver.h"
#include "testing/ChildProcess.h"
#include "testing/LogCapture.h"
#include "testing/RawHttp.h"
#include "testing/StalledWebSocket.h"
#include "testing/Timing.h"
#include "tools/roomserver/tests/RawTransport.h"
#include "tools/roomserver/tests/RoomBystander.h"
#include "tools/roomserver/tests/RoomFixture.h"

using Room::RoomValue;
using RoomServer::Protocol;
using RoomTests::RawTransport;
using RoomTests::RoomBystander;
using RoomTests::RoomFixture;
namespace Wire = Room::Wire;

namespace {

std::size_t CountOp(const std::vector<Wire::Message>& messages, Wire::Op op) {
    return static_cast<std::size_t>(
        std::count_if(messages.begin(), messages.end(), [&](const Wire::Message& m) { return m.op == op; }));
}

} // namespace

// The inbound rate runs on a clock of the test's, so a burst beyond it waits until the test moves it.
class Resources : public RoomFixture {
protected:
    void Configure(RoomServer::ServerOptions& options) override {
        options.rateClock = [this] { return rateNow.load(); };
        options.maxUdpPeers = 16;
        // Bounds a quarter of the defaults: the same refusals for less traffic.
        options.maxRoomPropertyBytes = 256 * 1024;
        options.maxPlayerPropertyBytes = 16 * 1024;
        options.maxCreatedRoomBytesPerConnection = 256 * 1024;
    }
    bool Logged(const std::string& part) {
        auto lines = Log();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    // Moves the rate clock on a second at a time, letting what waits through.
    void LetRateRefill(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            rateNow += 1000;
            server->SweepExpired();
        }
    }

    std::atomic<std::int64_t> rateNow{0};
};
INSTANTIATE_TEST_SUITE_P(Both, Resources, ::testing::Values(Protocol::WebSocketSecure, Protocol::Udp),
                         RoomTests::ProtocolName);

TEST_P(Resources, PropertyWritesThatWouldMakeTheRoomUnjoinableAreRefusedWithTheirReason) {
    RoomBystander bystander(Settings());
    ASSERT_TRUE(bystander.Ready());
    Testing::LogCapture clientLog;
    auto& attacker = Peer("attacker");
    ASSERT_TRUE(attacker.Join("big", Options()));
    // Each write is answered (fanned out, or refused) before the rate clock moves on.
    auto answered = [&] {
        auto received = server->Received("attacker");
        return CountOp(received, Wire::Op::Refused) +
               static_cast<std::size_t>(std::count_if(received.begin(), received.end(), [](auto& m) {
                   return m.op == Wire::Op::RoomPropertiesChanged && m.actor != 0;
               }));
    };
    for (std::size_t i = 0; i < 10; ++i) {
        ASSERT_TRUE(attacker.Client().SetRoomProperties(
            {{"p" + std::to_string(i), RoomValue(std::string(100 * 1024, static_cast<char>('a' + i)))}}));
        ASSERT_TRUE(attacker.PumpUntil([&] { return answered() >= i + 1; })) << i;
        LetRateRefill(1);
    }
    // A member's own properties have a bound of their own.
    ASSERT_TRUE(attacker.Client().SetPlayerProperties(attacker.ActorNumber(),
                                                      {{"avatar", RoomValue(std::string(20 * 1024, 'x'))}}));
    ASSERT_TRUE(
        attacker.PumpUntil([&] { return CountOp(server->Received("attacker"), Wire::Op::Refused) == 9; }));

    // Two fit; the later ones were refused, told to the writer, and its copy put back.
    auto room = server->GetRoom("big");
    ASSERT_TRUE(room);
    EXPECT_EQ(room->properties.size(), 2u);
    EXPECT_TRUE(room->members[0].properties.empty());
    auto received = server->Received("attacker");
    auto refused =
        std::find_if(received.begin(), received.end(), [](auto& m) { return m.op == Wire::Op::Refused; });
    ASSERT_NE(refused, received.end());
    EXPECT_EQ(refused->code, static_cast<int>(Wire::Op::SetRoomProperties));
    EXPECT_EQ(refused->text, "the room's properties would pass 262144 bytes");
    EXPECT_EQ(received.back().op, Wire::Op::PlayerPropertiesChanged);
    ASSERT_TRUE(
        attacker.PumpUntil([&] { return attacker.Client().LocalPlayer()->CustomProperties().empty(); }));
    EXPECT_EQ(attacker.Client().CurrentRoom()->CustomProperties().size(), 2u);
    EXPECT_TRUE(
        clientLog.Contains("the server refused operation 7: the room's properties would pass 262144 bytes"));
    EXPECT_TRUE(Logged("refused a write of p2: the room's properties would pass 262144 bytes"));
    EXPECT_TRUE(Logged("refused a write of avatar: actor 1's properties would pass 16384 bytes"));

    // The room stays joinable.
    auto& later = Peer("later");
    ASSERT_TRUE(later.Join("big"));
    EXPECT_EQ(later.Client().CurrentRoom()->CustomProperties().size(), 2u);
    EXPECT_TRUE(bystander.Stop());
    EXPECT_TRUE(Testing::KeptUp(bystander.Latencies()));
}

TEST_P(Resources, TimesToLiveAreCappedAndOneConnectionCreatesOnlySoManyRoomsAndBytes) {
    RoomBystander bystander(Settings());
    ASSERT_TRUE(bystander.Ready());
    auto& forever = Peer("forever");
    auto options = Options();
    options.playerTtl = INT_MAX;
    options.emptyRoomTtl = INT_MAX;
    ASSERT_TRUE(forever.Join("forever", options));
    EXPECT_EQ(forever.Client().CurrentRoom()->PlayerTtl(), 300000);
    EXPECT_EQ(server->GetRoom("forever")->options.emptyRoomTtlMs, 300000);
    // Its connection is lost (a client that disconnects leaves its room first): the member
    // stays, inactive, and both times to live count from here.
    ASSERT_TRUE(server->DropClient("forever"));
    auto lost = server->GetRoom("forever");
    ASSERT_TRUE(lost);
    ASSERT_EQ(lost->members.size(), 1u);
    ASSERT_TRUE(lost->members[0].inactive);
    now += 299999;
    server->SweepExpired();
    ASSERT_TRUE(server->GetRoom("forever")) << "the player may still come back";
    now += 1;
    server->SweepExpired();
    EXPECT_FALSE(server->GetRoom("forever")) << "gone after the capped times to live";

    struct Case {
        const char* name;
        std::size_t propertyBytes;
        int created; // how many the connection may create
        const char* refusal;
    };
    const std::vector<Case> cases = {
        {"rooms", 16, 8, "this connection already created 8 rooms"},
        {"bytes", 100 * 1024, 2, "the rooms this connection created would pass 262144 bytes of properties"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawTransport creator(GetParam(), Settings(), true, std::string("creator-") + c.name);
        for (int i = 0; i <= c.created; ++i) {
            Wire::Message create;
            create.op = Wire::Op::CreateRoom;
            create.text = std::string(c.name) + "-" + std::to_string(i);
            create.options = {30, true, 5000, 5000, {{"blob", RoomValue(std::string(c.propertyBytes, 'b'))}}};
            creator.Send(create);
            ASSERT_TRUE(
                creator.WaitCount(static_cast<std::size_t>(i) + 1, Wire::Op::Joined, Wire::Op::CreateFailed));
            LetRateRefill(2);
            Wire::Message leave;
            leave.op = Wire::Op::LeaveRoom;
            creator.Send(leave);
        }
        auto failed = creator.WaitFor(Wire::Op::CreateFailed);
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->text, c.refusal);
        for (int i = 0; i < c.created; ++i)
            EXPECT_TRUE(server->GetRoom(std::string(c.name) + "-" + std::to_string(i))) << i;
        EXPECT_FALSE(server->GetRoom(std::string(c.name) + "-" + std::to_string(c.created)));
    }
    EXPECT_TRUE(bystander.Stop());
    EXPECT_TRUE(Testing::KeptUp(bystander.Latencies()));
}

TEST_P(Resources, ConnectionsThatNeverSayHelloAreDroppedAndTheirSlotsFreed) {
    // Silent connections take every UDP slot the one that talks leaves.
    std::vector<std::unique_ptr<RawTransport>> silent;
    for (int i = 0; i < 15; ++i)
        silent.push_back(std::make_unique<RawTransport>(GetParam(), Settings(), false));
    RawTransport talking(GetParam(), Settings(), true, "talking");
    ASSERT_TRUE(talking.IsOpen());
    ASSERT_EQ(server->ConnectionCount(), 16u);
    now += 4999;
    server->SweepExpired();
    EXPECT_EQ(server->ConnectionCount(), 16u);
    now += 1;
    server->SweepExpired();
    for (auto& s : silent)
        EXPECT_TRUE(s->WaitClosed());
    EXPECT_TRUE(talking.IsOpen()) << "a connection that said Hello stays";
    EXPECT_TRUE(Logged("no Hello within 5000 ms"));

    // The freed slots take new members.
    RoomBystander bystander(Settings());
    EXPECT_TRUE(bystander.Ready());
    EXPECT_TRUE(bystander.Stop());
}

TEST_P(Resources, AFloodingMemberWaitsItsTurnThenIsDisconnectedWhileTheRoomGoesOn) {
    RoomBystander bystander(Settings());
    ASSERT_TRUE(bystander.Ready());
    auto& victim = Peer("victim");
    ASSERT_TRUE(victim.Join("flooded", Options()));
    RawTransport flooder(GetParam(), Settings(), true, "flooder");
    ASSERT_TRUE(flooder.Join("flooded"));

    auto raise = [&](int count, int from, std::size_t padding = 0) {
        for (int i = from; i < from + count; ++i) {
            Wire::Message e;
            e.op = Wire::Op::RaiseEvent;
            e.code = 9;
            e.value = padding == 0 ? RoomValue(i) : RoomValue(std::string(padding, 'f'));
            e.target = Wire::ReceiversOthers;
            e.flag = true;
            flooder.Send(e);
        }
    };
    // Hello and the join took two of the 400 a burst allows: 398 go at once, the next 101 wait a second.
    raise(499, 0);
    ASSERT_TRUE(victim.PumpUntil([&] { return victim.events.size() == 398; }));
    LetRateRefill(1);
    ASSERT_TRUE(victim.PumpUntil([&] { return victim.events.size() == 499; }));
    for (int i = 0; i < 499; ++i)
        EXPECT_EQ(victim.events[static_cast<std::size_t>(i)].payload, RoomValue(i)) << "in order";
    EXPECT_TRUE(flooder.IsOpen());

    // A flood beyond what may wait (1 MiB) ends the connection.
    raise(2000, 1000, 1024);
    EXPECT_TRUE(flooder.WaitClosed());
    auto bye = flooder.LastBye();
    ASSERT_TRUE(bye);
    EXPECT_EQ(bye->code, static_cast<int>(Wire::ByeCode::Kicked));
    EXPECT_TRUE(Logged("over its inbound rate"));
    EXPECT_TRUE(bystander.Stop());
    EXPECT_TRUE(Testing::KeptUp(bystander.Latencies()));
    ASSERT_TRUE(victim.Client().RaiseEvent(5, RoomValue(1), {Room::EventReceivers::All, true}));
    EXPECT_TRUE(victim.PumpUntil([&] { return victim.events.back().code == 5; }));
}

TEST_P(Resources, OutsideTextCannotForgeLogLines) {
    auto& a = Peer("user\n[error] forged user");
    ASSERT_TRUE(a.Join("room\r\n[error] forged room", Options()));
    ASSERT_TRUE(a.Client().SetRoomProperties({{"key\n[error] forged key", RoomValue(1)}}));
    ASSERT_TRUE(a.Client().RaiseEvent(250, RoomValue(), {Room::EventReceivers::All, true}));
    ASSERT_TRUE(a.PumpUntil([&] { return !a.events.empty(); }));
    EXPECT_TRUE(
        Logged("room room\\r\\n[error] forged room: actor 1 (user\\n[error] forged user) created the room"));
    EXPECT_TRUE(Logged("set key\\n[error] forged key"));
    for (const auto& line : Log())
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
}

namespace {

// A secure WebSocket member that reads nothing: raw frames of the test's own.
struct StalledMember {
    StalledMember(int port, const std::string& room) : socket(port, true) {
        opened = socket.Open();
        Wire::Message hello;
        hello.op = Wire::Op::Hello;
        hello.text = "local-room-app";
        hello.userId = "stalled";
        hello.code = Wire::ProtocolVersion;
        Wire::Message join;
        join.op = Wire::Op::JoinRoom;
        join.text = room;
        opened = opened && socket.Send(Wire::Encode(hello)) && socket.Send(Wire::Encode(join));
    }
    bool RaiseToAll(int count, std::size_t bytes, bool reliable) {
        for (int i = 0; i < count; ++i) {
            Wire::Message e;
            e.op = Wire::Op::RaiseEvent;
            e.code = 9;
            e.value = RoomValue(std::string(bytes, 's'));
            e.target = Wire::ReceiversAll;
            e.flag = reliable;
            if (!socket.Send(Wire::Encode(e)))
                return false;
        }
        return true;
    }
    Testing::StalledWebSocket socket;
    bool opened = false;
};

} // namespace

// Small send bounds, and no inbound limit to slow the flood that fills them.
class SecureResources : public Resources {
protected:
    void Configure(RoomServer::ServerOptions& options) override {
        Resources::Configure(options);
        options.maxSendQueueBytes = 256 * 1024;
        options.dropUnreliableAboveBytes = 32 * 1024;
        options.maxMessagesPerSecond = 1e6;
        options.maxBytesPerSecond = 1e9;
    }
};
INSTANTIATE_TEST_SUITE_P(Secure, SecureResources, ::testing::Values(Protocol::WebSocketSecure),
                         RoomTests::ProtocolName);

TEST_P(SecureResources, AMemberThatNeverReadsLosesItsUnreliableEventsThenIsDisconnectedAtItsBound) {
    RoomBystander bystander(Settings());
    ASSERT_TRUE(bystander.Ready());
    auto& member = Peer("member");
    ASSERT_TRUE(member.Join("stall", Options()));
    StalledMember stalled(server->WssPort(), "stall");
    ASSERT_TRUE(stalled.opened);
    ASSERT_TRUE(member.PumpUntil([&] { return member.entered.size() == 1; }));

    // Unreliable events beyond what may wait for it are dropped, as UDP would lose them: it stays.
    ASSERT_TRUE(stalled.RaiseToAll(200, 8 * 1024, false));
    ASSERT_TRUE(member.Client().RaiseEvent(250, RoomValue(), {Room::EventReceivers::All, true}));
    ASSERT_TRUE(member.PumpUntil([&] {
        return std::any_of(member.events.begin(), member.events.end(), [](auto& e) { return e.code == 250; });
    }));
    EXPECT_TRUE(member.left.empty());
    EXPECT_EQ(server->GetRoom("stall")->members.size(), 2u);

    // Reliable ones wait for it, up to its bound; then it is disconnected (its own sends may
    // fail from there on), and the room goes on.
    stalled.RaiseToAll(200, 8 * 1024, true);
    ASSERT_TRUE(member.PumpUntil([&] { return member.left.size() == 1; }));
    EXPECT_TRUE(Logged("(stalled): more than 262144 bytes waited unsent"));
    EXPECT_TRUE(stalled.socket.WaitClosedByServer(std::chrono::seconds(10)));
    EXPECT_TRUE(bystander.Stop());
    EXPECT_TRUE(Testing::KeptUp(bystander.Latencies()));
}

namespace {

// A UDP member that stops servicing its ENet host once it has asked to join: from then on
// it acknowledges nothing, as a client that never reads.
struct StalledUdpMember {
    StalledUdpMember(int port, const std::string& room) {
        if (!Room::detail::EnsureEnetInitialized() ||
            !(host = enet_host_create(nullptr, 1, Room::detail::ChannelCount, 0, 0)))
            return;
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = static_cast<enet_uint16>(port);
        auto* peer = enet_host_connect(host, &address, Room::detail::ChannelCount, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool connected = false;
        while (peer && !connected && std::chrono::steady_clock::now() < deadline) {
            ENetEvent e{};
            connected = enet_host_service(host, &e, 50) > 0 && e.type == ENET_EVENT_TYPE_CONNECT;
        }
        if (!connected)
            return;
        Wire::Message hello;
        hello.op = Wire::Op::Hello;
        hello.text = "local-room-app";
        hello.userId = "stalled";
        hello.code = Wire::ProtocolVersion;
        Wire::Message join;
        join.op = Wire::Op::JoinRoom;
        join.text = room;
        for (const auto* m : {&hello, &join})
            enet_peer_send(peer, Room::detail::ReliableChannel,
                           Room::detail::MakePacket(Wire::Encode(*m), true));
        enet_host_flush(host);
        opened = true;
    }
    ~StalledUdpMember() {
        if (host)
            enet_host_destroy(host);
    }
    StalledUdpMember(const StalledUdpMember&) = delete;
    StalledUdpMember& operator=(const StalledUdpMember&) = delete;

    ENetHost* host = nullptr;
    bool opened = false;
};

} // namespace

// ENet keeps each reliable packet to a peer until it is acknowledged and gives up on a
// silent peer only seconds later (the server's peers: 3 to 10 s): within that time a peer
// that acknowledges nothing is held to the same bounds.
class UdpResources : public SecureResources {};
INSTANTIATE_TEST_SUITE_P(Udp, UdpResources, ::testing::Values(Protocol::Udp), RoomTests::ProtocolName);

TEST_P(UdpResources, APeerThatAcknowledgesNothingLosesItsUnreliableEventsThenIsDisconnectedAtItsBound) {
    RoomBystander bystander(Settings());
    ASSERT_TRUE(bystander.Ready());
    auto& member = Peer("member");
    ASSERT_TRUE(member.Join("stall", Options()));
    StalledUdpMember stalled(server->UdpPort(), "stall");
    ASSERT_TRUE(stalled.opened);
    ASSERT_TRUE(member.PumpUntil([&] { return member.entered.size() == 1; }));
    auto raise = [&](int count, bool reliable) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(member.Client().RaiseEvent(9, RoomValue(std::string(8 * 1024, 'm')),
                                                   {Room::EventReceivers::All, reliable}));
    };
    auto mine = [&](std::uint8_t code) {
        return member.PumpUntil([&] {
            return std::any_of(member.events.begin(), member.events.end(),
                               [&](auto& e) { return e.code == code; });
        });
    };

    // Unreliable events beyond what may wait for it are dropped: it stays.
    raise(40, false);
    ASSERT_TRUE(member.Client().RaiseEvent(250, RoomValue(), {Room::EventReceivers::All, true}));
    ASSERT_TRUE(mine(250));
    EXPECT_TRUE(member.left.empty());
    EXPECT_EQ(server->GetRoom("stall")->members.size(), 2u);
    EXPECT_GT(server->DroppedUnreliableMessages(), 0u);

    // Reliable ones wait for it up to its bound; then it is let go, before ENet would.
    raise(40, true);
    ASSERT_TRUE(member.PumpUntil([&] { return member.left.size() == 1; }));
    EXPECT_TRUE(Logged("(stalled): more than 262144 bytes waited unsent"));
    EXPECT_TRUE(bystander.Stop());
    EXPECT_TRUE(Testing::KeptUp(bystander.Latencies()));
}

// A member whose network went silent: its sockets stay open, but it answers nothing.
class SilentMember : public Resources {
protected:
    void Configure(RoomServer::ServerOptions& options) override {
        Resources::Configure(options);
        options.wssIdleTimeoutMs = 1000;
    }
};
INSTANTIATE_TEST_SUITE_P(Secure, SilentMember, ::testing::Values(Protocol::WebSocketSecure),
                         RoomTests::ProtocolName);

TEST_P(SilentMember, IsTakenForGoneAfterItsIdleTimeWhileAnsweringMembersStay) {
    auto& member = Peer("member");
    ASSERT_TRUE(member.Join("quiet", Options()));
    StalledMember silent(server->WssPort(), "quiet");
    ASSERT_TRUE(silent.opened);
    ASSERT_TRUE(member.PumpUntil([&] { return member.entered.size() == 1; }));
    const auto since = std::chrono::steady_clock::now();
    ASSERT_TRUE(member.PumpUntil([&] { return member.left.size() == 1; }));
    EXPECT_GE(std::chrono::steady_clock::now() - since, std::chrono::milliseconds(500))
        << "not before a ping";
    EXPECT_TRUE(member.disconnects.empty()) << "a member that answers the pings stays";
    EXPECT_EQ(server->GetRoom("quiet")->members.size(), 2u) << "the silent one may still come back";
    EXPECT_TRUE(server->GetRoom("quiet")->members[1].inactive);
}

#ifdef CORVANE_ROOMSERVER_EXECUTABLE
namespace {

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

} // namespace

// As the program runs, under a low limit of the test's: its soft descriptor limit goes up
// to the hard one, and a server whose clients took every descriptor it may give them
// serves again once they let them go.
TEST(RoomServerFileLimit, TheProgramRaisesItsLimitAndKeepsAcceptingAfterRunningOut) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("roomserver-files-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    Testing::ChildProcess child({"/usr/bin/prlimit", "--nofile=32:128", "--", CORVANE_ROOMSERVER_EXECUTABLE,
                                 "--wss-port", "0", "--udp-port", "-1", "--data", dir.string(),
                                 "--print-ports"});
    const auto line = child.WaitForLine([](const std::string& l) { return l.starts_with("ports "); },
                                        std::chrono::seconds(20));
    ASSERT_TRUE(line) << Joined(child.Lines());
    std::smatch match;
    ASSERT_TRUE(std::regex_match(*line, match, std::regex(R"(ports wss=(\d+) udp=-1)"))) << *line;
    EXPECT_EQ(OpenFileLimit(child.Pid()), 128u);
    const int port = std::stoi(match[1].str());
    Room::AppSettings settings;
    settings.protocol = Room::ConnectionProtocol::WebSocketSecure;
    settings.appIdRealtime = "local-room-app";
    settings.server = "127.0.0.1";
    settings.port = port;
    settings.caFile = (dir / "room-server.crt").string();
    {
        RoomBystander bystander(settings);
        ASSERT_TRUE(bystander.Ready()) << Joined(child.Lines());
        std::vector<std::unique_ptr<Testing::TricklingClient>> hogs;
        for (int i = 0; i < 160; ++i)
            hogs.push_back(std::make_unique<Testing::TricklingClient>(port, std::string("\x16\x03\x01", 3),
                                                                      '\x00', std::chrono::milliseconds(50),
                                                                      std::chrono::milliseconds(1500)));
        hogs.clear();
        EXPECT_TRUE(bystander.Stop());
        EXPECT_TRUE(Testing::KeptUp(bystander.Latencies()));
    }
    Testing::RoomPeer late("late", settings);
    EXPECT_TRUE(late.Join("after-the-hogs", Room::RoomOptions{})) << Joined(child.Lines());
    late.Disconnect();
    const int status = child.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const auto output = Joined(child.Lines());
    EXPECT_NE(output.find("secure WebSocket: accepting paused: "), std::string::npos) << output;
    EXPECT_NE(output.find("secure WebSocket: accepting connections again"), std::string::npos) << output;
    std::filesystem::remove_all(dir);
}
#endif
