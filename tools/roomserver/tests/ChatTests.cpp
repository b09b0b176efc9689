// The chat client against the room server's chat service over real sockets on
// 127.0.0.1, once over secure WebSocket and once over ENet UDP.
#include <algorithm>
#include <thread>

#include "platform/room/detail/Transport.h"
#include "testing/ChatPeer.h"
#include "testing/LogCapture.h"
#include "tools/roomserver/tests/RoomFixture.h"

using RoomServer::Protocol;
using RoomTests::RoomFixture;
using Testing::ChatPeer;
namespace Wire = Room::Wire;

// Each test gets the room fixture's server and puts any number of chat peers on it. GetParam picks
// the transport, so no test body may depend on what only one protocol does.
class ChatOverSockets : public RoomFixture {
protected:
    // Starts from the fixture's Settings and sets only the chat id and version, so the room's
    // application id stays as it was. A test passes another appId to be turned away at Hello.
    Room::AppSettings ChatSettings(const std::string& appId = "local-chat-app") const {
        auto s = Settings();
        s.appIdChat = appId;
        s.appVersion = "2.23";
        return s;
    }
    // The vector holds pointers, so a reference returned here stays good when later calls make the
    // vector grow.
    ChatPeer& Chatter(const std::string& name, const Room::AppSettings& settings) {
        chatters.push_back(std::make_unique<ChatPeer>(name, settings));
        return *chatters.back();
    }
    ChatPeer& Chatter(const std::string& name) { return Chatter(name, ChatSettings()); }
    // The peers must go before the base teardown runs; left to the member's own destruction, they
    // would outlive it.
    void TearDown() override {
        chatters.clear();
        RoomFixture::TearDown();
    }
    std::vector<std::unique_ptr<ChatPeer>> chatters;
};
INSTANTIATE_TEST_SUITE_P(Both, ChatOverSockets, ::testing::Values(Protocol::WebSocketSecure, Protocol::Udp),
                         RoomTests::ProtocolName);

TEST_P(ChatOverSockets, EverySubscriberGetsEveryMessageInOneOrderNamedByTheService) {
    auto& ada = Chatter("Ada");
    auto& bob = Chatter("Bob");
    ASSERT_TRUE(ada.Join("session-42"));
    ASSERT_TRUE(bob.Join("session-42"));
    // The order is certain because Ada's Join had finished before Bob's began.
    EXPECT_EQ(server->ChatSubscribers("session-42"), (std::vector<std::string>{"Ada", "Bob"}));

    // Sent from both sides before either has read anything.
    ASSERT_TRUE(ada.Client().PublishMessage("session-42", "one"));
    ASSERT_TRUE(bob.Client().PublishMessage("session-42", "two"));
    ASSERT_TRUE(ada.Client().PublishMessage("session-42", "three"));
    // A publisher gets its own messages back from the service, so Ada too waits for three although
    // she sent two of them.
    for (auto* peer : {&ada, &bob})
        ASSERT_TRUE(peer->PumpUntil([&] { return peer->received.size() == 3; }));
    EXPECT_EQ(ada.Lines("session-42"), bob.Lines("session-42"));
    auto lines = ada.Lines("session-42");
    // Each sender's own order holds; the interleaving is the service's, the same for all.
    EXPECT_LT(std::find(lines.begin(), lines.end(), "Ada: one"),
              std::find(lines.begin(), lines.end(), "Ada: three"));
    // Where Bob's line falls between Ada's two is not fixed, so only its presence is checked.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Bob: two"), lines.end());
    EXPECT_EQ(bob.Client().Channel("session-42")->messages.size(), 3u);

    // A channel nobody else is on hears nothing of this one.
    auto& eve = Chatter("Eve");
    ASSERT_TRUE(eve.Join("session-7"));
    ASSERT_TRUE(eve.Client().Channel("session-7")->messages.empty());
}

