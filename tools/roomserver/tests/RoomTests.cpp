// The room client against the room server over real sockets on 127.0.0.1,
// once over secure WebSocket and once over ENet UDP.
#include <algorithm>

#include "tools/roomserver/tests/RoomFixture.h"

using Room::RoomValue;
using Room::RoomValueMap;
using RoomServer::Protocol;
using RoomTests::RoomFixture;
using Testing::RoomPeer;

namespace {

// Waits until every peer has seen a final event to all from `from`, so that
// what it sent before has arrived everywhere it was going to.
void Barrier(RoomPeer& from, std::vector<RoomPeer*> all, std::uint8_t code = 250) {
    // A failed ASSERT leaves this function but not the calling test. The code must be one the test
    // does not otherwise use, and a second barrier for the same peers needs another code, or the
    // first event would satisfy it at once.
    ASSERT_TRUE(from.Client().RaiseEvent(code, RoomValue(), {Room::EventReceivers::All, true}));
    for (auto* p : all) {
        ASSERT_TRUE(p->PumpUntil([&] {
            return std::any_of(p->events.begin(), p->events.end(), [&](auto& e) { return e.code == code; });
        })) << p->UserId();
    }
}

// Counts what has been delivered so far and does not pump, so a zero proves absence only once
// Barrier has run.
std::size_t CountCode(const RoomPeer& p, std::uint8_t code) {
    return std::count_if(p.events.begin(), p.events.end(), [&](auto& e) { return e.code == code; });
}

} // namespace

// Gives the suite its own name. Each TEST_P below runs twice, for example as
// Both/RoomOverSockets.NothingIsDeliveredBeforeService/Udp.
class RoomOverSockets : public RoomFixture {};
INSTANTIATE_TEST_SUITE_P(Both, RoomOverSockets, ::testing::Values(Protocol::WebSocketSecure, Protocol::Udp),
                         RoomTests::ProtocolName);

TEST_P(RoomOverSockets, TwoMembersGetActorsInJoinOrderAndSeeEachOtherComeAndGo) {
    auto& a = Peer("user-a");
    auto& b = Peer("user-b");
    ASSERT_TRUE(a.Join("session-1", Options()));
    // Pins the whole path of the first Join: connect, try to join, be told the room is missing,
    // then create it with the given options.
    EXPECT_EQ(a.callbacks,
              (std::vector<std::string>{"Connected", "ConnectedToMaster",
                                        "JoinRoomFailed Game does not exist", "CreatedRoom", "JoinedRoom"}));
    ASSERT_TRUE(b.Join("session-1"));
    EXPECT_EQ(a.ActorNumber(), 1);
    EXPECT_EQ(b.ActorNumber(), 2);
    // The end of b's Join says nothing about what a has processed. Without this wait, entered[0]
    // and GetPlayer(2) below could be read too early.
    ASSERT_TRUE(a.PumpUntil([&] { return a.entered.size() == 1; }));
    EXPECT_EQ(a.entered[0], 2);

    // Each sees both members, in join order, with published user ids.
    const auto& players = b.Client().CurrentRoom()->Players();
    // An ASSERT, because the lines below index both entries. Position 0 holds actor 1, the member
    // who joined first.
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0]->ActorNumber(), 1);
    EXPECT_EQ(players[0]->UserId(), std::optional<std::string>("user-a"));
    EXPECT_FALSE(players[0]->IsLocal());
    EXPECT_TRUE(players[1]->IsLocal());
    EXPECT_EQ(b.Client().CurrentRoom()->MaxPlayers(), 30);
    EXPECT_EQ(b.Client().CurrentRoom()->PlayerTtl(), 5000);
    EXPECT_EQ(a.Client().CurrentRoom()->GetPlayer(2)->UserId(), std::optional<std::string>("user-b"));

    // An explicit leave gives up the place at once, even with a player time-to-live of 5000. The
    // rejoin test drops the connection instead, and there the member stays as inactive.
    ASSERT_TRUE(b.Client().LeaveRoom());
    ASSERT_TRUE(b.PumpUntil([&] { return b.Client().State() == Room::ClientState::ConnectedToMaster; }));
    EXPECT_EQ(b.callbacks.back(), "LeftRoom");
    ASSERT_TRUE(a.PumpUntil([&] { return a.left.size() == 1; }));
    EXPECT_EQ(a.callbacks.back(), "PlayerLeftRoom 2") << "a left member is gone, not inactive";
    EXPECT_EQ(a.Client().CurrentRoom()->PlayerCount(), 1);
}

