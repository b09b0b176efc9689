/*
 * Runs a room server, a service registry with fakes and, on request, the client scene inside one
 * test process. SetUp starts the server before it makes the session, because the session's
 * configuration carries the ports the server was given. The scene is not built there: a test calls
 * BuildScene first, and then JoinWithGuide or its own connect. Two kinds of time are in play:
 * PumpUntil steps frames and also waits for socket traffic, while StepSeconds only moves the
 * manual clock, for testing time-outs. The fakes write into one shared journal, so a test can
 * check the order of calls across services.
 */
#pragma once
// The session scene's room parts against the real room server in-process on
// 127.0.0.1 (both transports, a self-made certificate), driven on the manual
// clock. Stand-ins record what the room properties ask of the services that
// come later (presenting, video, screenshots).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <fmt/format.h>

#include "app/interfaces/IAuthenticationService.h"
#include "app/interfaces/ISessionService.h"
#include "app/tests/SessionFakes.h"
#include "capture/interfaces/IPresentingService.h"
#include "capture/interfaces/IScreenshotService.h"
#include "data/models/CorvaneSession.h"
#include "data/models/TourConfig.h"
#include "live/photon/PhotonManager.h"
#include "live/photon/PhotonRoomProperties.h"
#include "live/photon/RecordingAvatarLocator.h"
#include "media/interfaces/IVideoPlayerService.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/ServiceRegistry.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/RoomPeer.h"
#include "tools/common/SelfSignedCertificate.h"
#include "tools/roomserver/RoomServer.h"

namespace LiveTesting {

using Journal = std::vector<std::string>;

// Tests write the public fields directly and the getters hand them back. Handlers are dropped in
// Register, so nothing is told of a change: a new or cleared session takes effect when the code
// under test next asks for CurrentSession.
class FakeSessionService final : public Framework::BaseService, public Corvane::Sessions::ISessionService {
public:
    FakeSessionService() : BaseService("SessionService") {}
    std::shared_ptr<Corvane::Core::Models::CorvaneSession> session;
    // Differs on purpose of checking from the 30 that the guide's rooms are opened with: a room on
    // the server with 31 places was created by the client under test, from this value.
    std::uint8_t maxPlayers = 31;
    bool spectator = false;
    Corvane::Sessions::SessionState state = Corvane::Sessions::SessionState::UNDEFINED;