TEST_P(ChatOverSockets, ANewSubscriberGetsTheBoundedHistoryFirst) {
    auto& ada = Chatter("Ada");
    ASSERT_TRUE(ada.Join("history"));
    // Three more than the 100 messages the service keeps: m0, m1 and m2 fall out, which leaves m3
    // as the oldest and m102 as the newest.
    for (int i = 0; i < 103; ++i)
        ASSERT_TRUE(ada.Client().PublishMessage("history", "m" + std::to_string(i)));
    // Once all 103 have come back to Ada, the service has handled every one. Without this wait Bob
    // could subscribe in the middle and get the rest as new messages, not as history.
    ASSERT_TRUE(ada.PumpUntil([&] { return ada.received.size() == 103; }));

    auto& bob = Chatter("Bob");
    ASSERT_TRUE(bob.Join("history"));
    const auto& messages = bob.Client().Channel("history")->messages;
    ASSERT_EQ(messages.size(), 100u);
    EXPECT_EQ(messages.front(), (Room::ChatMessage{"Ada", "m3"}));
    EXPECT_EQ(messages.back(), (Room::ChatMessage{"Ada", "m102"}));
    EXPECT_TRUE(bob.received.empty()) << "history is not raised as new messages";

    ASSERT_TRUE(ada.Client().PublishMessage("history", "after"));
    ASSERT_TRUE(bob.PumpUntil([&] { return bob.received.size() == 1; }));
    EXPECT_EQ(bob.Client().Channel("history")->messages.back(), (Room::ChatMessage{"Ada", "after"}));
}