TEST_P(RoomOverSockets, UserIdsStayPrivateUnlessTheRoomPublishesThem) {
    auto& a = Peer("user-a");
    auto& b = Peer("user-b");
    auto options = Options();
    options.publishUserId = false;
    ASSERT_TRUE(a.Join("private", options));
    ASSERT_TRUE(b.Join("private"));
    // Actor 1 is visible to b, but without its id. The client's own id is still known on its local
    // player.
    EXPECT_EQ(b.Client().CurrentRoom()->GetPlayer(1)->UserId(), std::nullopt);
    EXPECT_EQ(b.Client().LocalPlayer()->UserId(), std::optional<std::string>("user-b"));
}

TEST_P(RoomOverSockets, EventsToAllReachTheSenderTooToOthersDoNot) {
    auto& a = Peer("user-a");
    auto& b = Peer("user-b");
    ASSERT_TRUE(a.Join("events", Options()));
    ASSERT_TRUE(b.Join("events"));
    std::vector<float> head{1.5f, 1.7f, -0.25f, 0, 0, 0, 1};
    // Reliable here so that a lost datagram cannot fail the test; unreliable
    // delivery has its own test below.
    ASSERT_TRUE(a.Client().RaiseEvent(101, RoomValue(head), {Room::EventReceivers::All, true}));
    ASSERT_TRUE(a.Client().RaiseEvent(103, RoomValue(std::vector<bool>{true, false}),
                                      {Room::EventReceivers::Others, true}));
    // Sent by the same member after both events and just as reliable, so once it has arrived the
    // zero count of 103 at the sender is final.
    Barrier(a, {&a, &b});
    ASSERT_EQ(CountCode(a, 101), 1u);
    EXPECT_EQ(CountCode(a, 103), 0u) << "others means not the sender";
    ASSERT_EQ(CountCode(b, 101), 1u);
    ASSERT_EQ(CountCode(b, 103), 1u);
    // The barrier's own event is in this list too. It also comes from actor 1, so the sender check
    // holds for every entry, while payloads are compared by code.
    for (const auto& e : b.events) {
        EXPECT_EQ(e.sender, 1);
        if (e.code == 101) {
            EXPECT_EQ(e.payload, RoomValue(head)) << "floats stay floats";
        }
        if (e.code == 103) {
            EXPECT_EQ(e.payload, RoomValue(std::vector<bool>{true, false}));
        }
    }
}

TEST_P(RoomOverSockets, UnreliableEventsArriveOnLoopback) {
    auto& a = Peer("user-a");
    auto& b = Peer("user-b");
    ASSERT_TRUE(a.Join("unreliable", Options()));
    ASSERT_TRUE(b.Join("unreliable"));
    // No options are passed, so RaiseEvent's defaults apply. Up to four of the five may be lost
    // and the test still passes.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(a.Client().RaiseEvent(106, RoomValue(std::vector<bool>{true, i % 2 == 0})));
    // Loss is allowed, and loopback drops nothing in practice; some must arrive.
    EXPECT_TRUE(b.PumpUntil([&] { return CountCode(b, 106) >= 1; }));
}

TEST_P(RoomOverSockets, EveryMemberSeesOneOrder) {
    auto& a = Peer("user-a");
    auto& b = Peer("user-b");
    auto& c = Peer("user-c");
    ASSERT_TRUE(a.Join("order", Options()));
    ASSERT_TRUE(b.Join("order"));
    ASSERT_TRUE(c.Join("order"));
    // Three members write in turn, so their messages compete for a place in the order. Each member
    // must end with 20 * 2 = 40 events and 20 room changes, its own included.
    for (int i = 0; i < 20; ++i) {
        a.Client().RaiseEvent(1, RoomValue(i), {Room::EventReceivers::All, true});
        b.Client().RaiseEvent(2, RoomValue(100 + i), {Room::EventReceivers::All, true});
        c.Client().SetRoomProperties({{"n", RoomValue(i)}});
    }
    for (auto* p : {&a, &b, &c})
        ASSERT_TRUE(p->PumpUntil([&] { return p->events.size() == 40 && p->roomChanges.size() == 20; }));
    // The payloads are all different, 0 to 19 from a and 100 to 119 from b, so equal sequences
    // mean the same order. Which interleaving came out does not matter. Every payload must be an
    // int32, as the result of Get is dereferenced.
    auto sequence = [](const RoomPeer& p) {
        std::vector<int> out;
        for (const auto& e : p.events)
            out.push_back(*e.payload.Get<std::int32_t>());
        return out;
    };
    EXPECT_EQ(sequence(a), sequence(b));
    EXPECT_EQ(sequence(a), sequence(c));
    // The last of the 20 writes wins, with i = 19.
    EXPECT_EQ(*Room::Find(a.Client().CurrentRoom()->CustomProperties(), "n"), RoomValue(19));
}

