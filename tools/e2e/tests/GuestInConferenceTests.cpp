// With real media: the application enters a session whose tour names the
// local signalling server, the guide (corvane-guide's host) streams in that
// session's conference room, and the guest's conference is connected, marks
// the guide's peer as the host and receives its frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "ApplicationParts.h"
#include "app/core/InstanceLocator.h"
#include "app/screens/mysessions/UISessionCard.h"
#include "app/services/GuestApplication.h"
#include "app/sessions/interfaces/ISessionService.h"
#include "app/ui/FadeRenderer.h"
#include "capture/CaptureServices.h"
#include "live/LiveSession.h"
#include "live/interfaces/IWebRTCConference.h"
#include "live/photon/PhotonManager.h"
#include "live/stream/HostStreamPlayer.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "live/webrtc/WebRTCGuestVisitorList.h"
#include "platform/call/CallFactory.h"
#include "platform/call/GstMediaEngine.h"
#include "platform/device/DeviceId.h"
#include "platform/engine/Application.h"
#include "platform/engine/Material.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/World.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/net/HttpClient.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/SelfSignedCertificate.h"
#include "tools/guide/Guide.h"
#include "tools/localdb/Database.h"
#include "tools/localdb/Server.h"
#include "tools/roomserver/RoomServer.h"
#include "tools/signalserver/Server.h"

namespace fs = std::filesystem;

namespace {

class GuestInConference : public ::testing::Test {
protected:
    void SetUp() override {
        E2e::RegisterLiveParts();
        folder = fs::temp_directory_path() / ("corvane-e2e-conference-" + std::to_string(::getpid()));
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
        // Real media, with ICE kept on the loopback interface as every test here does.
        Corvane::WebRTC::CorvaneWebRTCConference::SetCallFactory(std::make_shared<Call::CallFactory>([] {
            Call::GstMediaSettings settings;
            settings.IceAddresses = {"127.0.0.1"};
            return Call::GstMediaEngine::Create(settings);
        }));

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

    // Frames on the manual clock; between frames the sockets' and media threads get a
    // moment for their loopback I/O. Real media: bounded generously.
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
            if (guide)
                guide->Update();
            driver->Step();
        }
        return done();
    }

    const std::string device = "e2e0device0000000000000000000003";
    fs::path folder;
    std::unique_ptr<RoomServer::Server> roomServer;
    std::unique_ptr<SignalServer::Server> signalServer;
    std::unique_ptr<LocalDb::Database> database;
    std::unique_ptr<LocalDb::Server> server;
    std::unique_ptr<Testing::FrameDriver> driver;
    std::unique_ptr<Corvane::GuestApplication> app;
    std::unique_ptr<Guide::GuideHost> guide;
};

} // namespace

TEST_F(GuestInConference, TheGuidesStreamReachesTheGuestsConferenceFromItsHostPeer) {
    Testing::LogCapture logs;
    driver = std::make_unique<Testing::FrameDriver>(1.0 / 72.0);
    Corvane::GuestApplicationOptions options;
    options.settingsFile = (folder / "settings.json").string();
    options.dataPath = (folder / "data").string();
    app = std::make_unique<Corvane::GuestApplication>(options);
    app->Start();
    auto* sessions = app->Registry()->TryGetService<Corvane::Sessions::ISessionService>();
    ASSERT_TRUE(sessions);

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
    for (int i = 0; i < 20 && !logs.Contains("SceneService loaded scene Session (3)."); ++i) {
        card->Join_Click();
        RunUntil([&] { return logs.Contains("SceneService loaded scene Session (3)."); }, 1);
    }
    ASSERT_TRUE(logs.Contains("SceneService loaded scene Session (3).")) << logs.Joined();
    auto session = sessions->CurrentSession();
    ASSERT_TRUE(session && session->Id);

    Guide::GuideOptions guideOptions;
    guideOptions.signalingUrl = signalServer->Url();
    guideOptions.room = *session->Id;
    guideOptions.sessionId = "instance-e2e";
    guideOptions.width = 320;
    guideOptions.height = 160;
    guideOptions.iceAddresses = {"127.0.0.1"};
    guide = std::make_unique<Guide::GuideHost>(guideOptions);
    guide->Start();

    auto* conference = Corvane::WebRTC::CorvaneWebRTCConference::Instance();
    ASSERT_TRUE(conference);
    int hostFrames = 0;
    int announced360 = 0;
    auto onFrame =
        conference->OnUpdateFrame.Subscribe([&](Call::ConnectionId id, const Call::ProcessedFrame& f) {
            auto* list = Corvane::WebRTC::WebRTCGuestVisitorList::Instance();
            if (list && list->isWebClientHost(id) && f.Texture && f.Width == 320)
                ++hostFrames;
        });
    auto on360 = conference->OnIs360MessageRecieved.Subscribe([&](Call::ConnectionId) { ++announced360; });

    ASSERT_TRUE(RunUntil([&] { return conference->IsConnected() && hostFrames >= 3; }, 90)) << logs.Joined();
    auto* list = Corvane::WebRTC::WebRTCGuestVisitorList::Instance();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Clients().size(), 1u);
    EXPECT_TRUE(list->Clients().front()->IsHost);
    EXPECT_EQ(list->Clients().front()->CurrentOrientation, "Landscape");
    EXPECT_GE(announced360, hostFrames);
    EXPECT_EQ(session->SessionInstanceId, "instance-e2e");
    EXPECT_EQ(guide->Guests().size(), 1u);
    EXPECT_FALSE(logs.Contains("ice-pwd:") && !logs.Contains("ice-pwd:***")) << "SDP passwords are masked";

    // Leaving before the tour started goes back to the list; the conference ends with its scene.
    const auto listLoads = [&] {
        const auto lines = logs.Lines();
        return std::count(lines.begin(), lines.end(), "SceneService loaded scene MySessions (2).");
    };
    const auto before = listLoads();
    Engine::FireAndForget(sessions->QuitSessionAsync(Corvane::Sessions::DisconnectReason::User));
    ASSERT_TRUE(RunUntil([&] { return listLoads() > before; }, 30)) << logs.Joined();
    EXPECT_FALSE(Corvane::WebRTC::CorvaneWebRTCConference::Instance());
    EXPECT_TRUE(RunUntil([&] { return guide->Guests().empty(); }, 30)) << "the guide saw the guest leave";
}