TEST_P(ChatOverSockets, AClientThatGoesLeavesItsChannels) {
    auto& ada = Chatter("Ada");
    auto& bob = Chatter("Bob");
    ASSERT_TRUE(ada.Join("session-42"));
    ASSERT_TRUE(bob.Join("session-42"));
    ASSERT_TRUE(bob.DisconnectAndWait());
    ASSERT_TRUE(bob.disconnects.size() == 1);
    EXPECT_EQ(bob.disconnects[0].first, Room::DisconnectCause::DisconnectByClient);
    // Disconnecting also clears the client's own view of its channels, so the reconnect below has
    // to subscribe again.
    EXPECT_EQ(bob.Client().Channel("session-42"), nullptr);
    // The server applies the close on its own thread: polled, with a generous bound.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Running into the deadline does not fail here; the comparison after the loop then reports who
    // is still subscribed.
    while (server->ChatSubscribers("session-42").size() != 1 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    EXPECT_EQ(server->ChatSubscribers("session-42"), (std::vector<std::string>{"Ada"}));

    // Connected again under a new name, the same client is on the channel once.
    auto renamed = ChatSettings();
    // The same client object is used again on purpose: anything left over from its first
    // connection would show up as an extra name in the subscriber list.
    ASSERT_TRUE(bob.Client().Connect(renamed, "Robert"));
    ASSERT_TRUE(bob.PumpUntil([&] { return bob.Client().CanChat(); }));
    // The subscription takes effect only when the service's answer has been pumped; until then
    // Channel gives nullptr and a publish would be too early.
    bob.Client().Subscribe({"session-42"});
    ASSERT_TRUE(bob.PumpUntil([&] { return bob.Client().Channel("session-42") != nullptr; }));
    EXPECT_EQ(server->ChatSubscribers("session-42"), (std::vector<std::string>{"Ada", "Robert"}));
    ASSERT_TRUE(bob.Client().PublishMessage("session-42", "hi"));
    ASSERT_TRUE(ada.PumpUntil([&] { return ada.received.size() == 1; }));
    EXPECT_EQ(ada.received[0].second, (Room::ChatMessage{"Robert", "hi"}));
}

TEST_P(ChatOverSockets, AWrongChatApplicationIdIsRefusedAsTheRoomsIs) {
    auto& stranger = Chatter("Mallory", ChatSettings("not-our-chat"));
    EXPECT_FALSE(stranger.Connect());
    ASSERT_EQ(stranger.disconnects.size(), 1u);
    EXPECT_EQ(stranger.disconnects[0].first, Room::DisconnectCause::InvalidAppId);
    EXPECT_EQ(stranger.disconnects[0].second, "Invalid application id \"not-our-chat\"");

    // The room's application id does not open the chat, nor the chat's a room.
    auto& ada = Chatter("Ada");
    ASSERT_TRUE(ada.Join("session-42"));
    auto roomSettings = Settings();
    // The chat's id is a valid one, so Connect succeeds, but the server now treats this connection
    // as a chat client. JoinRoom still returns true because the request goes out; the refusal
    // comes back later as a disconnect with ProtocolError.
    roomSettings.appIdRealtime = "local-chat-app";
    auto& peer = PeerWith("guide", roomSettings);
    ASSERT_TRUE(peer.Connect());
    ASSERT_TRUE(peer.Client().JoinRoom("session-42"));
    ASSERT_TRUE(peer.PumpUntil([&] { return !peer.disconnects.empty(); }));
    EXPECT_FALSE(peer.Client().InRoom());
    EXPECT_EQ(peer.disconnects[0].first, Room::DisconnectCause::ProtocolError);
    EXPECT_TRUE(ada.Client().CanChat());
}

TEST_P(ChatOverSockets, TheClientRefusesATextOverTheLimitAndStaysConnected) {
    Testing::LogCapture logs;
    auto& ada = Chatter("Ada");
    auto& bob = Chatter("Bob");
    ASSERT_TRUE(ada.Join("session-42"));
    ASSERT_TRUE(bob.Join("session-42"));
    // Exactly at the limit of 4096 bytes, so adding one character gives the 4097 named in the log
    // line.
    std::string longest(Wire::MaxChatMessageBytes, 'x');
    EXPECT_FALSE(ada.Client().PublishMessage("session-42", longest + "y"));
    EXPECT_TRUE(logs.Contains("Chat client: a message of 4097 bytes was not sent to \"session-42\": the chat "
                              "service takes at most 4096."));
    // Refused for another reason than length: Ada never subscribed to this channel.
    EXPECT_FALSE(ada.Client().PublishMessage("elsewhere", "hi"));
    ASSERT_TRUE(ada.Client().PublishMessage("session-42", longest));
    // The first text Bob receives is the one of 4096 bytes, which also shows that the longer one
    // sent before it never reached the channel.
    ASSERT_TRUE(bob.PumpUntil([&] { return bob.received.size() == 1; }));
    EXPECT_EQ(bob.received[0].second.text.size(), Wire::MaxChatMessageBytes);
    EXPECT_TRUE(ada.Client().CanChat());
}

namespace {

// A bare chat connection that says Hello and then sends what the test gives it.
class RawChat {
public:
    // Returns once the first answer to Hello has come, the connection has closed or the waits have
    // run out. It reports none of these itself; a failed start shows in the test's later waits.
    RawChat(Protocol protocol, const Room::AppSettings& settings, const std::string& userId = "raw") {
        Room::detail::TransportOptions options;
        options.caFile = settings.caFile;
        transport = protocol == Protocol::Udp ? Room::detail::MakeEnetTransport(options)
                                              : Room::detail::MakeWebSocketTransport(options);
        Room::detail::TransportHandlers h;
        // The handlers capture this, so they are all set before Connect, and the object has to
        // stay where it is while the transport lives.
        h.OnOpen = [this] { Note([&] { open = true; }); };
        h.OnMessage = [this](std::string bytes) {
            // Decoding is done before the lock is taken, and bytes that cannot be decoded are not
            // counted in received.
            auto decoded = Wire::Decode(bytes);
            Note([&] {
                if (decoded.message)
                    received.push_back(*decoded.message);
            });
        };
        h.OnClose = [this](Room::detail::TransportEnd, std::string) { Note([&] { closed = true; }); };
        transport->Connect("127.0.0.1", settings.port, std::move(h));
        Wait([&] { return open || closed; });
        Wire::Message hello;
        hello.op = Wire::Op::Hello;
        // The chat's id in Hello is what makes the server take this as a chat connection and not a
        // room client.
        hello.text = settings.appIdChat;
        hello.userId = userId;
        hello.code = Wire::ProtocolVersion;
        transport->Send(Wire::Encode(hello), true);
        Wait([&] { return !received.empty() || closed; });
    }
    void Send(std::string bytes) { transport->Send(std::move(bytes), true); }
    bool WaitClosed() {
        return Wait([&] { return closed; });
    }
    // Until count messages have come (the Welcome among them).
    bool WaitReceived(std::size_t count) {
        return Wait([&] { return received.size() >= count || closed; }) && received.size() >= count;
    }

private:
    // Changes state under the mutex that Wait checks its condition with, so a wake-up cannot slip
    // between check and sleep. Notifying after the unlock lets the woken thread take the mutex at
    // once.
    template <typename F> void Note(F&& f) {
        {
            std::lock_guard lock(mutex);
            f();
        }
        changed.notify_all();
    }
    // The condition runs with the mutex held, so it may read the fields directly but must not call
    // Note. After 15 seconds the result is whatever the condition says then.
    template <typename P> bool Wait(P&& done) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(15), done);
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool closed = false;
    std::vector<Wire::Message> received;
    // Declared last so that it is destroyed first, while the mutex, the flags and the list its
    // handlers use still exist.
    std::unique_ptr<Room::detail::Transport> transport;
};

// Takes any RoomValue, not just text, and checks no length, so a test can send what the real
// client would refuse to.
std::string Publish(const std::string& channel, Room::RoomValue value) {
    Wire::Message m;
    m.op = Wire::Op::ChatPublish;
    m.text = channel;
    m.value = std::move(value);
    return Wire::Encode(m);
}

} // namespace