TEST_P(RoomOverSockets, ARemoteCallToOneActorReachesOnlyItWithTheSender) {
    auto& a = Peer("user-a");
    auto& b = Peer("user-b");
    auto& c = Peer("user-c");
    ASSERT_TRUE(a.Join("rpc", Options()));
    ASSERT_TRUE(b.Join("rpc"));
    ASSERT_TRUE(c.Join("rpc"));
    // Mixes integers, a float list and strings. The arrays are compared whole on arrival, so both
    // the types and the positions have to survive the trip.
    Room::RoomValueArray args{RoomValue(0),
                              RoomValue(2),
                              RoomValue(0),
                              RoomValue(std::vector<float>{0, 1.6f, 0}),
                              RoomValue("https://models.test/a.glb"),
                              RoomValue("Ann"),
                              RoomValue(-1)};
    // Actor 2 is b, because b was the second to join. The order of the Join calls above therefore
    // matters.
    ASSERT_TRUE(a.Client().Rpc("onAvatar", Room::RpcTarget::Actor(2), args));
    // A member travels as its actor number.
    ASSERT_TRUE(a.Client().Rpc("broadcastExistingPlayer", Room::RpcTarget::All(), {RoomValue(3)}));
    // Flushes the calls as well as events: c having exactly one call afterwards shows that
    // onAvatar was not merely late.
    Barrier(a, {&a, &b, &c});
    ASSERT_EQ(b.rpcs.size(), 2u);
    EXPECT_EQ(b.rpcs[0].method, "onAvatar");
    EXPECT_EQ(b.rpcs[0].sender, 1);
    EXPECT_EQ(b.rpcs[0].args, args);
    ASSERT_EQ(c.rpcs.size(), 1u);
    EXPECT_EQ(c.rpcs[0].method, "broadcastExistingPlayer");
    EXPECT_EQ(c.rpcs[0].args, (Room::RoomValueArray{RoomValue(3)}));
    ASSERT_EQ(a.rpcs.size(), 1u) << "to all includes the caller";
}

TEST_P(RoomOverSockets, PropertyWritesApplyLocallyAtOnceReachEveryoneAndNullDeletes) {
    auto& a = Peer("user-a");
    auto& b = Peer("user-b");
    ASSERT_TRUE(a.Join("props", Options()));
    ASSERT_TRUE(b.Join("props"));
    RoomValueMap write{{"playSessionAssetID", RoomValue("asset-7")},
                       {"assetPaused", RoomValue(true)},
                       {"playbackTimestamp", RoomValue(12.5f)}};
    // The 9 is the web flags value, which is looked for again in the server's snapshot and in its
    // log line.
    ASSERT_TRUE(a.Client().SetRoomProperties(write, 9));
    EXPECT_EQ(a.Client().CurrentRoom()->CustomProperties(), write)
        << "the writer's copy changes before any answer";
    for (auto* p : {&a, &b}) {
        // The writer gets its own change back as well, so one write gives one room change at each
        // member, a included.
        ASSERT_TRUE(p->PumpUntil([&] { return p->roomChanges.size() == 1; }));
        EXPECT_EQ(p->roomChanges[0], write);
    }
    EXPECT_EQ(b.Client().CurrentRoom()->CustomProperties(), write);
    // Read after both members have seen the change, so the server must have applied it by now.
    auto snapshot = server->GetRoom("props");
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->lastWebFlags, 9);
    auto log = Log();
    // The expected line has the keys in byte order, not in the order written: assetPaused first,
    // then playSessionAssetID before playbackTimestamp, since a capital S sorts before a small b.
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "room props: actor 1 set assetPaused, playSessionAssetID, "
                        "playbackTimestamp (web flags 9)"),
              log.end());

    // An empty RoomValue is the null that deletes. Here b removes a key that a wrote, and its own
    // copy loses the key before any pump.
    ASSERT_TRUE(b.Client().SetRoomProperties({{"playSessionAssetID", RoomValue()}}));
    EXPECT_EQ(Room::Find(b.Client().CurrentRoom()->CustomProperties(), "playSessionAssetID"), nullptr);
    ASSERT_TRUE(a.PumpUntil([&] { return a.roomChanges.size() == 2; }));
    EXPECT_EQ(a.roomChanges[1], (RoomValueMap{{"playSessionAssetID", RoomValue()}}))
        << "the change says what was deleted";
    EXPECT_EQ(Room::Find(a.Client().CurrentRoom()->CustomProperties(), "playSessionAssetID"), nullptr);
    EXPECT_EQ(server->GetRoom("props")->properties.count("playSessionAssetID"), 0u);

    // Player properties follow the same path as room properties: the writer's copy changes at
    // once, and the other member gets a change paired with the actor number, here 2.
    ASSERT_TRUE(b.Client().SetPlayerProperties(b.ActorNumber(), {{"inSession", RoomValue(true)}}));
    EXPECT_EQ(*Room::Find(b.Client().LocalPlayer()->CustomProperties(), "inSession"), RoomValue(true));
    ASSERT_TRUE(a.PumpUntil([&] { return a.playerChanges.size() == 1; }));
    EXPECT_EQ(a.playerChanges[0].first, 2);
    EXPECT_EQ(*Room::Find(a.Client().CurrentRoom()->GetPlayer(2)->CustomProperties(), "inSession"),
              RoomValue(true));
}

