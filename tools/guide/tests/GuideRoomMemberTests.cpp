// The guide as a member of the session's room and chat, against the room
// server in-process on 127.0.0.1, and its commands as the program runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "testing/ChatPeer.h"
#include "testing/RoomPeer.h"
#include "tools/common/SelfSignedCertificate.h"
#include "tools/guide/FreezeHost.h"
#include "tools/guide/GuideCommands.h"
#include "tools/guide/GuideRoomMember.h"
#include "tools/roomserver/RoomServer.h"

using Corvane::Core::DateTime;
using Corvane::Core::DateTimeKind;

namespace {

// Brings the guide into a session's room and chat on an in-process room server, then runs its
// command lines and compares their reports with what guests receive. The fixture starts the
// server, StartGuide builds the member and pumps it until both room and chat are ready, and the
// commands then send through that member. Guests are pumped by their own loops. One test runs the
// commands with no room or conference behind them, and the last lets the guide use the room
// connection of a super-freeze host. The server has to be started before a client is built, since
// the settings ask for its port.
class GuideRoomMemberTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture's address is added to the process id, so the name depends on the fixture
        // object as well as on the process.
        folder = std::filesystem::temp_directory_path() /
                 ("corvane-guide-room-" + std::to_string(::getpid()) + "-" +
                  std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder);
        // Generated once per process and shared by the tests; only the files are written anew for
        // each.
        static const auto cert = Tools::SelfSignedCertificate::Generate();
        caFile = (folder / "ca.pem").string();
        cert.WriteTo(caFile, folder / "key.pem");
        RoomServer::ServerOptions options;
        options.certificatePem = cert.certificatePem;
        options.privateKeyPem = cert.privateKeyPem;
        options.udpPort = -1;
        // The same chat id stands in the settings of the guide and of the guests; change them
        // together.
        options.chatAppId = "local-chat-app";
        server = std::make_unique<RoomServer::Server>(options);
        server->Start();
    }
    // The clients are let go while the server still runs, and the folder with their certificate
    // goes last.
    void TearDown() override {
        guestChat.reset();
        guest.reset();
        member.reset();
        server->Stop();
        std::filesystem::remove_all(folder);
    }

    Room::AppSettings GuestSettings() const {
        Room::AppSettings s;
        s.appIdRealtime = "local-room-app";
        s.appIdChat = "local-chat-app";
        s.server = "127.0.0.1";
        s.port = server->WssPort();
        s.caFile = caFile;
        return s;
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A guide that
    // fails to start is therefore recorded and the test goes on.
    Guide::GuideRoomMember& StartGuide() {
        Guide::RoomMemberOptions o;
        o.server = "127.0.0.1";
        o.port = server->WssPort();
        o.caFile = caFile;
        o.chatAppId = "local-chat-app";
        o.sessionId = "session-42";
        // Differs from the 30 a guest uses further down, so the room's limit tells which of the
        // two opened it.
        o.maxPlayers = 31;
        // A clock that stands still lets the time added to chat texts be compared letter for
        // letter.
        o.utcNow = [] { return DateTime(2026, 12, 25, 18, 40, 38, DateTimeKind::Utc); };
        o.log = [this](const std::string& line) { logLines.push_back(line); };
        member = std::make_unique<Guide::GuideRoomMember>(o);
        EXPECT_TRUE(member->Start());
        // Room and chat become ready separately, so both are awaited before a test sends anything.
        EXPECT_TRUE(PumpGuide([&] { return member->InRoom() && member->ChatReady(); }));
        return *member;
    }

    // Updates the member before each check, so the condition sees fresh state, and checks once
    // more after the time is up. The member must exist by then.
    bool PumpGuide(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < end) {
            member->Update();
            if (done())
                return true;
            member->WaitForIncoming(20);
        }
        return done();
    }

    std::filesystem::path folder;
    std::string caFile;
    std::unique_ptr<RoomServer::Server> server;
    std::unique_ptr<Guide::GuideRoomMember> member;
    std::unique_ptr<Testing::RoomPeer> guest;
    std::unique_ptr<Testing::ChatPeer> guestChat;
    // Compared as a whole in the first test, so the order of the lines counts and an extra line
    // fails it.
    std::vector<std::string> logLines;
};

} // namespace