    bool IsQuitting() const override { return false; }
    Corvane::Sessions::SessionState State() const override { return state; }
    std::shared_ptr<Corvane::Core::Models::CorvaneSession> CurrentSession() const override { return session; }
    std::shared_ptr<Corvane::Core::Models::CorvaneSession> PreviousSession() const override {
        return nullptr;
    }
    Corvane::Sessions::DisconnectReason DisconnectReason() const override {
        return Corvane::Sessions::DisconnectReason::User;
    }
    bool IsSpectator() const override { return spectator; }
    std::uint8_t MaxPlayersInRoom() const override { return maxPlayers; }
    Engine::Task<void> EnterSessionAsync(std::shared_ptr<Corvane::Core::Models::CorvaneSession>,
                                         bool) override {
        co_return;
    }
    int quits = 0;
    Corvane::Sessions::DisconnectReason lastQuit = Corvane::Sessions::DisconnectReason::User;
    // Only counts the call and keeps the last reason. The session field stays as it was, so a test
    // that needs the session gone sets it to null itself.
    Engine::Task<void> QuitSessionAsync(Corvane::Sessions::DisconnectReason reason) override {
        ++quits;
        lastQuit = reason;
        co_return;
    }
    Engine::Task<void> RateSessionAsync(Corvane::Core::Models::SessionRating) override { co_return; }
    void Register(Corvane::Sessions::ISessionServiceHandler*) override {}
    void Unregister(Corvane::Sessions::ISessionServiceHandler*) override {}
};

// The app tests' stand-in, with this device's own guest.
using FakeAuthentication = SessionTesting::FakeAuthentication;

// Turns each present, stream and stop call into a line of text, such as "present a autoPlay=true
// t=1.5". Presenting does not change what IsPresenting answers; a test sets presentingNow and
// presenting360 by hand.
class RecordingPresentingService final : public Framework::BaseService,
                                         public Corvane::Presenting::IPresentingService {
public:
    explicit RecordingPresentingService(Journal& journal)
        : BaseService("PresentingService"), journal(journal) {}
    bool IsPresenting() const override { return presentingNow; }
    bool IsPresenting360Asset() const override { return presenting360; }
    bool IsPresenting360Image() const override { return false; }
    bool IsPresenting360Video() const override { return false; }
    bool IsLocalUserPresenting() const override { return false; }
    bool IsOtherUserPresenting() const override { return false; }
    std::shared_ptr<Corvane::Core::Models::Asset> PresentedAsset() const override { return nullptr; }
    std::shared_ptr<Corvane::WebRTC::WebRTCClient> PresentingClient() const override { return nullptr; }
    Engine::Task<void> PresentAssetAsync(std::string id, bool autoPlay, float time) override {
        journal.push_back(fmt::format("present {0} autoPlay={1} t={2}", id, autoPlay, time));
        co_return;
    }
    void PresentWebRTCStream(const std::string& id) override { journal.push_back("stream " + id); }
    void StopPresenting(bool localOnly) override {
        journal.push_back(fmt::format("stop local={0}", localOnly));
    }
    void Register(Corvane::Presenting::IPresentingServiceHandler*) override {}
    void Unregister(Corvane::Presenting::IPresentingServiceHandler*) override {}
    // A reference to the fixture's journal, so the service has to be gone before the journal is.
    Journal& journal;
    bool presenting360 = false;
    bool presentingNow = false;
};

// The static local is generated on first use and then shared by the whole process. Server and
// clients both draw on it, so the file a client checks against matches the certificate the server
// shows, even when a test starts a second server.
inline const Tools::SelfSignedCertificate& Certificate() {
    static const auto cert = Tools::SelfSignedCertificate::Generate();
    return cert;
}

class LiveFixture : public ::testing::Test {
protected:
    // The order matters: server first, since its ports go into the session; then the client's
    // static settings; then the services, with a derived fixture's own ones added before the
    // registry starts.
    void SetUp() override {
        Engine::Debug::SetDefaultSinkEnabled(false);
        Engine::Application::SetPlaying(true);
        // The process id keeps parallel test processes apart, and the fixture's address keeps
        // apart fixtures alive at the same time in one process.
        folder = std::filesystem::temp_directory_path() /
                 fmt::format("corvane-live-{0}-{1}", ::getpid(), reinterpret_cast<std::uintptr_t>(this));
        std::filesystem::create_directories(folder);
        caFile = (folder / "ca.pem").string();
        Certificate().WriteTo(caFile, folder / "key.pem");
        RoomServer::ServerOptions options;
        options.certificatePem = Certificate().certificatePem;
        options.privateKeyPem = Certificate().privateKeyPem;
        // The same id stands in MakeSession and in Guide; the three have to stay equal for guest
        // and guide to meet in one application on the server.
        options.appId = "local-room-app";
        options.chatAppId = "local-chat-app";
        server = std::make_unique<RoomServer::Server>(options);
        server->Start();

        // The manager keeps static state between tests. It is reset before the new settings go in,
        // so that these are the ones the test runs with.
        Corvane::Photon::PhotonManager::ResetForTests();
        // Naming a platform here overrides what the headset would report, which is why the
        // announcement test can expect the number 1 whatever device services are set.
        Corvane::Photon::PhotonManager::SetClientSettings({caFile, Corvane::AppPlatform::Meta});
        registry = std::make_unique<Framework::ServiceRegistry>();
        sessions = registry->RegisterService<FakeSessionService>();
        authentication = registry->RegisterService<FakeAuthentication>();
        authentication->userId = "device-guest";
        authentication->username = "Ada";
        // Read once, during SetUp, so a fixture that wants no presenting service has to clear the
        // flag earlier, for example in its constructor. The presenting pointer then stays null.
        if (withPresenting)
            presenting = registry->RegisterService<RecordingPresentingService>(journal);
        RegisterMoreServices(*registry);
        registry->Start();
        sessions->session = MakeSession("session-42", udpPort());
    }