TEST_P(RoomOverSockets, RejoinWithinThePlayerTimeToLiveKeepsTheActorNumberAndFailsAfterIt) {
    auto& a = Peer("user-a");
    auto& b = Peer("user-b");
    ASSERT_TRUE(a.Join("rejoin", Options(5000)));
    ASSERT_TRUE(b.Join("rejoin"));

    // The server cuts the connection, so b has not left by its own wish and its place is kept for
    // the time-to-live.
    ASSERT_TRUE(server->DropClient("user-b"));
    ASSERT_TRUE(b.PumpUntil([&] { return b.disconnects.size() == 1; }));
    EXPECT_EQ(b.disconnects[0].first, Room::DisconnectCause::ConnectionLost) << b.disconnects[0].second;
    // Besides checking the callback, this makes sure the server has handled the drop before the
    // clock moves. The time-to-live then counts from 0.
    ASSERT_TRUE(a.PumpUntil([&] { return a.left.size() == 1; }));
    EXPECT_EQ(a.callbacks.back(), "PlayerLeftRoom 2 inactive");
    EXPECT_TRUE(a.Client().CurrentRoom()->GetPlayer(2)->IsInactive());

    now += 4999;
    // Leaves just the rejoin's callbacks in the list compared below.
    b.callbacks.clear();
    ASSERT_TRUE(b.Client().ReconnectAndRejoin());
    ASSERT_TRUE(b.PumpUntil([&] { return b.Client().InRoom(); }));
    EXPECT_EQ(b.ActorNumber(), 2);
    EXPECT_EQ(b.callbacks, (std::vector<std::string>{"Connected", "JoinedRoom"})) << "no stop on the master";
    // A return counts as entering again: the first entry was b's join, the second is this rejoin
    // under the same number.
    ASSERT_TRUE(a.PumpUntil([&] { return a.entered.size() == 2; }));
    EXPECT_FALSE(a.Client().CurrentRoom()->GetPlayer(2)->IsInactive());

    ASSERT_TRUE(server->DropClient("user-b"));
    ASSERT_TRUE(b.PumpUntil([&] { return b.disconnects.size() == 2; }));
    // Counted from the second drop, at 4999, the clock now stands at 9999. Exactly 5000 is already
    // too late, where 4999 was still in time.
    now += 5000;
    ASSERT_TRUE(b.Client().ReconnectAndRejoin());
    ASSERT_TRUE(b.PumpUntil([&] { return !b.joinFailures.empty(); }));
    // The room itself lives on because a is in it, so the refusal is about the user and not about
    // a missing game.
    EXPECT_EQ(b.joinFailures.back().second, "User does not exist in this game");
    EXPECT_EQ(b.Client().State(), Room::ClientState::ConnectedToMaster);
}

