/*
 * Drives a SessionService through entering, quitting, skybox loading and rating, with fakes for
 * the room, conference, volume, presentation, assets, files and authentication. The fixture points
 * a repository at a local test server, hands the fakes over through InstanceLocator finders or the
 * ServiceRegistry, and then starts the registry. A test calls the service, may check what changed
 * before any frame has run, and pumps the frame driver until the returned task completes. Room and
 * conference write to one shared journal, so a single comparison covers which calls were made and
 * in what order. The two plain tests at the end do without the fixture: one builds its own
 * registries, the other only parses text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "SessionFakes.h"
#include "app/core/InstanceLocator.h"
#include "app/services/SceneService.h"
#include "app/services/SceneTransitionProvider.h"
#include "app/sessions/SceneSkybox.h"
#include "app/sessions/SessionConnectivityProvider.h"
#include "app/sessions/SessionService.h"
#include "data/repository/KnackVirtualTourRepository.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/framework/CameraRig.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/net/HttpClient.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/TourDatabaseServer.h"

using namespace SessionTesting;
using namespace std::chrono_literals;
using Corvane::Core::Models::Asset;
using Corvane::Core::Models::CorvaneSession;
using Corvane::Core::Models::CustomerAccount;
using Corvane::Core::Models::SessionRating;
using Corvane::Core::Models::Tour;
using Corvane::Sessions::DisconnectReason;
using Corvane::Sessions::InstanceLocator;
using Corvane::Sessions::SceneSkybox;
using Corvane::Sessions::SessionConnectivityProvider;
using Corvane::Sessions::SessionService;
using Corvane::Sessions::SessionState;
using Engine::LogLevel;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Build indices in the scene catalog that SetUp fills with scenes 1 to 4; ContentScene() returns
// the same numbers. Index 1 has no constant because no test expects to end there.
constexpr int kMySessions = 2, kSession = 3, kPostSession = 4;
constexpr const char* kSkyboxPath = "/files/pano.jpg";

// A real JPEG of the given size.
Bytes Jpeg(int width, int height) {
    Engine::Texture2D picture(width, height);
    // Red grows by 30 per column, so the widest picture asked for here, 8 pixels, peaks at 7 * 30
    // = 210. From column 9 on the cast to a byte would wrap: 270 becomes 14.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel32(x, y, Engine::Color32(static_cast<std::uint8_t>(x * 30), 90, 200, 255));
    return Engine::ImageConversion::EncodeToJPG(picture, 90);
}

// A busy picture cut in the middle of its scan data, as a broken download leaves it.
Bytes HalfANoisyJpeg() {
    Engine::Texture2D picture(64, 32);
    // The fixed seed gives the same picture, and so the same cut, on each run. Unsigned arithmetic
    // wraps modulo 2^32 by definition, so the generator may overflow freely.
    std::uint32_t state = 7;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            state = state * 1664525u + 1013904223u;
            // The colours come from the two top bytes of the state, since the low bits of a
            // generator with a power-of-two modulus repeat after short cycles and would draw
            // regular patterns that compress well.
            picture.SetPixel32(x, y,
                               Engine::Color32(static_cast<std::uint8_t>(state >> 24),
                                               static_cast<std::uint8_t>(state >> 16), 90, 255));
        }
    // Noise compresses badly, so scan data far outweighs the headers and tables at the front. A
    // flat picture would be mostly header, and cutting it in half could break the header instead
    // of the scan.
    Bytes whole = Engine::ImageConversion::EncodeToJPG(picture, 90);
    return Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
}

// Builds the string from the range and not from a C string, so zero bytes inside a picture survive
// when it becomes a response body.
std::string Text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Fills the ids that the rating test later looks for in the stored record. The account id sits two
// levels down, under the tour's customer account, and also serves as the folder of the skybox
// cache.
std::shared_ptr<CorvaneSession> MakeSession(std::string id = "session-1", std::string account = "account-7") {
    auto session = std::make_shared<CorvaneSession>();
    session->Id = std::move(id);
    session->SessionInstanceId = "instance-9";
    session->TourGuideId = "guide-4";
    session->Tour = std::make_shared<Tour>();
    session->Tour->CustomerAccount = std::make_shared<CustomerAccount>();
    session->Tour->CustomerAccount->Id = std::move(account);
    return session;
}

// Fixture whose service, scenes and server are rebuilt for each test. Tests steer the fakes
// through their public fields and may change them between frames, because the service reaches the
// same objects.
class SessionServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Debug::SetDefaultSinkEnabled(false);
        // The skybox state is static and outlives a fixture. Tests compare EnvironmentUpdates()
        // with exact counts, so a count left by an earlier test would break them.
        SceneSkybox::ResetForTests();
        Engine::SceneCatalog catalog;
        // The base scene holds the camera rig and has index 0. ContentScene() searches from 1, so
        // the base scene is not mistaken for content.
        catalog.Add(0, "Base",
                    [](Engine::SceneBuildContext& ctx) { Framework::CameraRig::Create(&ctx.scene()); });
        for (int i = 1; i <= 4; ++i)
            catalog.Add(i, "Scene" + std::to_string(i), [i](Engine::SceneBuildContext& ctx) {
                ctx.CreateObject("content" + std::to_string(i));
            });
        Engine::SceneManager::SetCatalog(catalog);
        Engine::SceneManager::LoadBaseScene();

        Corvane::Core::Data::KnackSettings settings;
        settings.restUrl = server.BaseUrl();
        settings.applicationId = "app-1";
        settings.restApiKey = "rest-key";
        settings.requestTimeout = 10s;
        Corvane::Core::Data::KnackRepositoryOptions options;
        options.settings = settings;
        // The repository gets a plain pointer to the client, which therefore has to outlive it;
        // the order of the members below sees to that.
        options.client = &client;
        repository = std::make_unique<Corvane::Core::Data::KnackVirtualTourRepository>(std::move(options));

        // The finder reads roomPresent each time it is called, so a test can make the room client
        // vanish in the middle of a session by clearing the flag.
        InstanceLocator<Corvane::Photon::IPhotonService>::SetFinder(
            [this]() -> Corvane::Photon::IPhotonService* { return roomPresent ? &room : nullptr; });
        InstanceLocator<Corvane::WebRTC::IWebRTCConference>::SetFinder([this] { return &conference; });
        InstanceLocator<Corvane::WebRTC::INativeVolumeService>::SetFinder([this] { return &volume; });

        registry = std::make_unique<Framework::ServiceRegistry>();
        auto* scenes = registry->RegisterService<Corvane::SceneService>();
        transition = registry->RegisterDataProvider<Corvane::SceneTransitionProvider>(scenes);
        presenting = registry->RegisterService<FakePresentingService>();
        assets = registry->RegisterService<FakeAssetLibrary>();
        files = registry->RegisterService<FakeFileService>(journal);
        authentication = registry->RegisterService<FakeAuthentication>();
        // The service borrows the repository by raw pointer, while the fixture keeps ownership.
        // The registry must therefore go before the repository, as it does in TearDown.
        service = registry->RegisterService<SessionService>(Corvane::Sessions::SessionServiceProfile{},
                                                            repository.get());
        watchdog = registry->RegisterDataProvider<SessionConnectivityProvider>(service);
        // Start comes after the last registration, so the services and providers are all in place
        // when it runs.
        registry->Start();
    }
    void TearDown() override {
        // The registry goes first, while the finders still lead to living fakes, so that services
        // shutting down can still look them up. The finders are reset next because their lambdas
        // hold a pointer to this fixture, which is about to be destroyed.
        registry.reset();
        InstanceLocator<Corvane::Photon::IPhotonService>::Reset();
        InstanceLocator<Corvane::WebRTC::IWebRTCConference>::Reset();
        InstanceLocator<Corvane::WebRTC::INativeVolumeService>::Reset();
        SceneSkybox::ResetForTests();
        Engine::Debug::SetDefaultSinkEnabled(true);
    }

    // Takes a reference, for tasks that a test keeps and inspects halfway. On a timeout
    // ASSERT_TRUE returns from this helper only: Result() is skipped and the test is marked as
    // failed, but the caller goes on with its next line.
    void Finish(Engine::Task<void>& task) {
        ASSERT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }, 10.0));
        task.Result();
    }
    // Takes the task by value, so a temporary can be passed straight in and stays alive until it
    // has finished.
    void Run(Engine::Task<void> task) { Finish(task); }
    void Enter(std::shared_ptr<CorvaneSession> session, bool spectator = false) {
        Run(service->EnterSessionAsync(std::move(session), spectator));
    }
    void Quit(DisconnectReason reason) { Run(service->QuitSessionAsync(reason)); }
    // The one content scene loaded, or -1.
    int ContentScene() const {
        // A second loaded scene turns the result into -2, which equals no scene constant, so a
        // scene left behind fails the comparison. With scenes 2 and 3 loaded, found goes from -1
        // to 2 to -2, and a further scene leaves it at -2.
        int found = -1;
        for (int i = 1; i <= 4; ++i)
            if (Engine::SceneManager::GetSceneByBuildIndex(i))
                found = found == -1 ? i : -2;
        return found;
    }
    std::size_t Downloads() const {
        // Counts by adding the comparison as 0 or 1. The server's request list grows until it is
        // cleared, so a test that wants the count of one round has to call ClearRequests() first.
        std::size_t count = 0;
        for (const auto& request : server.Requests())
            count += request.path == kSkyboxPath;
        return count;
    }
    // Url is where the picture is fetched from, and the last part of S3Key is the name it is
    // cached under. The cache folder follows the session's account instead: the "../outside" case
    // below keeps this key and still expects nothing to be stored.
    std::shared_ptr<Asset> SkyboxAsset() {
        auto asset = std::make_shared<Asset>();
        asset->Id = "skybox-1";
        asset->S3Key = "public/account-7/pano.jpg";
        asset->Url = server.Origin() + kSkyboxPath;
        return asset;
    }

    // Declaration order matters. The journal must exist before the fakes that are built from it,
    // and members are destroyed in reverse, so the registry goes before the repository, and the
    // repository before the client and the server.
    Journal journal;
    FakeRoomClient room{journal};
    FakeConference conference{journal};
    FakeVolume volume;
    bool roomPresent = true;
    Testing::LogCapture logs;
    Testing::TourDatabaseServer server;
    Testing::FrameDriver driver{0.25};
    Net::HttpClient client;
    std::unique_ptr<Corvane::Core::Data::KnackVirtualTourRepository> repository;
    std::unique_ptr<Framework::ServiceRegistry> registry;
    // These pointers are handed out by the registry, which owns what they point to. They are valid
    // from SetUp until TearDown resets the registry.
    Corvane::SceneTransitionProvider* transition = nullptr;
    FakePresentingService* presenting = nullptr;
    FakeAssetLibrary* assets = nullptr;
    FakeFileService* files = nullptr;
    FakeAuthentication* authentication = nullptr;
    SessionService* service = nullptr;
    SessionConnectivityProvider* watchdog = nullptr;
};

} // namespace

TEST_F(SessionServiceTest, EnablePreparesTheSkyboxTextureAndRegistersForScenes) {
    // Before any custom sky is loaded the texture is a 1x1 placeholder. The skybox test relies on
    // this size to tell that no picture was loaded.
    auto texture = service->CustomSkyboxTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 1);
    EXPECT_EQ(texture->height(), 1);
    EXPECT_EQ(texture->filterMode, Engine::FilterMode::Trilinear);
    EXPECT_EQ(texture->wrapMode, Engine::TextureWrapMode::Clamp);
    EXPECT_EQ(service->CustomSkyboxMaterial()->mainTexture(), texture);
    EXPECT_EQ(service->MaxPlayersInRoom(), 30);
    EXPECT_EQ(service->DisconnectReason(), DisconnectReason::User);

    // The my-sessions scene brings the default sky back.
    Run(registry->TryGetService<Corvane::ISceneService>()->LoadMySessionsAsync(true));
    EXPECT_EQ(SceneSkybox::Current(), service->DefaultSkyboxMaterial());
    EXPECT_EQ(SceneSkybox::EnvironmentUpdates(), 1);
}

TEST_F(SessionServiceTest, EnterLoadsTheSessionSceneUnderTheFadeConnectsRoomThenConferenceAndOpensTheFade) {
    // Hold keeps the room's connect pending until Release, which freezes the enter halfway so that
    // the state under the closed fade can be checked.
    room.connect.outcome = Outcome::Hold;
    auto session = MakeSession();
    auto task = service->EnterSessionAsync(session, true);
    // Read before any frame has been stepped, so the session and the spectator flag must be
    // recorded within the call itself and not after its first wait.
    EXPECT_EQ(service->CurrentSession(), session);
    EXPECT_TRUE(service->IsSpectator());
    ASSERT_TRUE(driver.StepUntil([&] { return room.IsConnecting(); }, 100));
    EXPECT_EQ(ContentScene(), kSession);
    EXPECT_TRUE(transition->IsTransitioning()) << "the fade stays closed while connecting";
    EXPECT_EQ(journal, (Journal{"room.Connect"})) << "the conference waits for the room";

    room.connect.Release(true);
    Finish(task);
    EXPECT_EQ(journal, (Journal{"room.Connect", "conference.Connect"}));
    EXPECT_FALSE(transition->IsTransitioning());
    // Comparing the whole list checks two things at once: the volume ended at 1.0 and it was set
    // exactly once during the enter.
    EXPECT_EQ(volume.sets, (std::vector<float>{1.0f}));
    EXPECT_EQ(SceneSkybox::Current(), service->DefaultLobbySkyboxMaterial()) << "no custom skybox";
    EXPECT_TRUE(watchdog->WasConnectedInitially());
    EXPECT_EQ(Engine::SceneManager::GetActiveScene()->buildIndex(), kSession);
}

TEST_F(SessionServiceTest, ASessionWithoutAnIdIsRefusedAndNothingChanges) {
    auto first = MakeSession();
    // The first session is entered as a spectator and the refused ones as a non-spectator, so a
    // refusal that still wrote the flag would show.
    Enter(first, true);
    journal.clear();
    // Gives a session that is valid in everything but its id, so the id alone can be the cause of
    // the refusal. The candidates are a null session and ids that are missing, empty or only
    // whitespace.
    auto blank = [](std::optional<std::string> id) {
        auto session = MakeSession();
        session->Id = std::move(id);
        return session;
    };
    for (auto candidate :
         {std::shared_ptr<CorvaneSession>(), blank(std::nullopt), blank(""), blank(" \t ")}) {
        logs.Clear();
        auto task = service->EnterSessionAsync(candidate, false);
        // A refused enter returns a task that is already complete. The frames stepped below then
        // show that no scene load or fade was started behind it.
        EXPECT_TRUE(task.IsCompleted());
        EXPECT_EQ(logs.Lines(LogLevel::Error),
                  (std::vector<std::string>{"Cannot enter CorvaneSession. Invalid session provided."}));
        EXPECT_EQ(service->CurrentSession(), first);
        EXPECT_TRUE(service->IsSpectator());
        driver.Step(3);
        EXPECT_EQ(ContentScene(), kSession);
        EXPECT_FALSE(transition->IsTransitioning());
    }
    EXPECT_TRUE(journal.empty()) << "nothing was connected";
}

TEST_F(SessionServiceTest, AFailedOrThrownConnectOpensTheFadeAndLeavesWithConnectionLost) {
    struct Case {
        const char* name;
        Outcome roomConnect, conferenceConnect;
        Journal connects;
        // A connect that reports failure is an expected outcome and logs no exception, whereas one
        // that throws logs exactly one. Both must end in the same place.
        bool logsException;
    } cases[] = {
        {"room fails", Outcome::Fail, Outcome::Succeed, {"room.Connect"}, false},
        {"conference fails", Outcome::Succeed, Outcome::Fail, {"room.Connect", "conference.Connect"}, false},
        {"room throws", Outcome::Throw, Outcome::Succeed, {"room.Connect"}, true},
        {"conference throws", Outcome::Succeed, Outcome::Throw, {"room.Connect", "conference.Connect"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        volume.sets.clear();
        logs.Clear();
        // The rounds share one service and one set of fakes, so flags, journal, volume list and
        // log are reset to keep an earlier round's result out of this one.
        room.connected = conference.connected = false;
        room.connect.outcome = c.roomConnect;
        conference.connect.outcome = c.conferenceConnect;
        auto session = MakeSession();
        Enter(session);
        Journal expected = c.connects;
        // The room is disconnected even when its own connect failed. For "room fails" the full
        // journal is room.Connect, room.Disconnect, with no conference call between them.
        expected.push_back("room.Disconnect");
        EXPECT_EQ(journal, expected);
        EXPECT_EQ(ContentScene(), kPostSession) << "the connection-lost panel";
        EXPECT_FALSE(transition->IsTransitioning());
        EXPECT_EQ(service->DisconnectReason(), DisconnectReason::ConnectionLost);
        EXPECT_EQ(service->PreviousSession(), session);
        EXPECT_EQ(service->CurrentSession(), nullptr);
        EXPECT_FALSE(service->IsQuitting());
        EXPECT_EQ(volume.sets, (std::vector<float>{1.0f}));
        EXPECT_EQ(logs.Lines(LogLevel::Exception).size(), c.logsException ? 1u : 0u);
        EXPECT_TRUE(assets->skyboxRequests.empty()) << "no skybox without a connection";
    }
    // The log is cleared at the start of each round, so here it holds the last case, where the
    // conference throws.
    EXPECT_TRUE(logs.Has(LogLevel::Exception, "conference connect exploded"));
}

TEST_F(SessionServiceTest, QuitPicksTheNextSceneByReasonAndTheRoomsTourState) {
    // A user quit leads to the my-sessions scene when the room has no tour state or is gone, and
    // to the post-session scene otherwise. In the rows with another reason the tour state makes no
    // difference: they end in the post-session scene.
    struct Case {
        DisconnectReason reason;
        std::optional<SessionState> roomTourState; // none: the room client is gone
        int scene;
    } cases[] = {
        {DisconnectReason::User, SessionState::UNDEFINED, kMySessions},
        {DisconnectReason::User, SessionState::LOBBY, kPostSession},
        {DisconnectReason::User, SessionState::TOUR_STARTED, kPostSession},
        {DisconnectReason::User, SessionState::TOUR_ENDED, kPostSession},
        {DisconnectReason::User, std::nullopt, kMySessions},
        {DisconnectReason::FullSession, SessionState::UNDEFINED, kPostSession},
        {DisconnectReason::FullSession, std::nullopt, kPostSession},
        {DisconnectReason::ConnectionLost, SessionState::UNDEFINED, kPostSession},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "reason " << static_cast<int>(c.reason) << ", tour state "
                                          << (c.roomTourState ? static_cast<int>(*c.roomTourState) : -1));
        roomPresent = true;
        // Each round enters with no tour state, so the value set by the round before cannot leak
        // into this enter.
        room.properties.tourState = SessionState::UNDEFINED;
        auto session = MakeSession();
        Enter(session, true);
        ASSERT_EQ(ContentScene(), kSession);
        room.properties.tourState = c.roomTourState.value_or(SessionState::UNDEFINED);
        // One frame runs while the room is still present, so the service sees the new tour state
        // before the next line may take the room away.
        driver.Step();
        roomPresent = c.roomTourState.has_value();
        const int disconnectsBefore = room.disconnects;

        auto task = service->QuitSessionAsync(c.reason);
        // This block runs before any frame is stepped. The session is moved to PreviousSession and
        // the flags are reset within the call, so code running during the fade already sees the
        // session as left.
        EXPECT_TRUE(service->IsQuitting()) << "set before the first wait";
        EXPECT_EQ(service->CurrentSession(), nullptr);
        EXPECT_EQ(service->PreviousSession(), session);
        EXPECT_FALSE(service->IsSpectator());
        EXPECT_EQ(service->State(), SessionState::UNDEFINED);
        EXPECT_EQ(service->DisconnectReason(), c.reason);
        // The fake's counter runs on across rounds, so the check is on the difference: one more
        // disconnect with a room, none when the client is gone.
        EXPECT_EQ(room.disconnects, disconnectsBefore + (roomPresent ? 1 : 0));
        Finish(task);
        EXPECT_FALSE(service->IsQuitting());
        EXPECT_EQ(ContentScene(), c.scene);
        EXPECT_FALSE(transition->IsTransitioning());
        EXPECT_EQ(service->State(), SessionState::UNDEFINED);
    }
}

TEST_F(SessionServiceTest, QuitStopsTheGuestsOwnPresentationForEveryoneAndAnothersLocally) {
    struct Case {
        bool presenting, other;
        // The flag passed with each stop: false ends the guest's own presentation for everyone,
        // true closes someone else's on this device only. An empty list means that no stop was
        // asked for.
        std::vector<bool> stops;
    } cases[] = {
        {false, false, {}},
        {true, false, {false}},
        {true, true, {true}},
    };
    for (const auto& c : cases) {
        Enter(MakeSession());
        // Cleared after the enter, because the presenting flags of the previous round are still
        // set while it runs and only stops caused by the quit should count.
        presenting->stops.clear();
        presenting->presenting = c.presenting;
        presenting->otherPresenting = c.other;
        Quit(DisconnectReason::User);
        EXPECT_EQ(presenting->stops, c.stops) << "presenting " << c.presenting << ", other " << c.other;
    }
}

TEST_F(SessionServiceTest, TheTourStateFollowsTheRoomFrameByFrameAndTourEndedActsOnce) {
    // Set before the enter, so the tour has already ended in the first frame in which the service
    // looks at the room.
    room.properties.tourState = SessionState::TOUR_ENDED;
    Enter(MakeSession());
    // The first frame in a room that has ended the tour closes any presentation locally.
    EXPECT_EQ(service->State(), SessionState::TOUR_ENDED);
    EXPECT_EQ(presenting->stops, (std::vector<bool>{true}));

    // The rows build on each other: each starts from the state the one before left, and stops is a
    // running total. It rises from 1 to 2 only where the state comes back to TOUR_ENDED after
    // having been LOBBY and TOUR_STARTED. The row outside the room must be ignored, or that rise
    // would come one step early.
    struct Step {
        SessionState roomState;
        bool inRoom;
        SessionState expected;
        std::size_t stops;
    } steps[] = {
        {SessionState::TOUR_ENDED, true, SessionState::TOUR_ENDED, 1}, // once only
        {SessionState::LOBBY, true, SessionState::LOBBY, 1},
        {SessionState::UNDEFINED, true, SessionState::LOBBY, 1}, // a removed state changes nothing
        {SessionState::TOUR_STARTED, true, SessionState::TOUR_STARTED, 1},
        {SessionState::UNDEFINED, true, SessionState::TOUR_STARTED, 1},
        {SessionState::TOUR_ENDED, false, SessionState::TOUR_STARTED, 1}, // outside a room: no change
        {SessionState::TOUR_ENDED, true, SessionState::TOUR_ENDED, 2},
        {SessionState::TOUR_ENDED, true, SessionState::TOUR_ENDED, 2},
        {SessionState::LOBBY, true, SessionState::LOBBY, 2},
    };
    int index = 0;
    for (const auto& s : steps) {
        room.properties.tourState = s.roomState;
        room.inRoom = s.inRoom;
        driver.Step();
        EXPECT_EQ(service->State(), s.expected) << "step " << index;
        EXPECT_EQ(presenting->stops.size(), s.stops) << "step " << index;
        ++index;
    }

    // The last row left the service at LOBBY. The room now offers TOUR_STARTED with only the
    // server connection missing, so a change of state could only mean that this condition was not
    // checked.
    room.inRoom = true;
    room.connectedToServer = false;
    room.properties.tourState = SessionState::TOUR_STARTED;
    driver.Step();
    EXPECT_EQ(service->State(), SessionState::LOBBY) << "not connected to the server: no change";

    room.connectedToServer = true;
    Quit(DisconnectReason::User);
    driver.Step(3);
    EXPECT_EQ(service->State(), SessionState::UNDEFINED) << "no rule outside a session";
}

TEST_F(SessionServiceTest, TheSkyboxComesFromTheCacheADownloadOrTheLobby) {
    const Bytes picture = Jpeg(8, 4);
    // The PNG is 6x3 and the JPEG 8x4, so the size of the texture afterwards tells which picture
    // was decoded.
    Engine::Texture2D small(6, 3);
    const Bytes png = Engine::ImageConversion::EncodeToPNG(small);
    const Bytes half = HalfANoisyJpeg();
    enum Sky { Lobby, Custom };
    // The size defaults to that of the JPEG, so only the PNG row has to spell it out. The rows
    // that end with the lobby sky ignore it and expect the 1x1 placeholder.
    struct Case {
        const char* name;
        bool asset = true;
        std::string account = "account-7";
        std::optional<Bytes> cached;
        int status = 200;
        std::string body;
        Sky sky;
        std::size_t downloads;
        std::optional<Bytes> cachedAfter;
        int width = 8, height = 4;
    };
    // A cached file that does not decode is treated as missing. With the bytes of "bad" in the
    // cache, the service downloads once, shows the picture and replaces the cached bytes with it.
    // A download that does not decode is neither shown nor stored, and that includes a JPEG cut in
    // half, which a lenient decoder might accept in part.
    const std::vector<Case> cases = {
        {"no skybox asset", false, "account-7", std::nullopt, 200, Text(picture), Lobby, 0, std::nullopt},
        {"cached", true, "account-7", picture, 200, "not used", Custom, 0, picture},
        {"downloaded and cached", true, "account-7", std::nullopt, 200, Text(picture), Custom, 1, picture},
        {"download fails", true, "account-7", std::nullopt, 404, "gone", Lobby, 1, std::nullopt},
        {"download is empty", true, "account-7", std::nullopt, 200, "", Lobby, 1, std::nullopt},
        {"download does not decode", true, "account-7", std::nullopt, 200, "not a picture", Lobby, 1,
         std::nullopt},
        {"cached file does not decode", true, "account-7", Bytes{'b', 'a', 'd'}, 200, Text(picture), Custom,
         1, picture},
        {"cached PNG", true, "account-7", png, 200, "not used", Custom, 0, png, 6, 3},
        {"download is a JPEG cut in half", true, "account-7", std::nullopt, 200, Text(half), Lobby, 1,
         std::nullopt},
        {"cached JPEG cut in half", true, "account-7", half, 200, Text(picture), Custom, 1, picture},
        {"unsafe folder is not cached", true, "../outside", std::nullopt, 200, Text(picture), Custom, 1,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files->files.clear();
        server.ClearScripts();
        // Downloads() counts what the server has recorded, so without this a request from an
        // earlier round would be added to this one.
        server.ClearRequests();
        SceneSkybox::ResetForTests();
        // The service and its texture live through all the rounds. Without going back to 1x1, a
        // round that should fall back to the lobby sky would still show the size of an earlier
        // picture.
        service->CustomSkyboxTexture()->Reinitialize(1, 1);
        if (c.cached)
            files->files[{c.account, "pano.jpg"}] = *c.cached;
        Testing::ScriptedResponse response;
        response.status = c.status;
        response.body = c.body;
        response.contentType = "image/jpeg";
        server.Script("GET", kSkyboxPath, response);
        assets->skybox = c.asset ? SkyboxAsset() : nullptr;

        auto session = MakeSession("session-1", c.account);
        Enter(session);
        ASSERT_EQ(assets->skyboxRequests.back(), session);
        EXPECT_FALSE(transition->IsTransitioning());
        const bool custom = c.sky == Custom;
        EXPECT_EQ(SceneSkybox::Current(),
                  custom ? service->CustomSkyboxMaterial() : service->DefaultLobbySkyboxMaterial());
        // The count was reset at the start of the round, so 1 means that the sky was applied once
        // and not first as the lobby sky and then again as the custom one.
        EXPECT_EQ(SceneSkybox::EnvironmentUpdates(), 1);
        EXPECT_EQ(service->CustomSkyboxTexture()->width(), custom ? c.width : 1);
        EXPECT_EQ(service->CustomSkyboxTexture()->height(), custom ? c.height : 1);
        EXPECT_EQ(Downloads(), c.downloads);
        auto stored = files->files.find({c.account, "pano.jpg"});
        if (c.cachedAfter) {
            ASSERT_NE(stored, files->files.end());
            EXPECT_EQ(stored->second, *c.cachedAfter);
        } else {
            EXPECT_EQ(stored, files->files.end()) << "nothing kept in the cache";
        }
        EXPECT_EQ(volume.sets.back(), 1.0f);
        // Leaves the session, so that the next round enters from outside one.
        Quit(DisconnectReason::User);
    }
    // The log is not cleared between the rounds, so this message may come from any of them.
    EXPECT_TRUE(logs.Contains("The skybox pano.jpg is not cached"));
}

TEST_F(SessionServiceTest, SkyboxNamesNoFileSystemShouldHoldAreNotCachedAndLoggedEscaped) {
    const Bytes picture = Jpeg(8, 4);
    // Each row varies the folder or the name only. The length rows sit on both sides of the limit:
    // 251 + 4 = 255 characters are stored, 252 + 5 = 257 are refused.
    struct Case {
        const char* what;
        std::string account;
        std::string name;
        bool cached;
        std::string logged; // the name as the warning shows it
    };
    // The hex escape ends at the bracket, which is not a hex digit, so the name holds one escape
    // character followed by "[2J". For the folder with a tab the warning still shows the file
    // name, which is harmless in itself.
    const std::vector<Case> cases = {
        {"a line break", "account-7", "pano\n[error] forged.jpg", false, "pano\\n[error] forged.jpg"},
        {"a control character", "account-7", "pano\x1b[2J.jpg", false, "pano\\x1b[2J.jpg"},
        {"longer than a file name may be", "account-7", std::string(252, 'p') + ".jpgx", false,
         std::string(252, 'p') + ".jpgx"},
        {"a folder holding a tab", "account\t7", "pano.jpg", false, "pano.jpg"},
        {"the longest file name", "account-7", std::string(251, 'p') + ".jpg", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files->files.clear();
        server.ClearScripts();
        logs.Clear();
        Testing::ScriptedResponse response;
        response.body = Text(picture);
        response.contentType = "image/jpeg";
        server.Script("GET", kSkyboxPath, response);
        assets->skybox = SkyboxAsset();
        // The key follows the row's folder and name while Url stays the same, so the one scripted
        // response serves every row whatever the file is called.
        assets->skybox->S3Key = "public/" + c.account + "/" + c.name;

        Enter(MakeSession("session-1", c.account));
        EXPECT_EQ(SceneSkybox::Current(), service->CustomSkyboxMaterial())
            << "the picture is shown all the same";
        EXPECT_EQ(files->files.size(), c.cached ? 1u : 0u);
        if (!c.cached) {
            EXPECT_TRUE(logs.Has(LogLevel::Warning,
                                 "The skybox " + c.logged +
                                     " is not cached: its folder or name is not a plain file name."))
                << logs.Joined();
        }
        // Goes through the lines of all levels and not just the warning. A raw line break in a
        // name would let part of it pass for a log line of its own.
        for (const auto& line : logs.Lines()) {
            EXPECT_EQ(line.find_first_of("\n\x1b"), std::string::npos)
                << "a raw control character in: " << line;
        }
        Quit(DisconnectReason::User);
    }
}

TEST_F(SessionServiceTest, AThrownSkyboxLookupShowsTheLobbySkyAndOpensTheFade) {
    // A failure in the skybox lookup costs only the custom sky. The exception is logged and the
    // enter goes on to set the volume and open the fade.
    assets->throwSkybox = true;
    Enter(MakeSession());
    EXPECT_TRUE(logs.Has(LogLevel::Exception, "skybox lookup exploded"));
    EXPECT_EQ(SceneSkybox::Current(), service->DefaultLobbySkyboxMaterial());
    EXPECT_FALSE(transition->IsTransitioning());
    EXPECT_EQ(volume.sets, (std::vector<float>{1.0f}));
    EXPECT_NE(service->CurrentSession(), nullptr) << "the session goes on";
}

TEST_F(SessionServiceTest, AQuitWhileAnotherQuitRunsIsIgnored) {
    auto session = MakeSession();
    Enter(session);
    // No frame is stepped between this line and the quit, yet the post-session scene is expected,
    // so the choice cannot rest on a tour state copied in an earlier frame.
    room.properties.tourState = SessionState::LOBBY;
    auto first = service->QuitSessionAsync(DisconnectReason::User);
    // Called while the first quit is still waiting. Were it let through, it would replace the
    // reason and could overwrite PreviousSession with the current session, which is already null,
    // leaving nothing to rate.
    auto second = service->QuitSessionAsync(DisconnectReason::ConnectionLost);
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_TRUE(
        logs.Has(LogLevel::Warning,
                 "SessionService ignored a quit with reason ConnectionLost while another quit runs."));
    Finish(first);
    EXPECT_EQ(service->DisconnectReason(), DisconnectReason::User);
    EXPECT_EQ(service->PreviousSession(), session) << "the session to rate is kept";
    EXPECT_EQ(room.disconnects, 1);
    EXPECT_EQ(ContentScene(), kPostSession);
}

TEST_F(SessionServiceTest, AQuitDuringTheEnterTransitionWaitsForTheFadeAndLoadsItsScene) {
    room.connect.outcome = Outcome::Hold;
    auto session = MakeSession();
    auto enter = service->EnterSessionAsync(session, false);
    ASSERT_TRUE(driver.StepUntil([&] { return room.IsConnecting(); }, 100));
    ASSERT_TRUE(transition->IsTransitioning());

    // The fade belongs to the enter, which is still waiting for the room. The quit has to wait for
    // it to end before loading its own scene, so five frames later the session scene is still
    // there.
    auto quit = service->QuitSessionAsync(DisconnectReason::User);
    driver.Step(5);
    EXPECT_FALSE(quit.IsCompleted()) << "waits for the fade of the enter";
    EXPECT_EQ(ContentScene(), kSession);

    // The failed connect makes the enter ask for a quit of its own with ConnectionLost. The user's
    // quit is still running, so that request is ignored with the warning checked below, and the
    // reason stays User.
    room.connect.Release(false); // the disconnected room's connect ends
    Finish(enter);
    Finish(quit);
    EXPECT_EQ(ContentScene(), kMySessions) << "not left in the session scene";
    EXPECT_FALSE(transition->IsTransitioning());
    EXPECT_EQ(service->DisconnectReason(), DisconnectReason::User);
    EXPECT_EQ(service->PreviousSession(), session);
    EXPECT_EQ(service->CurrentSession(), nullptr);
    EXPECT_FALSE(service->IsQuitting());
    EXPECT_TRUE(
        logs.Has(LogLevel::Warning,
                 "SessionService ignored a quit with reason ConnectionLost while another quit runs."));
}

TEST_F(SessionServiceTest, AnEnterDuringAnotherSceneTransitionLogsAndRecordsNothing) {
    auto* scenes = registry->TryGetService<Corvane::ISceneService>();
    auto load = scenes->LoadMySessionsAsync(true);
    ASSERT_TRUE(transition->IsTransitioning());
    auto session = MakeSession();

    // Asks for spectator mode so that the false flag below proves that nothing was recorded. The
    // refused call completes at once and is not queued for later: the guest has to enter again, as
    // the end of the test does with the same session.
    auto enter = service->EnterSessionAsync(session, true);
    EXPECT_TRUE(enter.IsCompleted());
    EXPECT_TRUE(logs.Has(
        LogLevel::Warning,
        fmt::format("SessionService ignored entering session {0} during a scene transition.", *session->Id)));
    EXPECT_EQ(service->CurrentSession(), nullptr);
    EXPECT_FALSE(service->IsSpectator());
    Finish(load);
    driver.Step(5);
    EXPECT_TRUE(journal.empty()) << "nothing was connected";
    EXPECT_EQ(ContentScene(), kMySessions) << "the guest stays on the screen the transition brought";
    EXPECT_FALSE(transition->IsTransitioning());

    Enter(session);
    EXPECT_EQ(service->CurrentSession(), session);
    EXPECT_EQ(ContentScene(), kSession);
}

TEST_F(SessionServiceTest, ARatingOfThePreviousSessionIsCompletedAndSent) {
    SessionRating rating;
    rating.DidLike = true;
    rating.HadPoorAudio = true;
    // A rating is tied to the session last left. Before any quit there is none, so the task
    // completes without a request to the server.
    Run(service->RateSessionAsync(rating));
    EXPECT_EQ(server.RequestCount(), 0u) << "no session was left yet";

    Enter(MakeSession());
    Quit(DisconnectReason::User);
    Run(service->RateSessionAsync(rating));
    // The rating sets just two flags. The service adds the ids from the session that was left:
    // account-7 from the tour's customer account, guide-4 from TourGuideId, session-1 from Id and
    // instance-9 from SessionInstanceId.
    auto records = server.Records("object_35");
    ASSERT_EQ(records.size(), 1u);
    const auto& r = records.front();
    EXPECT_EQ(r["field_354"], "device-42");
    EXPECT_EQ(r["field_304"], "Mariko");
    EXPECT_EQ(r["field_352"], "account-7");
    EXPECT_EQ(r["field_316"], "guide-4");
    EXPECT_EQ(r["field_315"], "session-1");
    EXPECT_EQ(r["field_353"], "instance-9");
    EXPECT_EQ(r["field_302"], true);
    EXPECT_EQ(r["field_308"], true);
    EXPECT_EQ(r["field_305"], false);
    EXPECT_TRUE(logs.Lines(LogLevel::Error).empty());
}

TEST_F(SessionServiceTest, ARatingThatFailsIsLoggedAndTheTaskCompletes) {
    Enter(MakeSession());
    Quit(DisconnectReason::User);
    server.Script("POST", "/v1/objects/object_35/records", 500, R"({"errors":[{"message":"down"}]})");
    auto task = service->RateSessionAsync(SessionRating{});
    Finish(task);
    // The failure is caught inside the service, so a caller that awaits the task gets no
    // exception. The log alone tells what happened: one error line and one exception.
    EXPECT_FALSE(task.IsFaulted());
    auto errors = logs.Lines(LogLevel::Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "Unexpected error sending session rating.");
    EXPECT_EQ(logs.Lines(LogLevel::Exception).size(), 1u);

    // A session without a tour gives no account id, which the database client refuses.
    logs.Clear();
    auto bare = MakeSession();
    // Entering and quitting must also cope with a session that has no tour. The exception text
    // checked below tells this refusal from the server error scripted above.
    bare->Tour = nullptr;
    Enter(bare);
    Quit(DisconnectReason::User);
    Run(service->RateSessionAsync(SessionRating{}));
    EXPECT_TRUE(logs.Has(LogLevel::Error, "Unexpected error sending session rating."));
    EXPECT_TRUE(logs.Has(LogLevel::Exception, "Invalid rating argument."));
}

// Builds its own registry instead of using the fixture, which registers exactly one provider. With
// 0 providers the error is expected, with 2 the warning, and with 1 neither of them.
TEST(SessionServiceSetup, InitializeWantsExactlyOneConnectivityProvider) {
    Testing::FrameDriver driver;
    for (int providers : {0, 1, 2}) {
        // A new capture for each round, so a message from the round before cannot satisfy or break
        // the checks.
        Testing::LogCapture logs;
        Engine::Debug::SetDefaultSinkEnabled(false);
        Journal journal;
        Framework::ServiceRegistry registry;
        registry.RegisterService<FakePresentingService>();
        registry.RegisterService<FakeAssetLibrary>();
        registry.RegisterService<FakeFileService>(journal);
        registry.RegisterService<Corvane::SceneService>();
        auto* service = registry.RegisterService<SessionService>();
        for (int i = 0; i < providers; ++i)
            registry.RegisterDataProvider<SessionConnectivityProvider>(service);
        registry.Start();
        EXPECT_EQ(
            logs.Has(LogLevel::Error, "SessionService requires an active ISessionConnectivityProvider."),
            providers == 0);
        EXPECT_EQ(logs.Has(LogLevel::Warning, "SessionService found multiple active "
                                              "ISessionConnectivityProviders. The first found instance will "
                                              "be used."),
                  providers == 2);
        // Torn down explicitly while the journal and the log capture of this round are still
        // alive, and before the default log sink is turned on again.
        registry.Teardown();
        Engine::Debug::SetDefaultSinkEnabled(true);
    }
}

TEST(SessionStateText, TheRoomsTourStateParsesByExactNameOrNumber) {
    using Corvane::Sessions::TryParseSessionState;
    // A number must take up the whole text apart from surrounding spaces and must belong to a
    // state: " 1 " parses, "2x", "7" and "-1" do not. Failure gives no value instead of UNDEFINED,
    // so a caller can tell unreadable text from a state that was really sent.
    EXPECT_EQ(TryParseSessionState("LOBBY"), SessionState::LOBBY);
    EXPECT_EQ(TryParseSessionState("TOUR_ENDED"), SessionState::TOUR_ENDED);
    EXPECT_EQ(TryParseSessionState("2"), SessionState::TOUR_STARTED);
    EXPECT_EQ(TryParseSessionState(" 1 "), SessionState::LOBBY);
    EXPECT_EQ(TryParseSessionState("lobby"), std::nullopt) << "names are case-sensitive";
    EXPECT_EQ(TryParseSessionState("7"), std::nullopt);
    EXPECT_EQ(TryParseSessionState("-1"), std::nullopt);
    EXPECT_EQ(TryParseSessionState("2x"), std::nullopt);
    EXPECT_EQ(TryParseSessionState(""), std::nullopt);
}