// The guest hears the guide's tone at the chat volume and sees its stream on the
// sphere: the sphere's texture is the host connection's frame texture itself. Losing
// the focus silences the guide on the real engine's output; regaining it restores it.
TEST_F(GuestInConference, TheGuestHearsTheGuidesToneAndSeesItsStreamOnTheSphere) {
    Testing::LogCapture logs;
    driver = std::make_unique<Testing::FrameDriver>(1.0 / 72.0);
    Corvane::GuestApplicationOptions options;
    options.settingsFile = (folder / "settings.json").string();
    options.dataPath = (folder / "data").string();
    app = std::make_unique<Corvane::GuestApplication>(options);
    app->Start();
    auto* sessions = app->Registry()->TryGetService<Corvane::Sessions::ISessionService>();
    ASSERT_TRUE(sessions);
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
    for (int i = 0; i < 20 && !logs.Contains("SceneService loaded scene Session (3)."); ++i) {
        card->Join_Click();
        RunUntil([&] { return logs.Contains("SceneService loaded scene Session (3)."); }, 1);
    }
    ASSERT_TRUE(logs.Contains("SceneService loaded scene Session (3).")) << logs.Joined();
    auto session = sessions->CurrentSession();
    ASSERT_TRUE(session && session->Id);

    Guide::GuideOptions guideOptions;
    guideOptions.signalingUrl = signalServer->Url();
    guideOptions.room = *session->Id;
    guideOptions.width = 320;
    guideOptions.height = 160;
    guideOptions.iceAddresses = {"127.0.0.1"};
    guide = std::make_unique<Guide::GuideHost>(guideOptions);
    guide->Start();

    auto* conference = Corvane::WebRTC::CorvaneWebRTCConference::Instance();
    auto* player = Corvane::WebRTC::HostStreamPlayer::Instance();
    ASSERT_TRUE(conference);
    ASSERT_TRUE(player);
    std::shared_ptr<Engine::Texture2D> hostTexture;
    auto onFrame =
        conference->OnUpdateFrame.Subscribe([&](Call::ConnectionId id, const Call::ProcessedFrame& f) {
            if (id == player->HostVideoConnectionId() && f.Texture)
                hostTexture = f.Texture;
        });
    ASSERT_TRUE(RunUntil([&] { return hostTexture && player->IsOpen(); }, 90)) << logs.Joined();
    auto material = player->sphereRenderer->Material();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->mainTexture(), hostTexture);
    EXPECT_EQ(hostTexture->width(), 320);

    auto* factory =
        dynamic_cast<Call::CallFactory*>(Corvane::WebRTC::CorvaneWebRTCConference::CallFactory().get());
    ASSERT_TRUE(factory);
    auto engine = std::dynamic_pointer_cast<Call::GstMediaEngine>(factory->LastEngine());
    ASSERT_TRUE(engine);
    // The loudest sound out over at least ten buffers, until holds(peak); wall-time bounded.
    auto outputUntil = [&](auto holds) {
        Call::GstMediaEngine::OutputLevel window;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool held = false;
        RunUntil(
            [&] {
                if (std::chrono::steady_clock::now() > deadline)
                    return true;
                auto level = engine->TakeOutputLevel();
                window.Peak = std::max(window.Peak, level.Peak);
                window.Buffers += level.Buffers;
                if (window.Buffers < 10)
                    return false;
                held = holds(window.Peak);
                window = {};
                return held;
            },
            600);
        return held;
    };
    auto heard = [](double peak) { return peak > 0.02; };
    auto silent = [](double peak) { return peak < 0.005; };
    EXPECT_TRUE(outputUntil(heard)) << "the guide's tone";
    Engine::Runtime::Current()->SetApplicationFocused(false);
    EXPECT_TRUE(outputUntil(silent)) << "silent without the focus";
    Engine::Runtime::Current()->SetApplicationFocused(true);
    EXPECT_TRUE(outputUntil(heard)) << "heard again with the focus back";
}

// GLib keeps a few one-time allocations (its type system, thread pools) until the process
// ends; LeakSanitizer sees only GLib's own frames in them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\n";
}
