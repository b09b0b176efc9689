#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "testing/RoomPeer.h"
#include "tools/common/SelfSignedCertificate.h"
#include "tools/guide/HostAnnouncement.h"
#include "tools/roomserver/RoomServer.h"

namespace {

TEST(HostAnnouncement, TheGuideAnnouncesItselfAsHostOnJoiningAndToEveryNewcomer) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("corvane-guide-host-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto cert = Tools::SelfSignedCertificate::Generate();
    cert.WriteTo(folder / "ca.pem", folder / "key.pem");
    RoomServer::ServerOptions options;
    options.certificatePem = cert.certificatePem;
    options.privateKeyPem = cert.privateKeyPem;
    options.udpPort = -1;
    RoomServer::Server server(options);
    server.Start();
    Room::AppSettings settings;
    settings.appIdRealtime = "local-room-app";
    settings.server = "127.0.0.1";
    settings.port = server.WssPort();
    settings.caFile = (folder / "ca.pem").string();
    {
        Testing::RoomPeer guide("guide", settings);
        Guide::HostAnnouncement announcement(guide.Client(), "Hana");
        ASSERT_TRUE(guide.Join("session-7", Room::RoomOptions{30, true, 5000, 5000, {}}));
        EXPECT_EQ(announcement.Announcements(), 1) << "on joining";
        Testing::RoomPeer guest("guest", settings);
        ASSERT_TRUE(guest.Join("session-7"));
        ASSERT_TRUE(guide.PumpUntil([&] { return announcement.Announcements() == 2; }));
        ASSERT_TRUE(guest.PumpUntil([&] { return !guest.rpcs.empty(); }));
        const auto& call = guest.rpcs.front();
        EXPECT_EQ(call.method, "onAvatar");
        EXPECT_EQ(call.sender, guide.ActorNumber());
        ASSERT_EQ(call.args.size(), 7u);
        EXPECT_EQ(*call.args[1].Get<std::int32_t>(), 1) << "the host's guest type";
        EXPECT_EQ(*call.args[4].Get<std::string>(), "") << "no model address";
        EXPECT_EQ(*call.args[5].Get<std::string>(), "Hana");
    }
    server.Stop();
    std::filesystem::remove_all(folder);
}

} // namespace
