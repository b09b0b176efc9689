/*
 * Each test builds its own server around a clock that moves when the test adds to now, which makes
 * time-to-live limits exact and quick to reach. SetUp fills the options, lets a suite change them
 * and then starts the server. Settings needs that running server, because it reads the ports from
 * it, and Peer and PeerWith turn such settings into clients the fixture owns. TearDown goes
 * backwards: clients, server, then the folder.
 */
#pragma once
// A room server on 127.0.0.1 (both transports, a self-made certificate, a
// manual time-to-live clock, traffic recorded) and peers that join it through
// the real room client over the transport of the test's parameter.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/room/RoomClient.h"
#include "testing/RoomPeer.h"
#include "tools/common/SelfSignedCertificate.h"
#include "tools/roomserver/RoomServer.h"

namespace RoomServer {
// Readable parameter values in test names.
inline void PrintTo(Protocol protocol, std::ostream* os) {
    *os << (protocol == Protocol::Udp ? "Udp" : "WebSocketSecure");
}
} // namespace RoomServer

namespace RoomTests {

// Generated on first use and shared by the whole process, so the server's PEM texts and each
// test's ca.pem come from the same certificate.
inline const Tools::SelfSignedCertificate& Certificate() {
    static const auto cert = Tools::SelfSignedCertificate::Generate();
    return cert;
}

// gtest allows just letters, digits and underscores in these names, and they must differ between
// parameters.
inline std::string ProtocolName(const ::testing::TestParamInfo<RoomServer::Protocol>& info) {
    return info.param == RoomServer::Protocol::Udp ? "Udp" : "WebSocketSecure";
}

class RoomFixture : public ::testing::TestWithParam<RoomServer::Protocol> {
protected:
    void SetUp() override {
        // The process id separates test processes running side by side, the fixture's address
        // separates fixtures alive in one process.
        folder =
            std::filesystem::temp_directory_path() / ("corvane-room-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder);
        caFile = (folder / "ca.pem").string();
        Certificate().WriteTo(caFile, folder / "key.pem");
        RoomServer::ServerOptions options;
        options.certificatePem = Certificate().certificatePem;
        options.privateKeyPem = Certificate().privateKeyPem;
        options.clock = [this] { return now.load(); };
        options.recordTraffic = true;
        options.chatAppId = "local-chat-app";
        options.log = [this](const std::string& line) {
            std::lock_guard lock(logMutex);
            logLines.push_back(line);
        };
        // Runs after the defaults are set, so an override sees them and can replace them before
        // the server gets the options.
        Configure(options);
        server = std::make_unique<RoomServer::Server>(options);
        server->Start();
    }

    // A suite's own limits, before the server starts.
    virtual void Configure(RoomServer::ServerOptions&) {}

    void TearDown() override {
        peers.clear();
        server->Stop();
        std::filesystem::remove_all(folder);
    }

    Room::AppSettings Settings(RoomServer::Protocol protocol) const {
        Room::AppSettings s;
        s.protocol = protocol == RoomServer::Protocol::Udp ? Room::ConnectionProtocol::Udp
                                                           : Room::ConnectionProtocol::WebSocketSecure;
        s.appIdRealtime = "local-room-app";
        // As the tour's configuration gives it once the scheme is gone: the port in it is not used.
        s.server = "127.0.0.1:9101/";
        s.port = protocol == RoomServer::Protocol::Udp ? server->UdpPort() : server->WssPort();
        s.fixedRegion = "local";
        s.caFile = caFile;
        return s;
    }
    Room::AppSettings Settings() const { return Settings(GetParam()); }

    Testing::RoomPeer& Peer(const std::string& userId) { return PeerWith(userId, Settings()); }
    Testing::RoomPeer& PeerWith(const std::string& userId, const Room::AppSettings& settings,
                                Room::RoomClientOptions clientOptions = {}) {
        // Held by pointer, so a growing vector does not move the peers and references from earlier
        // calls stay valid until TearDown.
        peers.push_back(std::make_unique<Testing::RoomPeer>(userId, settings, clientOptions));
        return *peers.back();
    }

    // One ttl serves both the player and the empty room, in units of now. Options(0, 2) gives two
    // places and no rejoining.
    static Room::RoomOptions Options(int ttl = 5000, int maxPlayers = 30) {
        Room::RoomOptions o;
        o.maxPlayers = maxPlayers;
        o.publishUserId = true;
        o.playerTtl = ttl;
        o.emptyRoomTtl = ttl;
        return o;
    }

    // Copies under the lock, so a test can search the lines while the server still logs.
    std::vector<std::string> Log() {
        std::lock_guard lock(logMutex);
        return logLines;
    }

    std::filesystem::path folder;
    std::string caFile;
    std::atomic<std::int64_t> now{0};
    std::unique_ptr<RoomServer::Server> server;
    std::vector<std::unique_ptr<Testing::RoomPeer>> peers;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

} // namespace RoomTests
