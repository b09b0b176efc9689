// The application entering a session joins its room on the local room server
// and its conference on the local signalling server (loopback media), and a
// scripted guide in that room moves the session's tour state.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

#include "ApplicationParts.h"
#include "app/core/InstanceLocator.h"
#include "app/screens/mysessions/UISessionCard.h"
#include "app/services/GuestApplication.h"
#include "app/sessions/interfaces/ISessionService.h"
#include "capture/CaptureServices.h"
#include "live/LiveSession.h"
#include "live/interfaces/IWebRTCConference.h"
#include "live/photon/PhotonManager.h"
#include "live/photon/PresentingServiceStandIn.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "platform/call/CallFactory.h"
#include "platform/device/DeviceId.h"
#include "platform/engine/Application.h"
#include "platform/engine/World.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/net/HttpClient.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/RoomPeer.h"
#include "testing/SelfSignedCertificate.h"
#include "tools/localdb/Database.h"
#include "tools/localdb/Server.h"
#include "tools/roomserver/RoomServer.h"
#include "tools/signalserver/Server.h"

namespace fs = std::filesystem;
using Corvane::Sessions::SessionState;

namespace {

class GuestInSessionRoom : public ::testing::Test {
protected:
    void SetUp() override {
        E2e::RegisterLiveParts();
        folder = fs::temp_directory_path() / ("corvane-e2e-room-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        const auto cert = Testing::SelfSignedCertificate::Generate();
        cert.WriteTo(folder / "ca.pem", folder / "key.pem");
        RoomServer::ServerOptions roomOptions;
        roomOptions.certificatePem = cert.certificatePem;
        roomOptions.privateKeyPem = cert.privateKeyPem;
        roomOptions.udpPort = -1;
        roomServer = std::make_unique<RoomServer::Server>(roomOptions);
        roomServer->Start();
        signalServer = std::make_unique<SignalServer::Server>();
        signalServer->Start();
        Corvane::WebRTC::CorvaneWebRTCConference::SetCallFactory(Call::CallFactory::Loopback());

        Device::DeviceId::SetOverride(device);
        database = std::make_unique<LocalDb::Database>(folder / "localdb.sqlite");
        database->SeedDemo(std::chrono::system_clock::now());
        database->Reserve(device, "48291");
        server = std::make_unique<LocalDb::Server>(*database, LocalDb::ServerOptions{});
        server->Start();
        for (const auto& config : database->List("object_19"))
            ASSERT_TRUE(database->Update("object_19", config["id"].get<std::string>(),
                                         {{"field_145", {{"url", signalServer->Url()}}},
                                          {"field_211", {{"url", "wss://127.0.0.1/"}}},
                                          {"field_214", -1},
                                          {"field_215", roomServer->WssPort()}}));
        std::ofstream(folder / "settings.json")
            << R"({"KnackSettings":{"restUrl":")" << server->BaseUrl()
            << R"(","applicationId":"local-app","restApiKey":"local-key"},)"
            << R"("ConnectivityCheckProviderProfile":{"testURL":")" << server->Origin() << R"(/join"},)"
            << R"("PhotonClientSettings":{"caFile":")" << (folder / "ca.pem").string() << R"("}})";
    }

    void TearDown() override {
        if (driver)
            RunUntil([] { return Net::HttpClient::Default().PendingCount() == 0; }, 30);
        guide.reset();
        app.reset();
        driver.reset();
        Corvane::Sessions::InstanceLocator<Corvane::WebRTC::IWebRTCConference>::Reset();
        Corvane::WebRTC::CorvaneWebRTCConference::SetCallFactory(nullptr);
        server.reset();
        signalServer.reset();
        roomServer.reset();
        database.reset();
        Device::DeviceId::ResetForTests();
        Engine::Application::ResetForTests();
        fs::remove_all(folder);
    }

    // Frames on the manual clock; between frames the room client's and the
    // HTTP threads get a moment for their loopback I/O.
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
            driver->Step();
        }
        return done();
    }

    const std::string device = "e2e0device0000000000000000000002";
    fs::path folder;
    std::unique_ptr<SignalServer::Server> signalServer;
    std::unique_ptr<RoomServer::Server> roomServer;
    std::unique_ptr<LocalDb::Database> database;
    std::unique_ptr<LocalDb::Server> server;
    std::unique_ptr<Testing::FrameDriver> driver;
    std::unique_ptr<Corvane::GuestApplication> app;
    std::unique_ptr<Testing::RoomPeer> guide;
};

} // namespace

TEST_F(GuestInSessionRoom, TheGuidesTourStateMovesTheSessionAndItsEndStopsPresentingLocally) {
    Testing::LogCapture logs;
    driver = std::make_unique<Testing::FrameDriver>(1.0 / 72.0);
    Corvane::GuestApplicationOptions options;
    options.settingsFile = (folder / "settings.json").string();
    options.dataPath = (folder / "data").string();
    app = std::make_unique<Corvane::GuestApplication>(options);
    app->Start();
    auto* sessions = app->Registry()->TryGetService<Corvane::Sessions::ISessionService>();
    auto* presenting = dynamic_cast<Corvane::Photon::PresentingServiceStandIn*>(
        app->Registry()->TryGetService<Corvane::Presenting::IPresentingService>());
    ASSERT_TRUE(sessions);
    ASSERT_TRUE(presenting);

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
    ASSERT_TRUE(RunUntil([&] { return logs.Contains("[photon] Joined room "); }, 60)) << logs.Joined();
    auto session = sessions->CurrentSession();
    ASSERT_TRUE(session && session->Id);
    ASSERT_TRUE(roomServer->GetRoom(*session->Id)) << "the room is named by the session's id";
    ASSERT_TRUE(RunUntil(
        [&] {
            auto* conference = Corvane::WebRTC::CorvaneWebRTCConference::Instance();
            return conference && conference->IsConnected();
        },
        15))
        << logs.Joined();
    EXPECT_EQ(signalServer->Listeners(*session->Id).size(), 1u)
        << "the conference listens on the session's id";

    Room::AppSettings guideSettings;
    guideSettings.appIdRealtime = "local-room-app";
    guideSettings.server = "127.0.0.1";
    guideSettings.port = roomServer->WssPort();
    guideSettings.caFile = (folder / "ca.pem").string();
    guide = std::make_unique<Testing::RoomPeer>("guide", guideSettings);
    ASSERT_TRUE(guide->Join(*session->Id));

    ASSERT_TRUE(guide->Client().SetRoomProperties({{"tourState", Room::RoomValue("TOUR_STARTED")}}));
    ASSERT_TRUE(RunUntil([&] { return sessions->State() == SessionState::TOUR_STARTED; }, 10))
        << logs.Joined();
    presenting->requests.clear();

    ASSERT_TRUE(guide->Client().SetRoomProperties({{"tourState", Room::RoomValue(3)}}));
    ASSERT_TRUE(RunUntil([&] { return sessions->State() == SessionState::TOUR_ENDED; }, 10)) << logs.Joined();
    EXPECT_EQ(presenting->requests, (std::vector<std::string>{"StopPresenting true"}));
    EXPECT_TRUE(sessions->CurrentSession()) << "the guest stays in the session";

    Engine::FireAndForget(sessions->QuitSessionAsync(Corvane::Sessions::DisconnectReason::User));
    ASSERT_TRUE(RunUntil([&] { return logs.Contains("SceneService loaded scene PostSession (4)."); }, 30))
        << logs.Joined();
}