TEST_F(GuideRoomMemberTest, TheFirstGuideOpensTheRoomAsAGuestWouldAndJoinsTheChat) {
    StartGuide();
    auto room = server->GetRoom("session-42");
    ASSERT_TRUE(room);
    EXPECT_EQ(room->options.maxPlayers, 31);
    EXPECT_TRUE(room->options.publishUserId);
    EXPECT_EQ(room->options.playerTtlMs, 5000);
    EXPECT_EQ(room->options.emptyRoomTtlMs, 5000);
    // The whole map is compared: the guide opens the room with this one property and no other.
    EXPECT_EQ(room->properties, (Room::RoomValueMap{{"sessionId", Room::RoomValue("session-42")}}));
    ASSERT_EQ(room->members.size(), 1u);
    EXPECT_EQ(room->members[0].userId, "guide");
    EXPECT_EQ(server->ChatSubscribers("session-42"), (std::vector<std::string>{"guide"}));
    EXPECT_EQ(logLines,
              (std::vector<std::string>{"in room session-42 as actor 1", "on chat channel session-42"}));
}

TEST_F(GuideRoomMemberTest, ALaterGuideJoinsTheRoomAGuestOpened) {
    guest = std::make_unique<Testing::RoomPeer>("device-guest", GuestSettings());
    // Opens the room before the guide arrives, with a limit of 30 against the guide's 31.
    Room::RoomOptions options{30, true, 5000, 5000, {}};
    ASSERT_TRUE(guest->Join("session-42", options));
    StartGuide();
    auto room = server->GetRoom("session-42");
    ASSERT_EQ(room->members.size(), 2u);
    EXPECT_EQ(room->members[1].userId, "guide");
    EXPECT_EQ(room->options.maxPlayers, 30) << "the guest's room, as it made it";
}

