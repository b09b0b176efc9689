#pragma once
// What the end-to-end tests share: the local services a guest runs against
// (the tour database, the signalling server and, where a test asks for it, the
// room server, all on 127.0.0.1), the application on the manual clock, and
// frames pumped until a state holds.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/screens/mysessions/UISessionCard.h"
#include "app/services/GuestApplication.h"
#include "live/photon/PhotonManager.h"
#include "platform/device/DeviceId.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/World.h"
#include "platform/net/HttpClient.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "tools/common/SelfSignedCertificate.h"
#include "tools/localdb/Database.h"
#include "tools/localdb/Server.h"
#include "tools/roomserver/RoomServer.h"
#include "tools/signalserver/Server.h"

namespace E2e {

class GuestFixture : public ::testing::Test {
protected:
    explicit GuestFixture(std::string device) : device(std::move(device)) {}

    // A folder of the test's own, for the database, the certificates and the settings.
    void MakeFolder(const std::string& name) {
        folder = std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }

    // Over WSS only, with a certificate of its own whose CA the guest is told to trust.
    void StartRoomServer() {
        const auto cert = Tools::SelfSignedCertificate::Generate();
        cert.WriteTo(folder / "ca.pem", folder / "key.pem");
        RoomServer::ServerOptions roomOptions;
        roomOptions.certificatePem = cert.certificatePem;
        roomOptions.privateKeyPem = cert.privateKeyPem;
        roomOptions.udpPort = -1;
        roomOptions.chatAppId = "local-chat-app";
        roomServer = std::make_unique<RoomServer::Server>(roomOptions);
        roomServer->Start();
    }

    void StartSignalServer() {
        signalServer = std::make_unique<SignalServer::Server>();
        signalServer->Start();
    }

    // The demo tours, with this device holding the sessions of the codes.
    void StartDatabase(const std::vector<std::string>& reservedCodes) {
        Device::DeviceId::SetOverride(device);
        database = std::make_unique<LocalDb::Database>(folder / "localdb.sqlite");
        database->SeedDemo(std::chrono::system_clock::now());
        for (const auto& code : reservedCodes)
            database->Reserve(device, code);
        server = std::make_unique<LocalDb::Server>(*database, LocalDb::ServerOptions{});
        server->Start();
    }

    // The guest signals and joins its room where the tour's server configuration
    // says: here, the local servers on the ports they were given.
    void PointToursAtLocalServers() {
        nlohmann::json fields = {{"field_145", {{"url", signalServer->Url()}}}};
        if (roomServer) {
            fields["field_211"] = {{"url", "wss://127.0.0.1/"}};
            fields["field_214"] = -1;
            fields["field_215"] = roomServer->WssPort();
        }
        for (const auto& config : database->List("object_19"))
            ASSERT_TRUE(database->Update("object_19", config["id"].get<std::string>(), fields));
    }

    void WriteSettings() {
        std::ofstream settings(folder / "settings.json");
        settings << R"({"KnackSettings":{"restUrl":")" << server->BaseUrl()
                 << R"(","applicationId":"local-app","restApiKey":"local-key"},)"
                 << R"("ConnectivityCheckProviderProfile":{"testURL":")" << server->Origin() << R"(/join"})";
        if (roomServer)
            settings << R"(,"PhotonClientSettings":{"caFile":")" << (folder / "ca.pem").string() << R"("})"
                     << R"(,"PhotonChatSettings":{"appIdChat":"local-chat-app"})";
        if (!extraSettings.empty())
            settings << "," << extraSettings;
        settings << "}";
    }

    void StartApplication() {
        driver = std::make_unique<Testing::FrameDriver>(1.0 / 72.0);
        Corvane::GuestApplicationOptions options;
        options.settingsFile = (folder / "settings.json").string();
        options.dataPath = (folder / "data").string();
        app = std::make_unique<Corvane::GuestApplication>(options);
        app->Start();
    }

    // Joins the first session on the list once its card shows.
    void JoinFirstSession(const Testing::LogCapture& logs) {
        Corvane::Sessions::UI::UISessionCard* card = nullptr;
        ASSERT_TRUE(RunUntil(
            [&] {
                auto cards =
                    Engine::CurrentWorld().FindObjectsOfType<Corvane::Sessions::UI::UISessionCard>(false);
                card = cards.empty() ? nullptr : cards.front();
                return card != nullptr;
            },
            30))
            << logs.Joined();
        // A join while the my-sessions scene still fades in is dropped: try until the session scene loads.
        for (int i = 0; i < 20 && !logs.Contains("SceneService loaded scene Session (3)."); ++i) {
            card->Join_Click();
            RunUntil([&] { return logs.Contains("SceneService loaded scene Session (3)."); }, 1);
        }
    }

    // Frames on the manual clock; between frames the room client's, the HTTP and the
    // media threads get a moment for their loopback I/O.
    bool RunUntil(const std::function<bool()>& done, double maxEngineSeconds) {
        const int frames = static_cast<int>(maxEngineSeconds * 72);
        for (int i = 0; i < frames; ++i) {
            if (done())
                return true;
            if (auto* manager = Corvane::Photon::PhotonManager::Instance();
                manager && manager->Client().State() != Room::ClientState::Disconnected)
                manager->Client().WaitForIncoming(std::chrono::milliseconds(2));
            else
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            BetweenFrames();
            driver->Step();
        }
        return done();
    }

    void TearDown() override {
        // The shared client outlives the test and serves the next one (a repeated run
        // in the same process): let what is in flight land while the runtime still
        // runs, instead of shutting the client down for good.
        if (driver)
            RunUntil([] { return Net::HttpClient::Default().PendingCount() == 0; }, 30);
        AfterRequestsLanded();
        BeforeApplicationEnds();
        app.reset();
        driver.reset();
        AfterApplicationEnded();
        server.reset();
        signalServer.reset();
        roomServer.reset();
        database.reset();
        Device::DeviceId::ResetForTests();
        Engine::Application::ResetForTests();
        std::filesystem::remove_all(folder);
    }

    // What a test's own peers do on each frame, and what it checks and releases around the application's end.
    virtual void BetweenFrames() {}
    virtual void AfterRequestsLanded() {}
    virtual void BeforeApplicationEnds() {}
    virtual void AfterApplicationEnded() {}

    const std::string device;
    // More members of the settings file ("Name":{...}, ...), written by WriteSettings.
    std::string extraSettings;
    std::filesystem::path folder;
    std::unique_ptr<RoomServer::Server> roomServer;
    std::unique_ptr<SignalServer::Server> signalServer;
    std::unique_ptr<LocalDb::Database> database;
    std::unique_ptr<LocalDb::Server> server;
    std::unique_ptr<Testing::FrameDriver> driver;
    std::unique_ptr<Corvane::GuestApplication> app;
};

} // namespace E2e
