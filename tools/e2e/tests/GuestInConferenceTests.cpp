// With real media: the application enters a session whose tour names the
// local signalling server, the guide (corvane-guide's host) streams in that
// session's conference room, and the guest's conference is connected, marks
// the guide's peer as the host and receives its frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ApplicationParts.h"
#include "GuestFixture.h"
#include "app/console/ControllerScript.h"
#include "app/core/FadeRenderer.h"
#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "app/screens/LocalPlayerPlayspace.h"
#include "capture/CaptureServices.h"
#include "live/LiveSession.h"
#include "live/interfaces/IPlayerPositionService.h"
#include "live/interfaces/IWebRTCConference.h"
#include "live/seats/SeatScene.h"
#include "live/seats/UIPlayerPositionsMiniMap.h"
#include "live/stream/HostStreamPlayer.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "live/webrtc/WebRTCGuestVisitorList.h"
#include "platform/call/CallFactory.h"
#include "platform/call/GstMediaEngine.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/scene/World.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/net/HttpClient.h"
#include "testing/LogCapture.h"
#include "tools/guide/Guide.h"

namespace {

class GuestInConference : public E2e::GuestFixture {
protected:
    GuestInConference() : GuestFixture("e2e0device0000000000000000000003") {}

    void SetUp() override {
        E2e::RegisterLiveParts();
        MakeFolder("corvane-e2e-conference-");
        StartRoomServer();
        StartSignalServer();
        // Real media, with ICE kept on the loopback interface as every test here does.
        Corvane::WebRTC::CorvaneWebRTCConference::SetCallFactory(std::make_shared<Call::CallFactory>([] {
            Call::GstMediaSettings settings;
            settings.IceAddresses = {"127.0.0.1"};
            return Call::GstMediaEngine::Create(settings);
        }));
        StartDatabase({"48291"});
        ASSERT_NO_FATAL_FAILURE(PointToursAtLocalServers());
        WriteSettings();
    }

    // The guide runs on the test's thread: it answers between the guest's frames.
    void BetweenFrames() override {
        if (guide)
            guide->Update();
    }
    void BeforeApplicationEnds() override {
        session.reset();
        guide.reset();
    }
    void AfterApplicationEnded() override {
        Corvane::Sessions::InstanceLocator<Corvane::WebRTC::IWebRTCConference>::Reset();
        Corvane::WebRTC::CorvaneWebRTCConference::SetCallFactory(nullptr);
    }

    // The guest enters the first session on its list; then the guide streams in that
    // session's conference room.
    void EnterSessionWithGuide(const Testing::LogCapture& logs, const std::string& guideSessionId) {
        StartApplication();
        sessions = app->Registry()->TryGetService<Corvane::Sessions::ISessionService>();
        ASSERT_TRUE(sessions);
        ASSERT_NO_FATAL_FAILURE(JoinFirstSession(logs));
        ASSERT_TRUE(logs.Contains("SceneService loaded scene Session (3).")) << logs.Joined();
        session = sessions->CurrentSession();
        ASSERT_TRUE(session && session->Id);

        Guide::GuideOptions guideOptions;
        guideOptions.signalingUrl = signalServer->Url();
        guideOptions.room = *session->Id;
        guideOptions.sessionId = guideSessionId;
        guideOptions.width = 320;
        guideOptions.height = 160;
        guideOptions.iceAddresses = {"127.0.0.1"};
        guide = std::make_unique<Guide::GuideHost>(guideOptions);
        guide->Start();
    }

    std::unique_ptr<Guide::GuideHost> guide;
    Corvane::Sessions::ISessionService* sessions = nullptr;
    std::shared_ptr<Corvane::Core::Models::CorvaneSession> session;
};

} // namespace

TEST_F(GuestInConference, TheGuidesStreamReachesTheGuestsConferenceFromItsHostPeer) {
    Testing::LogCapture logs;
    ASSERT_NO_FATAL_FAILURE(EnterSessionWithGuide(logs, "instance-e2e"));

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

    // The guide seats the guest on the first free seat; its playspace stands there.
    ASSERT_TRUE(RunUntil(
        [&] { return logs.Contains("[player_position] The local participant sits on seat 0 now."); }, 30))
        << logs.Joined();
    auto* seats = Corvane::Sessions::InstanceLocator<Corvane::Seats::IPlayerPositionService>::Find();
    auto* playspace = Corvane::LocalPlayerPlayspace::Instance();
    ASSERT_TRUE(seats && playspace);
    EXPECT_TRUE(Engine::Vector3::Approximately(seats->LocalPlayerPosition().position,
                                               Corvane::Seats::SeatLayout()[0].position));
    EXPECT_TRUE(Engine::Vector3::Approximately(playspace->transform()->position(),
                                               Corvane::Seats::SeatLayout()[0].position));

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

// On the seat map, opened as the dock will open it, the guest points at a free seat and
// pulls the trigger: the guide grants it and the playspace moves there.
TEST_F(GuestInConference, TheGuestPicksAFreeSeatOnTheSeatMap) {
    {
        // Seat changes are switched on in the settings file.
        std::ifstream in(folder / "settings.json");
        auto settings = nlohmann::json::parse(in);
        settings["SettingsServiceProfile"] = {{"enablePlayerPositionChange", true}};
        std::ofstream(folder / "settings.json") << settings.dump();
    }
    Testing::LogCapture logs;
    ASSERT_NO_FATAL_FAILURE(EnterSessionWithGuide(logs, ""));
    ASSERT_TRUE(RunUntil(
        [&] { return logs.Contains("[player_position] The local participant sits on seat 0 now."); }, 60))
        << logs.Joined();
    auto maps = Engine::CurrentWorld().FindObjectsOfType<Corvane::Seats::UIPlayerPositionsMiniMap>(true);
    ASSERT_EQ(maps.size(), 1u);
    maps.front()->gameObject()->SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return logs.Contains("Screen | seat map: you sit on seat 0"); }, 5));

    auto* script = Engine::GameObject::Create("Script")->AddComponent<Corvane::Console::ScriptedInput>();
    script->source = Corvane::Console::ScriptSource::FromLines({"click seat 3"});
    ASSERT_TRUE(RunUntil(
        [&] { return logs.Contains("[player_position] The local participant sits on seat 3 now."); }, 30))
        << logs.Joined();
    EXPECT_TRUE(logs.Contains("Screen | seat map: you sit on seat 3"));
    auto* playspace = Corvane::LocalPlayerPlayspace::Instance();
    ASSERT_TRUE(playspace);
    EXPECT_TRUE(Engine::Vector3::Approximately(playspace->transform()->position(),
                                               Corvane::Seats::SeatLayout()[3].position));
    EXPECT_EQ(guide->Seats().SeatOf(1), 3);
}

// The guest hears the guide's tone at the chat volume and sees its stream on the
// sphere: the sphere's texture is the host connection's frame texture itself. Losing
// the focus silences the guide on the real engine's output; regaining it restores it.
TEST_F(GuestInConference, TheGuestHearsTheGuidesToneAndSeesItsStreamOnTheSphere) {
    Testing::LogCapture logs;
    ASSERT_NO_FATAL_FAILURE(EnterSessionWithGuide(logs, ""));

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