TEST_F(GuideRoomMemberTest, CommandsReachTheGuestsThroughTheRoomServer) {
    guest = std::make_unique<Testing::RoomPeer>("device-guest", GuestSettings());
    guestChat = std::make_unique<Testing::ChatPeer>("Ada", GuestSettings());
    StartGuide();
    ASSERT_TRUE(guest->Join("session-42"));
    ASSERT_TRUE(guestChat->Join("session-42"));
    std::vector<std::string> told;
    Guide::GuideParts parts;
    // Stands in for the conference. The number returned is how many guests were told, and it shows
    // up in the report as "to 1 guest".
    parts.disconnect = [&](const std::string& reason) {
        told.push_back(reason);
        return std::size_t{1};
    };
    parts.seats = [] { return std::vector<std::string>{"seat 1: actor 2"}; };
    parts.member = member.get();
    // The parts hold a bare pointer to the member, which the fixture keeps alive longer than the
    // commands.
    Guide::GuideCommands commands(parts);

    // The double space has to survive: only the command word is cut off, and the text is not split
    // into words and joined again.
    auto chat = commands.Run("chat Hello,  everyone");
    EXPECT_EQ(chat.report, "chat sent: Hello,  everyone#$#Fri, 25 Dec 2026 18:40:38 GMT");
    ASSERT_TRUE(guestChat->PumpUntil([&] { return guestChat->received.size() == 1; }));
    EXPECT_EQ(guestChat->received[0].second,
              (Room::ChatMessage{"guide", "Hello,  everyone#$#Fri, 25 Dec 2026 18:40:38 GMT"}));

    for (const auto& [line, dropped] : {std::pair{"stats bad", 3}, std::pair{"stats good", 0}}) {
        SCOPED_TRACE(line);
        // Counting from here makes the event awaited below the one this line sent, not one left
        // from the round before.
        auto before = guest->events.size();
        EXPECT_EQ(commands.Run(line).report,
                  "stats sent: a web client's report with " + std::to_string(dropped) + " dropped frames");
        ASSERT_TRUE(guest->PumpUntil([&] { return guest->events.size() == before + 1; }));
        const auto& event = guest->events.back();
        EXPECT_EQ(event.code, 15);
        const auto* text = event.payload.Get<std::string>();
        ASSERT_NE(text, nullptr) << "a web client's report travels as a text";
        auto report = nlohmann::json::parse(*text);
        EXPECT_EQ(report["userName"], "guide");
        EXPECT_EQ(report["stats"]["quality"]["droppedVideoFrames"], dropped);
    }

    struct Case {
        const char* line;
        const char* report;
        double wait;
    };
    // A bare disconnect falls back to a default reason. A negative wait is refused just like a
    // word, and blank lines and # lines give an empty report instead of an unknown command.
    const Case cases[] = {
        {"disconnect", "disconnect sent: MAX_PARTICIPANTS_REACHED to 1 guest", 0},
        {"disconnect SESSION_ENDED", "disconnect sent: SESSION_ENDED to 1 guest", 0},
        {"chat", "chat: nothing to send (chat TEXT)", 0},
        {"stats maybe", "stats: \"maybe\" skipped, say stats bad or stats good", 0},
        {"wait 1.5", "waiting 1.5 s", 1.5},
        {"wait soon", "wait: \"soon\" skipped, say wait and the seconds (wait 2)", 0},
        {"wait -1", "wait: \"-1\" skipped, say wait and the seconds (wait 2)", 0},
        {"dance",
         "unknown command \"dance\" skipped (commands: disconnect [reason], seats, chat TEXT, stats "
         "bad|good, wait S)",
         0},
        {"   ", "", 0},
        {"# a note", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto outcome = commands.Run(c.line);
        EXPECT_EQ(outcome.report, c.report);
        EXPECT_EQ(outcome.waitSeconds, c.wait);
    }
    // Of the whole table only the two disconnect lines reached the handler, in table order.
    EXPECT_EQ(told, (std::vector<std::string>{"MAX_PARTICIPANTS_REACHED", "SESSION_ENDED"}));
    // Seats answers with lines in output, where the commands above answer in report.
    EXPECT_EQ(commands.Run("seats").output, (std::vector<std::string>{"seat 1: actor 2"}));

    // A chat text the service would refuse is not sent, and the guide stays on the channel.
    auto tooLong = commands.Run("chat " + std::string(Room::Wire::MaxChatMessageBytes, 'x'));
    // The time is added before the length is checked: "#$#" and the date take 3 + 29 = 32 bytes,
    // so a text of 4096, at the limit by itself, comes to 4128.
    EXPECT_EQ(tooLong.report, "chat: not sent, 4128 bytes is more than the chat takes");
    EXPECT_TRUE(member->ChatReady());
}

TEST(GuideCommandsAlone, SayWhatIsImpossibleWithoutARoomOrAConference) {
    // Empty parts mean no member and no handlers. Each command has to notice what it lacks and say
    // so in its report.
    Guide::GuideCommands commands({});
    EXPECT_EQ(commands.Run("chat hi").report,
              "chat: not possible, the guide is not in the session's room (--room-server)");
    EXPECT_EQ(commands.Run("stats bad").report,
              "stats: not possible, the guide is not in the session's room (--room-server)");
    EXPECT_EQ(commands.Run("disconnect").report, "disconnect: not possible, the guide has no conference");
}

TEST_F(GuideRoomMemberTest, WithTheSuperFreezeHostTheGuideIsOneMemberThatAlsoChats) {
    Guide::FreezeOptions freezeOptions;
    freezeOptions.room.appIdRealtime = "local-room-app";
    freezeOptions.room.server = "127.0.0.1";
    freezeOptions.room.port = server->WssPort();
    freezeOptions.room.caFile = caFile;
    freezeOptions.roomName = "session-42";
    // Becomes the room's sessionId property, which is checked below, because it is the freeze host
    // that opens the room here.
    freezeOptions.sessionId = "session-42";
    freezeOptions.maxPlayers = 31;
    Guide::FreezeHost freeze(freezeOptions);
    ASSERT_TRUE(freeze.Start());

    Guide::RoomMemberOptions o;
    o.server = "127.0.0.1";
    o.port = server->WssPort();
    o.caFile = caFile;
    o.chatAppId = "local-chat-app";
    o.sessionId = "session-42";
    // Handing over the freeze host's client makes the member use that room connection instead of
    // opening its own. Only the chat is a connection of its own, and o sets no player limit, so
    // the 31 found below comes from the freeze options.
    member = std::make_unique<Guide::GuideRoomMember>(o, &freeze.Client());
    ASSERT_TRUE(member->Start());
    ASSERT_TRUE(PumpGuide([&] {
        // The room client belongs to the freeze host, so the host has to be updated along with the
        // member or the wait would not drive it.
        freeze.Update(std::chrono::steady_clock::now());
        return member->InRoom() && member->ChatReady();
    }));
    auto room = server->GetRoom("session-42");
    ASSERT_EQ(room->members.size(), 1u) << "one room member, not two connections under one user id";
    EXPECT_EQ(room->options.maxPlayers, 31);
    EXPECT_EQ(room->properties, (Room::RoomValueMap{{"sessionId", Room::RoomValue("session-42")}}));

    guest = std::make_unique<Testing::RoomPeer>("device-guest", GuestSettings());
    ASSERT_TRUE(guest->Join("session-42"));
    Guide::GuideParts parts;
    parts.member = member.get();
    Guide::GuideCommands commands(parts);
    EXPECT_EQ(commands.Run("stats bad").report, "stats sent: a web client's report with 3 dropped frames");
    ASSERT_TRUE(guest->PumpUntil([&] { return !guest->events.empty(); }));
    EXPECT_EQ(guest->events[0].code, 15);
    EXPECT_EQ(server->GetRoom("session-42")->members.size(), 2u) << "the guide is still in the room";
}