    // Takes things down against the direction of use: peers and the client's scene go while the
    // server still runs, the services follow once no component can ask for them, then the server
    // stops and the folder with its certificate is removed.
    void TearDown() override {
        peers.clear();
        // A test that destroys the object itself has to set this pointer to null, or it would be
        // destroyed a second time here.
        if (managerObject)
            Engine::GameObject::DestroyImmediate(managerObject);
        registry->Teardown();
        // Done here and not left to the destructor: journal is declared after registry, so it
        // would be destroyed first, while the presenting fake still refers to it.
        registry.reset();
        server->Stop();
        Engine::Application::SetPlaying(false);
        std::filesystem::remove_all(folder);
    }

    // Called from SetUp after the server has started, so an override may read the server too. An
    // override returning -1 gives a session that is reached over secure WebSocket only.
    virtual int udpPort() { return server->UdpPort(); }
    // Before the registry starts (a fixture's own services).
    virtual void RegisterMoreServices(Framework::ServiceRegistry&) {}

    // Needs a running server for the secure port, but the UDP port is the caller's choice and is
    // passed on unchecked: a real port lets the client try UDP first, while 0 or -1 makes it start
    // with secure WebSocket.
    std::shared_ptr<Corvane::Core::Models::CorvaneSession> MakeSession(const std::string& id, int udp) {
        auto session = std::make_shared<Corvane::Core::Models::CorvaneSession>();
        session->Id = id;
        session->SessionCode = "48291";
        session->Tour = std::make_shared<Corvane::Core::Models::Tour>();
        auto config = std::make_shared<Corvane::Core::Models::TourConfig>();
        config->ConfigName = "local";
        config->PhotonServerURL = "wss://127.0.0.1";
        config->PhotonAppId = "local-room-app";
        config->PhotonRegion = "local";
        config->PhotonUdpPort = udp;
        config->PhotonWssPort = server->WssPort();
        session->Tour->ServerConfiguration = config;
        return session;
    }

    // The session scene's room parts: the client and its property reader on one object.
    void DestroyScene() {
        // Can be called with no scene built. All three pointers are cleared, because PumpUntil and
        // TearDown decide by them whether there is still something to use or destroy.
        if (managerObject)
            Engine::GameObject::DestroyImmediate(managerObject);
        managerObject = nullptr;
        manager = nullptr;
        properties = nullptr;
    }

    // The reader is added first so that it can be handed to the manager. Both manager fields are
    // set after its component exists, so the caller must not start a connect before this returns.
    // A scene still standing has to be destroyed first, since the pointers are overwritten.
    void BuildScene() {
        managerObject = Engine::GameObject::Create("PhotonManager");
        properties = managerObject->AddComponent<Corvane::Photon::PhotonRoomProperties>();
        manager = managerObject->AddComponent<Corvane::Photon::PhotonManager>();
        manager->roomProperties = properties;
        manager->avatarLocator = &avatars;
    }

    // Steps frames until pred holds, waiting between frames for the room
    // client's real I/O (never longer than needed).
    bool PumpUntil(const std::function<bool()>& pred, int maxFrames = 400) {
        // The condition is tested before each frame, so one that already holds costs no frame and
        // leaves the clock alone. With the default 400 frames and at most 50 ms of waiting in
        // each, a condition that never comes true gives up after roughly 20 s of real waiting.
        for (int i = 0; i < maxFrames; ++i) {
            if (pred())
                return true;
            // A disconnected client has nothing to receive, so its frames run without the wait.
            // The null check lets tests go on pumping after the scene is destroyed.
            if (manager && manager->Client().State() != Room::ClientState::Disconnected)
                manager->Client().WaitForIncoming(std::chrono::milliseconds(50));
            driver.Step();
        }
        // One more look, because the last frame stepped may be the one that made it true.
        return pred();
    }

    // Steps the clock, without waiting for I/O, until seconds have passed.
    void StepSeconds(double seconds) {
        // The span is relative to now. The small tolerance in the loop absorbs rounding from
        // adding up frame times: a clock at 0.9999999999 counts as having reached 1.0 and does not
        // take one frame too many.
        const double end = driver.runtime().Time() + seconds;
        while (driver.runtime().Time() < end - 1e-9)
            driver.Step();
    }

