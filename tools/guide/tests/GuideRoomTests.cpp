// The guide's presentation writes in the session's room on the local room
// server, through a member's client, as a guest beside it sees them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "testing/RoomPeer.h"
#include "tools/common/SelfSignedCertificate.h"
#include "tools/guide/GuideRoom.h"
#include "tools/roomserver/RoomServer.h"

namespace {

// Sends the guide's presentation commands into a room and checks the properties they leave, as the
// server holds them and as a guest hears them. The guide's room object works through the client of
// a peer that the test connects itself, so that peer is built before it and released after it. A
// command only starts its writes; the pump then moves the traffic until the server's copy shows
// them. The last test reads asset names from demo files and needs no server.
class GuideRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() / ("corvane-guide-room-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const auto cert = Tools::SelfSignedCertificate::Generate();
        cert.WriteTo(folder / "ca.pem", folder / "key.pem");
        RoomServer::ServerOptions roomOptions;
        roomOptions.certificatePem = cert.certificatePem;
        roomOptions.privateKeyPem = cert.privateKeyPem;
        roomOptions.udpPort = -1;
        server = std::make_unique<RoomServer::Server>(roomOptions);
        server->Start();
        settings.appIdRealtime = "local-room-app";
        settings.server = "127.0.0.1";
        settings.port = server->WssPort();
        settings.caFile = (folder / "ca.pem").string();
    }
    // The guide goes before the member whose client it uses, and the server outlasts all three.
    void TearDown() override {
        guest.reset();
        guide.reset();
        member.reset();
        server.reset();
        std::filesystem::remove_all(folder);
    }

    // Pumps the guide's client (and the guest's) until done holds.
    bool PumpUntil(const std::function<bool()>& done) {
        // The guest is pumped inside the member's own loop, so one wait moves both sides. Before
        // the guest joins, only the guide's side runs.
        return member->PumpUntil([&] {
            if (guest)
                guest->Pump();
            return done();
        });
    }

    // Reads the server's copy, not a client's view. A missing room and a missing key give texts of
    // their own, so a property cleared to empty can be told from one that was never set.
    std::string RoomText(const char* key) {
        const auto room = server->GetRoom("session-1");
        if (!room)
            return "(no room)";
        const auto* value = Room::Find(room->properties, key);
        return value ? value->ToText() : "(none)";
    }

    std::filesystem::path folder;
    std::unique_ptr<RoomServer::Server> server;
    Room::AppSettings settings;
    std::vector<std::string> log;
    std::unique_ptr<Testing::RoomPeer> member;
    std::unique_ptr<Guide::GuideRoom> guide;
    std::unique_ptr<Testing::RoomPeer> guest;
};