TEST_P(ChatOverSockets, BadInputClosesOnlyItsSender) {
    auto& ada = Chatter("Ada");
    auto& bob = Chatter("Bob");
    ASSERT_TRUE(ada.Join("session-42"));
    ASSERT_TRUE(bob.Join("session-42"));
    // A well-formed message that a room client may send; only the kind of connection makes it an
    // error here.
    Wire::Message join;
    join.op = Wire::Op::JoinRoom;
    join.text = "session-42";
    Wire::Message subscribe;
    subscribe.op = Wire::Op::ChatSubscribe;
    subscribe.text = "";
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"not MessagePack", std::string("\xc1\xc1\xc1", 3), "unreadable message"},
        {"a text over the limit", Publish("session-42", std::string(Wire::MaxChatMessageBytes + 1, 'x')),
         "a chat message of 4097 bytes (the chat takes at most 4096)"},
        {"a text that is not one", Publish("session-42", Room::RoomValue(5)),
         "unreadable message: field \"v\" is not a string"},
        {"a room operation", Wire::Encode(join), "operation 2 is not one a chat client sends"},
        {"a channel without a name", Wire::Encode(subscribe), "a chat channel without a name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server's list of errors grows over all cases, so each case counts from its own
        // start. It is read before the connection opens, so that this case's close cannot already
        // be in it.
        auto errorsBefore = server->ClosedForErrors().size();
        RawChat raw(GetParam(), ChatSettings());
        raw.Send(c.bytes);
        ASSERT_TRUE(raw.WaitClosed());
        // The sender can see its connection close before the server's record of it is visible
        // here, hence a second wait.
        ASSERT_TRUE(server->WaitForClosedForErrors(errorsBefore + 1, std::chrono::seconds(15)));
        auto errors = server->ClosedForErrors();
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix and leaves the rest of the logged reason free.
        EXPECT_EQ(errors.back().rfind(c.reason, 0), 0u) << errors.back();
    }
    ASSERT_TRUE(ada.Client().PublishMessage("session-42", "still here"));
    // Two of the cases published to this same channel; a count of exactly one shows that neither
    // text was passed on.
    ASSERT_TRUE(bob.PumpUntil([&] { return bob.received.size() == 1; }));
    EXPECT_TRUE(ada.disconnects.empty());
    EXPECT_TRUE(bob.disconnects.empty());
    EXPECT_EQ(server->ChatSubscribers("session-42"), (std::vector<std::string>{"Ada", "Bob"}));
}

TEST_P(ChatOverSockets, OutsideTextCannotForgeLogLines) {
    RawChat raw(GetParam(), ChatSettings(), "raw\n[error] forged user");
    // Publishing without a subscription is dropped with a log line and does not close the
    // connection, so the subscribe that follows still gets its answer.
    raw.Send(Publish("nowhere\r\n[error] forged channel", Room::RoomValue("hi")));
    // Handled in order: once the subscription is answered, the publish before it is logged.
    Wire::Message subscribe;
    subscribe.op = Wire::Op::ChatSubscribe;
    subscribe.text = "session-42";
    raw.Send(Wire::Encode(subscribe));
    // Two messages: the Welcome and the answer to the subscription.
    ASSERT_TRUE(raw.WaitReceived(2));
    auto lines = Log();
    // The doubled backslashes stand for a visible backslash and letter: the line breaks sent in
    // the user name and the channel name are logged as text.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "chat: raw\\n[error] forged user published to \"nowhere\\r\\n[error] forged "
                        "channel\" without subscribing; dropped"),
              lines.end());
    // Checks the whole log, since the user name may appear in other lines than the one looked for
    // above.
    for (const auto& line : lines)
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
}