    // Connects over secure WebSocket, so holding or refusing UDP leaves the guide unaffected. The
    // peer lives on the heap behind a unique_ptr: the returned reference survives later additions
    // to peers and ends when peers is cleared.
    Testing::RoomPeer& Guide(const std::string& userId = "guide") {
        Room::AppSettings s;
        s.protocol = Room::ConnectionProtocol::WebSocketSecure;
        s.appIdRealtime = "local-room-app";
        s.server = "127.0.0.1";
        s.port = server->WssPort();
        s.caFile = caFile;
        peers.push_back(std::make_unique<Testing::RoomPeer>(userId, s));
        return *peers.back();
    }

    // Drops the result so that a connect can be stored as a plain task. The inner task is moved
    // into the coroutine and stays alive for as long as the outer one does.
    static Engine::Task<void> Ignore(Engine::Task<bool> task) { co_await std::move(task); }

    // The guide in the session's room, which it opens with these properties.
    Testing::RoomPeer& GuideInRoom(Room::RoomValueMap initial = {}) {
        auto& guide = Guide();
        // Room for 30 players, and 5000 ms both for keeping a lost member and for keeping an empty
        // room.
        Room::RoomOptions options{30, true, 5000, 5000, std::move(initial)};
        // EXPECT and not ASSERT, because a function that returns a value cannot use the fatal
        // form; on failure the caller goes on with a guide that is not in the room.
        EXPECT_TRUE(guide.Join("session-42", options));
        return guide;
    }

    // The guide first, then the guest's client connecting into its room.
    Testing::RoomPeer& JoinWithGuide() {
        // Needs BuildScene to have run. Because the guide has opened the room by then, the guest
        // joins an existing room and does not create one.
        auto& guide = GuideInRoom();
        connecting = Ignore(manager->ConnectAsync());
        EXPECT_TRUE(PumpUntil([&] { return manager->IsConnected(); }));
        return guide;
    }

    // The guide writes; the guest's client has applied it once its room copy shows
    // it (a null value: once the key is gone).
    void GuideWrites(Testing::RoomPeer& guide, const Room::RoomValueMap& changes) {
        // These fatal checks return from this helper only; the calling test carries on after a
        // failure.
        ASSERT_TRUE(guide.Client().SetRoomProperties(changes));
        ASSERT_TRUE(PumpUntil([&] {
            // Requires the guest to be in a room already, as after JoinWithGuide, since the
            // current room is dereferenced.
            const auto& now = manager->Client().CurrentRoom()->CustomProperties();
            for (const auto& [key, value] : changes) {
                const auto* have = Room::Find(now, key);
                // Writing {"a": 5, "b": null} is done when the guest's copy holds a equal to 5 and
                // has no key b, both in the same look. An absent key fails a non-null change
                // before anything is compared.
                if (value.IsNull() ? have != nullptr : (!have || !(*have == value)))
                    return false;
            }
            return true;
        }));
    }

    bool withPresenting = true;
    Testing::LogCapture logs;
    Testing::FrameDriver driver{0.05};
    std::filesystem::path folder;
    std::string caFile;
    std::unique_ptr<RoomServer::Server> server;
    std::unique_ptr<Framework::ServiceRegistry> registry;
    // The registry hands these out and they are not owned here; they must not be used once
    // TearDown has reset it.
    FakeSessionService* sessions = nullptr;
    FakeAuthentication* authentication = nullptr;
    RecordingPresentingService* presenting = nullptr;
    Journal journal;
    Corvane::Photon::RecordingAvatarLocator avatars;
    // Owned by the engine's world, as are its two components. Null means that no scene stands.
    Engine::GameObject* managerObject = nullptr;
    Corvane::Photon::PhotonManager* manager = nullptr;
    Corvane::Photon::PhotonRoomProperties* properties = nullptr;
    std::vector<std::unique_ptr<Testing::RoomPeer>> peers;
    // Keeps the connect begun by JoinWithGuide alive while frames are pumped; the next call
    // replaces it.
    Engine::Task<void> connecting;
};

} // namespace LiveTesting