TEST_F(GuideRoomTest, TheGuidesPresentSharePauseAndStopReachAGuest) {
    member = std::make_unique<Testing::RoomPeer>("guide", settings);
    guide = std::make_unique<Guide::GuideRoom>(
        member->Client(), Guide::GuideRoomOptions{{{"Harbour at dusk", "asset-1"}},
                                                  [this](const std::string& l) { log.push_back(l); }});
    EXPECT_TRUE(guide->Command("stop")) << "known, but refused outside the room";
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "room: not in the room yet; stop ignored");
    ASSERT_TRUE(member->Join("session-1", Room::RoomOptions{}));

    guest = std::make_unique<Testing::RoomPeer>("guest", settings);
    ASSERT_TRUE(guest->Join("session-1"));

    // Taken after the join, when the room has given the guide its number, and turned into text
    // because RoomText returns text.
    const std::string actor = std::to_string(guide->ActorNumber());
    ASSERT_TRUE(guide->Command("present Harbour at dusk"));
    ASSERT_TRUE(PumpUntil([&] { return RoomText("playbackMasterId") == actor; }));
    // The name has spaces, so all that follows the command word is looked up as one name.
    EXPECT_EQ(RoomText("playSessionAssetID"), "asset-1") << "a name is taken for its id";
    EXPECT_EQ(server->GetRoom("session-1")->lastWebFlags, 0) << "the master id is not forwarded";

    // A text that matches no known name is passed on as an id.
    ASSERT_TRUE(guide->Command("present other-id"));
    ASSERT_TRUE(PumpUntil([&] { return RoomText("playSessionAssetID") == "other-id"; }));

    ASSERT_TRUE(guide->Command("share 7"));
    ASSERT_TRUE(
        PumpUntil([&] { return RoomText("sharePeerId") == "7" && RoomText("shareType") == "WebRTC"; }));

    ASSERT_TRUE(guide->Command("stop"));
    // Stop clears asset and master to empty texts but sets the shared peer to "-1". All are
    // awaited together, since one may show before the others.
    ASSERT_TRUE(PumpUntil([&] {
        return RoomText("playSessionAssetID").empty() && RoomText("sharePeerId") == "-1" &&
               RoomText("playbackMasterId").empty();
    }));
    const auto room = server->GetRoom("session-1");
    const auto* time = Room::Find(room->properties, "playbackTimestamp");
    // The type is checked too, which a comparison of texts would not show: the time must be stored
    // as a float.
    ASSERT_TRUE(time && std::holds_alternative<float>(time->value));
    EXPECT_EQ(std::get<float>(time->value), 0.0f);
    // The server's copy can be ahead of the guest, so the guest is pumped on its own. An empty
    // asset id can only come from the stop, as both ids presented before had text.
    ASSERT_TRUE(guest->PumpUntil([&] {
        for (const auto& change : guest->roomChanges)
            if (const auto* v = Room::Find(change, "playSessionAssetID"); v && v->ToText().empty())
                return true;
        return false;
    })) << "the guest hears the changes";

    ASSERT_TRUE(guide->Command("pause"));
    ASSERT_TRUE(PumpUntil([&] { return RoomText("sessionAssetVideoMasterSyncCommand") == "Pause"; }));
    ASSERT_TRUE(guide->Command("play"));
    // The command and the paused flag are two writes: wait for both.
    ASSERT_TRUE(PumpUntil([&] {
        return RoomText("sessionAssetVideoMasterSyncCommand") == "Play" && RoomText("assetPaused") == "False";
    }));
    {
        const auto now = server->GetRoom("session-1");
        const auto* paused = Room::Find(now->properties, "assetPaused");
        // RoomText would give "False" for a text as well; this makes sure a real bool is stored.
        ASSERT_TRUE(paused && std::holds_alternative<bool>(paused->value));
        EXPECT_FALSE(std::get<bool>(paused->value));
    }

    // False means the line is not a command of this kind, unlike the refused stop above, which
    // returned true. Covered are a missing argument, one made of spaces, a word too many and a
    // longer word that begins with a command.
    for (const char* line : {"", "present", "share  ", "pause now", "presently x"})
        EXPECT_FALSE(guide->Command(line)) << '"' << line << '"';
}

TEST(GuideRoomDemoSet, NamesAndIdsOfTheAssetsAreReadAndABadFileGivesNone) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("corvane-guide-demo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // it is read. Of the three records only the first has a name; the second lacks it and the
    // third is not an object, and both are passed over without losing the first.
    std::ofstream(folder / "demo.json")
        << R"({"records":{"object_33":[{"id":"a1","field_279":"Harbour at dusk"},{"id":"a2"},7]}})";
    std::ofstream(folder / "bad.json") << "{not json";
    EXPECT_EQ(Guide::GuideRoom::AssetsOfDemoSet((folder / "demo.json").string()),
              (std::map<std::string, std::string>{{"Harbour at dusk", "a1"}}));
    // Text that cannot be parsed and a file that does not exist both give an empty map, not an
    // exception.
    EXPECT_TRUE(Guide::GuideRoom::AssetsOfDemoSet((folder / "bad.json").string()).empty());
    EXPECT_TRUE(Guide::GuideRoom::AssetsOfDemoSet((folder / "missing.json").string()).empty());
    std::filesystem::remove_all(folder);
}

} // namespace