TEST_P(RoomOverSockets, JoinFailuresCarryTheServersTexts) {
    auto& a = Peer("user-a");
    auto& b = Peer("user-b");
    auto& c = Peer("user-c");
    ASSERT_TRUE(a.Connect());
    ASSERT_TRUE(a.Client().JoinRoom("nobody-here"));
    ASSERT_TRUE(a.PumpUntil([&] { return !a.joinFailures.empty(); }));
    EXPECT_EQ(a.joinFailures[0].second, "Game does not exist");

    // Two places and a time-to-live of 0: a and b fill the room, which sets up the next two
    // refusals.
    ASSERT_TRUE(a.Join("small", Options(0, 2)));
    ASSERT_TRUE(b.Join("small"));
    ASSERT_TRUE(c.Connect());
    // The room is full at this point too, yet the answer names the time-to-live. A rejoin is
    // refused for that reason first, and the plain join below gets the full-room text.
    ASSERT_TRUE(c.Client().RejoinRoom("small"));
    ASSERT_TRUE(c.PumpUntil([&] { return c.joinFailures.size() == 1; }));
    EXPECT_EQ(c.joinFailures[0].second, "Room does not support rejoing. PlayerTTL is 0");
    ASSERT_TRUE(c.Client().JoinRoom("small"));
    ASSERT_TRUE(c.PumpUntil([&] { return c.joinFailures.size() == 2; }));
    EXPECT_EQ(c.joinFailures[1].second, "Game full");

    // The name is taken, so this arrives as a create failure and not a join failure, and c stays
    // on the master, able to try again.
    ASSERT_TRUE(c.Client().CreateRoom("small", Options()));
    ASSERT_TRUE(c.PumpUntil([&] { return c.createFailures.size() == 1; }));
    EXPECT_EQ(c.Client().State(), Room::ClientState::ConnectedToMaster);

    // The room is still full, so the given text showing up instead of "Game full" proves that it
    // takes precedence.
    server->FailNextJoins("Something else went wrong");
    ASSERT_TRUE(c.Client().JoinRoom("small"));
    ASSERT_TRUE(c.PumpUntil([&] { return c.joinFailures.size() == 3; }));
    EXPECT_EQ(c.joinFailures[2].second, "Something else went wrong");
}

TEST_P(RoomOverSockets, AnEmptyRoomIsRemovedAfterItsTimeToLive) {
    auto& a = Peer("user-a");
    ASSERT_TRUE(a.Join("short-lived", Options(5000)));
    // The last member leaves, so the room's own time-to-live starts here, at clock 0.
    ASSERT_TRUE(a.DisconnectAndWait());
    EXPECT_EQ(a.disconnects.back().first, Room::DisconnectCause::DisconnectByClient);
    ASSERT_TRUE(server->GetRoom("short-lived"));
    // One unit short of the limit the sweep must keep the room. One more makes 5000 and the sweep
    // must remove it.
    now += 4999;
    server->SweepExpired();
    ASSERT_TRUE(server->GetRoom("short-lived")) << "a player may still rejoin";
    now += 1;
    server->SweepExpired();
    EXPECT_FALSE(server->GetRoom("short-lived"));
}

TEST_P(RoomOverSockets, NothingIsDeliveredBeforeService) {
    auto& a = Peer("user-a");
    auto& b = Peer("user-b");
    ASSERT_TRUE(a.Join("pump", Options()));
    ASSERT_TRUE(b.Join("pump"));
    ASSERT_TRUE(a.PumpUntil([&] { return a.entered.size() == 1; }));
    auto callbacksBefore = b.callbacks.size();
    ASSERT_TRUE(a.Client().RaiseEvent(7, RoomValue("hello"), {Room::EventReceivers::Others, true}));
    ASSERT_TRUE(a.Client().SetRoomProperties({{"tourState", RoomValue(2)}}));
    // Asks the client directly, because PumpUntil would deliver the messages. One of the two may
    // still be on its way when this returns, and the checks below hold either way.
    ASSERT_TRUE(b.Client().WaitForIncoming(std::chrono::seconds(15)));
    // Arrived, but not delivered: the room copy and the callbacks wait for the pump.
    EXPECT_TRUE(b.events.empty());
    EXPECT_EQ(b.callbacks.size(), callbacksBefore);
    EXPECT_TRUE(b.Client().CurrentRoom()->CustomProperties().empty());
    ASSERT_TRUE(b.PumpUntil([&] { return b.events.size() == 1 && b.roomChanges.size() == 1; }));
    EXPECT_EQ(b.events[0].payload, RoomValue("hello"));
    EXPECT_EQ(*Room::Find(b.Client().CurrentRoom()->CustomProperties(), "tourState"), RoomValue(2));
}

TEST_P(RoomOverSockets, AWrongApplicationIdIsRefusedWithAClearCause) {
    auto settings = Settings();
    settings.appIdRealtime = "someone-elses-app";
    auto& a = PeerWith("user-a", settings);
    // Connect reports the refusal as false, and it must come with exactly one disconnect, not a
    // series of retries.
    EXPECT_FALSE(a.Connect());
    ASSERT_EQ(a.disconnects.size(), 1u);
    EXPECT_EQ(a.disconnects[0].first, Room::DisconnectCause::InvalidAppId);
    EXPECT_EQ(a.disconnects[0].second, "Invalid application id \"someone-elses-app\"");
}

TEST_P(RoomOverSockets, ConnectsCanBeRefusedOrHeldPerProtocol) {
    auto other = GetParam() == Protocol::Udp ? Protocol::WebSocketSecure : Protocol::Udp;
    // The first flag refuses connects with the given text, the last one holds them unanswered. The
    // policy covers just the protocol named.
    server->SetConnectPolicy(GetParam(), {true, "Closed for maintenance", false});
    auto& refused = Peer("user-a");
    EXPECT_FALSE(refused.Connect());
    ASSERT_EQ(refused.disconnects.size(), 1u);
    EXPECT_EQ(refused.disconnects[0].first, Room::DisconnectCause::DisconnectByServer);
    EXPECT_EQ(refused.disconnects[0].second, "Closed for maintenance");
    auto& viaOther = PeerWith("user-b", Settings(other));
    EXPECT_TRUE(viaOther.Connect()) << "the other protocol is not affected";

    // Replaces the refusal above, so new connects on this protocol are now accepted by the
    // transport and then left waiting.
    server->SetConnectPolicy(GetParam(), {false, {}, true});
    auto& held = Peer("user-c");
    // Started on the client itself, since the attempt has no outcome to wait for until the hold is
    // released.
    ASSERT_TRUE(held.Client().ConnectUsingSettings(Settings()));
    ASSERT_TRUE(held.PumpUntil([&] { return !held.callbacks.empty(); }));
    EXPECT_EQ(held.callbacks, (std::vector<std::string>{"Connected"}));
    EXPECT_EQ(held.Client().State(), Room::ClientState::Connecting) << "no answer while held";
    // The waiting client goes on to the master from here without connecting again.
    server->ReleaseHeldConnects(GetParam());
    ASSERT_TRUE(
        held.PumpUntil([&] { return held.Client().State() == Room::ClientState::ConnectedToMaster; }));
}

TEST_P(RoomOverSockets, AnUnreachableServerGivesADisconnectWithACause) {
    auto settings = Settings();
    // Settings had to be taken before this, as it reads the port from the running server. TearDown
    // stops the server a second time, so Stop has to accept a repeated call.
    server->Stop();
    // Nothing answers: TCP is refused at once, UDP hears nothing until the time-out.
    auto& a = PeerWith("user-a", settings, {std::chrono::milliseconds(300)});
    EXPECT_FALSE(a.Connect());
    ASSERT_EQ(a.disconnects.size(), 1u);
    EXPECT_EQ(a.disconnects[0].first, GetParam() == Protocol::Udp ? Room::DisconnectCause::Timeout
                                                                  : Room::DisconnectCause::ConnectFailed)
        << a.disconnects[0].second;
}

// A plain TEST without the fixture: these settings are rejected before a server is needed.
TEST(RoomClientSettings, RefusesSettingsWithoutHostOrPort) {
    struct Case {
        std::string server;
        int port;
    };
    // The first two cases have a good port but no host, the second because nothing stands before
    // the colon. The last two have a host but a port outside 1 to 65535.
    for (const auto& c :
         std::vector<Case>{{"", 9101}, {":9101/", 9101}, {"127.0.0.1", 0}, {"127.0.0.1", 70000}}) {
        // A new client for each case, so the state and the cause cannot be left over from the one
        // before.
        Room::RoomClient client;
        Room::AppSettings s;
        s.server = c.server;
        s.port = c.port;
        EXPECT_FALSE(client.ConnectUsingSettings(s)) << c.server << " " << c.port;
        EXPECT_EQ(client.State(), Room::ClientState::Disconnected);
        EXPECT_EQ(client.LastDisconnectCause(), Room::DisconnectCause::InvalidServerAddress);
    }
    // The port and path are cut off, and the brackets of an IPv6 address are removed without its
    // inner colons being taken for a port. A bare name comes back unchanged.
    EXPECT_EQ(Room::HostOfServer("127.0.0.1:9101/"), "127.0.0.1");
    EXPECT_EQ(Room::HostOfServer("[::1]:9101/path"), "::1");
    EXPECT_EQ(Room::HostOfServer("rooms.example.test"), "rooms.example.test");
}
