/*
 * Follows avatar records from the room's announcements to a rig in the scene and back. Most tests
 * make a record, usually with Seated, call Spawn, and look at the driver, name tag, model or pool
 * that results. Work that belongs to a component's start or to the end of a frame shows after
 * driver.Step, so the place of each Step among the checks is part of what is tested. Records are
 * held statically by NuvokAvatarLocator and keyed by actor number; the fixture clears them after
 * each test.
 */
#include <cmath>
#include <limits>

#include "live/avatars/AvatarDriver.h"
#include "live/avatars/AvatarLOD.h"
#include "live/avatars/NuvokAvatar.h"
#include "live/avatars/ReadyPlayerLoader.h"
#include "live/avatars/ReadyPlayerMeAvatar.h"
#include "live/avatars/UIAvatar.h"
#include "live/interfaces/WebRTCClient.h"
#include "live/photon/INuvokAvatarLocator.h"
#include "live/stream/WebRTCClientView.h"
#include "live/tests/AvatarFixture.h"
#include "live/voice/MuteIcon.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/scene/World.h"
#include "platform/room/Player.h"

using namespace Corvane::Avatars;
using Corvane::Core::Guests::GuestType;
using Engine::GameObject;

namespace {

// Adds short ways to make a room player and a participant that is ready to spawn.
class AvatarLocatorTest : public AvatarTesting::AvatarFixture {
protected:
    static std::shared_ptr<Room::Player> Member(std::int32_t actor, bool local = false) {
        return std::make_shared<Room::Player>(actor, std::nullopt, local, false, Room::RoomValueMap{});
    }

    // A participant described and seated as the room and the seats would.
    NuvokAvatar* Seated(std::int32_t actor, GuestType type, const std::string& name, const std::string& url,
                        Engine::Vector3 seat = {2, 0, 3}) {
        // Fills in what CanSpawn looks at but leaves the call to Spawn to the test, which can
        // still change the record first.
        auto* avatar = NuvokAvatarLocator::GetOrCreate(Member(actor));
        avatar->SetType(type);
        avatar->SetUsername(name);
        avatar->SetAvatarUrl(url);
        avatar->SetPose({seat, Engine::Quaternion::identity});
        // Setting the pose is not relied on to mark the participant as seated; CanSpawn depends on
        // this flag, as the "not seated" case shows.
        avatar->SetHasPositionBeenSet(true);
        return avatar;
    }
};

TEST_F(AvatarLocatorTest, CanSpawnChecksItsConditionsInOrder) {
    Start();
    struct Case {
        const char* name;
        GuestType type;
        std::string username;
        std::string peerName;
        std::string url;
        bool seated;
        bool rigFirst;
        bool expected;
    };
    // Each refused row spoils one condition and leaves the others good, so a failure points at its
    // cause. Blanks count as empty: "  " is no name and " " is no address. The address matters for
    // a headset but not for a web participant.
    const Case cases[] = {
        {"unknown kind", GuestType::Unknown, "Ben", "", "a.glb", true, false, false},
        {"not seated", GuestType::Web, "Ben", "", "", false, false, false},
        {"blank name", GuestType::Web, "  ", "", "", true, false, false},
        {"name from the peer", GuestType::Web, "", "Cleo", "", true, false, true},
        {"headset without address", GuestType::VR, "Ben", "", " ", true, false, false},
        {"headset with address", GuestType::VR, "Ben", "", "a.glb", true, false, true},
        {"web without address", GuestType::Web, "Ben", "", "", true, false, true},
        {"already has a rig", GuestType::Web, "Ben", "", "", true, true, false},
    };
    std::int32_t actor = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new actor number, from 11 up, gives every case its own record, so no rig or name
        // carries over from the row before.
        auto* avatar = NuvokAvatarLocator::GetOrCreate(Member(++actor));
        avatar->SetType(c.type);
        avatar->SetUsername(c.username);
        avatar->SetAvatarUrl(c.url);
        avatar->SetHasPositionBeenSet(c.seated);
        // The username is empty in this row, so the name that lets the avatar spawn can come only
        // from the peer.
        if (!c.peerName.empty()) {
            auto peer = std::make_shared<Corvane::WebRTC::WebRTCClient>(Call::ConnectionId(3));
            peer->Username = c.peerName;
            avatar->SetWebRTC_Client(peer);
            EXPECT_TRUE(avatar->HasWebRTCBeenConnected());
        }
        // A participant that could spawn a moment ago is refused once it has a rig, which prevents
        // a second one.
        if (c.rigFirst)
            avatar->Spawn();
        EXPECT_EQ(avatar->CanSpawn(), c.expected);
    }
}

TEST_F(AvatarLocatorTest, AWebParticipantSpawnsOnItsSeatWithItsNameTagAndCamera) {
    Start();
    std::vector<AvatarDriver*> spawned;
    auto subscription =
        NuvokAvatarLocator::AvatarSpawned().Subscribe([&](AvatarDriver* d) { spawned.push_back(d); });
    // The name is left empty on purpose: the tag and the log line below must take "Ben" from the
    // peer.
    auto* avatar = Seated(7, GuestType::Web, "", "");
    auto peer = std::make_shared<Corvane::WebRTC::WebRTCClient>(Call::ConnectionId(12));
    peer->Username = "Ben";
    avatar->SetWebRTC_Client(peer);
    avatar->Spawn();

    auto* driver = avatar->Driver();
    ASSERT_TRUE(driver);
    EXPECT_EQ(spawned, std::vector<AvatarDriver*>{driver});
    // The rig's user id is the actor number written as text, not an account id.
    EXPECT_EQ(driver->UserId(), "7");
    EXPECT_EQ(driver->transform()->position(), Engine::Vector3(2, 0, 3));
    EXPECT_TRUE(driver->gameObject()->activeSelf());
    EXPECT_EQ(avatar->NameTagText(), "Ben");
    auto* mute = driver->UI()->Mute();
    ASSERT_TRUE(mute);
    EXPECT_EQ(mute->actorNumber, 7);
    EXPECT_EQ(avatar->MuteIcon(), mute);
    auto* view = driver->gameObject()->GetComponentInChildren<Corvane::WebRTC::WebRTCClientView>(true);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->webClient, peer);
    EXPECT_EQ(avatar->WebRTCClientView(), view);
    EXPECT_TRUE(
        logs.Has(Engine::LogLevel::Info, "NuvokAvatarLocator | The avatar of actor 7 (Ben, web) appeared."));

    // The same record is found by its rig and by its peer's connection. An invalid connection and
    // null pointers give false; the casts choose the overload, since a bare nullptr would fit more
    // than one.
    NuvokAvatar* found = nullptr;
    EXPECT_TRUE(NuvokAvatarLocator::TryGet(driver, found));
    EXPECT_EQ(found, avatar);
    EXPECT_TRUE(NuvokAvatarLocator::TryGet(Call::ConnectionId(12), found));
    EXPECT_EQ(found, avatar);
    EXPECT_FALSE(NuvokAvatarLocator::TryGet(Call::ConnectionId::Invalid(), found));
    EXPECT_FALSE(NuvokAvatarLocator::TryGet(static_cast<const AvatarDriver*>(nullptr), found));
    EXPECT_FALSE(NuvokAvatarLocator::TryGet(static_cast<const Room::Player*>(nullptr), found));

    // A new name reaches the tag at once; the seat moves the rig, not its turn.
    avatar->SetUsername("Benedikt");
    EXPECT_EQ(avatar->NameTagText(), "Benedikt");
    // The rig is turned 90 degrees while the new pose carries the identity rotation. If the reload
    // copied the whole pose, the last check would find 0 degrees.
    driver->transform()->SetRotation(Engine::Quaternion::Euler(0, 90, 0));
    avatar->SetPose({{5, 0, 5}, Engine::Quaternion::identity});
    avatar->ReloadAvatarPose();
    EXPECT_EQ(driver->transform()->position(), Engine::Vector3(5, 0, 5));
    EXPECT_TRUE(Engine::Quaternion::Approximately(driver->transform()->rotation(),
                                                  Engine::Quaternion::Euler(0, 90, 0)));
}

TEST_F(AvatarLocatorTest, TheGuideAndTheLocalParticipantNeverSpawn) {
    Start();
    auto* guide = Seated(1, GuestType::Host, "Guide", "");
    // The local flag alone makes this record the local avatar and gives it the headset type; no
    // SetType call is needed.
    auto* local = NuvokAvatarLocator::GetOrCreate(Member(2, true));
    EXPECT_EQ(NuvokAvatarLocator::LocalAvatar(), local);
    EXPECT_EQ(local->Type(), GuestType::VR);
    local->SetUsername("Ada");
    local->SetAvatarUrl(Url("harbour"));
    local->SetHasPositionBeenSet(true);
    // Both meet every condition of CanSpawn, so the refusal comes from Spawn itself. Code that
    // reads CanSpawn as "a rig will appear" would be wrong for these two.
    EXPECT_TRUE(guide->CanSpawn());
    EXPECT_TRUE(local->CanSpawn());
    guide->Spawn();
    local->Spawn();
    EXPECT_FALSE(guide->Driver());
    EXPECT_FALSE(local->Driver());
}

TEST_F(AvatarLocatorTest, AHeadsetRigTakesItsPooledModelWhenItStartsAndGivesItBack) {
    Avatars({"harbour"});
    Start();
    Fill();
    auto* avatar = Seated(5, GuestType::VR, "Cleo", Url("harbour"));
    avatar->Spawn();
    // This local hides the fixture's frame driver of the same name, hence this->driver for the
    // steps below.
    auto* driver = avatar->Driver();
    ASSERT_TRUE(driver);
    EXPECT_FALSE(driver->AvatarObject()) << "the loader runs when the rig starts";
    this->driver.Step();
    auto* model = dynamic_cast<ReadyPlayerMeAvatar*>(driver->AvatarObject());
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->gameObject()->activeInHierarchy());
    EXPECT_EQ(model->gameObject()->parent(), driver->AvatarVisualsRoot());
    EXPECT_EQ(model->transform()->localPosition(), Engine::Vector3::zero);
    // The first step attaches the model; the loader's removal is checked after one more.
    this->driver.Step();
    EXPECT_FALSE(driver->GetComponent<ReadyPlayerLoader>()) << "the loader removes itself";
    // The size counts models in use as well as free ones: one of the five is on the rig, and the
    // pool still reports 5.
    EXPECT_EQ(provider->PoolSize(Url("harbour")), 5u) << "no copy made: five were ready";

    // Checked without a step: the model must already be back under the pool's root and inactive,
    // so that it does not go with the rig. That also keeps the model pointer valid here.
    NuvokAvatarLocator::DestroyAvatarIfExists(avatar->Player().get());
    EXPECT_EQ(model->gameObject()->parent(), provider->PoolRoot());
    EXPECT_FALSE(model->gameObject()->activeSelf());
    EXPECT_TRUE(NuvokAvatarLocator::Avatars().empty());
    EXPECT_TRUE(
        logs.Has(Engine::LogLevel::Info, "NuvokAvatarLocator | The avatar of actor 5 (Cleo, headset) went."));
}

TEST_F(AvatarLocatorTest, AHeadsetRigWhoseAddressHasNoPoolStaysWithoutModelAndDoesNotRetry) {
    Avatars({"harbour"});
    Start();
    Fill();
    // The address is well formed but was not given to Avatars, so no pool exists for it.
    auto* avatar = Seated(5, GuestType::VR, "Cleo", Url("nobody"));
    avatar->Spawn();
    // Three frames leave room for a second attempt. After this failure the loader stays on the
    // rig, disabled, whereas after a success it removes itself.
    driver.Step(3);
    auto* rig = avatar->Driver();
    ASSERT_TRUE(rig);
    EXPECT_FALSE(rig->AvatarObject());
    auto* loader = rig->GetComponent<ReadyPlayerLoader>();
    ASSERT_TRUE(loader);
    EXPECT_FALSE(loader->enabled());
}

TEST_F(AvatarLocatorTest, AnXRImpostorGetsARandomModelOnlyInADevelopmentBuild) {
    Avatars({"harbour", "meadow"});
    Start();
    struct Case {
        const char* name;
        bool development;
        std::string username;
        bool impostor;
    };
    // The name is compared without regard to case or surrounding blanks, but as a whole: "XR
    // Impostors" with its extra letter does not count.
    const Case cases[] = {
        {"development, exact", true, "XR Impostor", true},
        {"development, other case and blanks", true, "  xr IMPOSTOR ", true},
        {"development, another name", true, "XR Impostors", false},
        {"release", false, "XR Impostor", false},
    };
    std::int32_t actor = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Application::SetDevelopmentBuild(c.development);
        auto* avatar = Seated(++actor, GuestType::Web, c.username, "");
        // The check looks at the name alone, so it is true in the release row too. The build type
        // decides later, in Spawn, whether a loader and an address are added.
        EXPECT_EQ(avatar->CheckIsXRImpostor(), c.username.find("Impostors") == std::string::npos);
        avatar->Spawn();
        ASSERT_TRUE(avatar->Driver());
        EXPECT_EQ(avatar->Driver()->GetComponent<ReadyPlayerLoader>() != nullptr, c.impostor);
        EXPECT_EQ(avatar->AvatarUrl(), c.impostor ? Url("harbour") : "");
    }
}

TEST_F(AvatarLocatorTest, TheRoomClientsAnnouncementsSetTheGuideAndReloadOnlyForANewModel) {
    Avatars({"harbour", "meadow"});
    Start();
    Fill();
    auto& room = NuvokAvatarLocator::RoomLocator();
    // An announcement creates the record if there is none, and the host type makes it the guide's.
    room.OnAvatarUpdated(1, static_cast<int>(GuestType::Host), "", "Guide");
    ASSERT_TRUE(NuvokAvatarLocator::HostAvatar());
    EXPECT_EQ(NuvokAvatarLocator::HostAvatar()->ActorNumber(), 1);
    // Nothing has announced actor 2 yet; asking for the local avatar under that number is what
    // creates the record.
    ASSERT_TRUE(room.LocalAvatar(2));
    EXPECT_EQ(room.LocalAvatar(2)->type, GuestType::VR);
    ASSERT_TRUE(NuvokAvatarLocator::LocalAvatar());

    room.OnAvatarUpdated(3, static_cast<int>(GuestType::VR), Url("harbour"), "Ben");
    NuvokAvatar* ben = nullptr;
    ASSERT_TRUE(NuvokAvatarLocator::TryGet(3, ben));
    ben->SetHasPositionBeenSet(true);
    ben->Spawn();
    // Kept to tell the first rig from a later one.
    auto* firstRig = ben->Driver();
    ASSERT_TRUE(firstRig);
    struct Case {
        const char* name;
        std::string url;
        bool reload;
    };
    // The rows act on one participant in turn, so the order counts: the new model destroys the rig
    // and has to come last. An address that is not a model's leaves the rig alone.
    const Case cases[] = {
        {"the same address", Url("harbour"), false},
        {"no model address", "https://example.invalid/profile", false},
        {"a new model", Url("meadow"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        room.OnAvatarUpdated(3, static_cast<int>(GuestType::VR), c.url, std::string("Ben ") + c.name);
        // The name changes in every row, with or without a reload, so the two are handled apart.
        EXPECT_EQ(ben->NameTagText(), std::string("Ben ") + c.name);
        // Reading the old rig is still possible here because no frame has ended since it was
        // destroyed; a step inside the loop would break this.
        EXPECT_EQ(firstRig->gameObject()->IsDestroyed(), c.reload);
    }
    EXPECT_EQ(ben->AvatarUrl(), Url("meadow"));
    driver.Step();
    EXPECT_FALSE(ben->Driver()) << "the old rig went at the end of the frame";
    // The reload removes the old rig but does not bring a new one; a further Spawn does, and its
    // loader then takes the model of the new address.
    ben->Spawn();
    ASSERT_TRUE(ben->Driver());
    driver.Step();
    auto* model = dynamic_cast<ReadyPlayerMeAvatar*>(ben->Driver()->AvatarObject());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->AvatarUrl, Url("meadow"));

    // Removing the guide and the local participant clears their places.
    room.DestroyAvatarIfExists(1);
    EXPECT_FALSE(NuvokAvatarLocator::HostAvatar());
    room.DestroyAvatarIfExists(2);
    EXPECT_FALSE(NuvokAvatarLocator::LocalAvatar());
    // The platform arrives as a plain number; 2 stands for Pico.
    room.SetClientPlatform(3, 2);
    EXPECT_EQ(ben->ClientPlatform(), Corvane::AppPlatform::Pico);
    room.SetClientPlatform(99, 1);
    EXPECT_FALSE(room.TryGet(99)) << "a platform for nobody makes no record";
}

TEST_F(AvatarLocatorTest, LevelOfDetailByDistanceHidesTheVisualsAndGivesTheModelBack) {
    Avatars({"harbour"});
    Start();
    Fill();
    auto* avatar = Seated(5, GuestType::VR, "Cleo", Url("harbour"), {0, 0, 0});
    avatar->Spawn();
    driver.Step();
    auto* rig = avatar->Driver();
    ASSERT_TRUE(rig && rig->AvatarObject());
    // Added after the model is on the rig, so that there is a model to give back when the level
    // drops.
    auto* lod = rig->gameObject()->AddComponent<AvatarLOD>();
    auto* head = registry->GetService<Framework::ICameraSystem>()->MainCameraRig()->HeadCamera();
    const auto at = rig->AvatarVisualsRoot()->transform()->position();
    struct Case {
        float distance;
        LevelOfDetail level;
    };
    // Both limits belong to the nearer level: 5.0 is still LOD0 and 5.01 is LOD1, 100.0 is still
    // LOD1 and 100.01 is LOD2. The last row comes back to 1.0 to show that the visuals appear
    // again.
    const Case cases[] = {{5.0f, LevelOfDetail::LOD0},
                          {5.01f, LevelOfDetail::LOD1},
                          {100.0f, LevelOfDetail::LOD1},
                          {100.01f, LevelOfDetail::LOD2},
                          {1.0f, LevelOfDetail::LOD0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        // Measured from the visuals' root, so the offset along z is exactly the distance under
        // test.
        head->SetPosition(at + Engine::Vector3(0, 0, c.distance));
        driver.Step();
        EXPECT_EQ(lod->CurrentLOD(), c.level);
        EXPECT_EQ(rig->AvatarVisualsRoot()->activeSelf(), c.level == LevelOfDetail::LOD0);
    }
    // NaN fails every ordered comparison, so an unusable distance must end at the farthest level
    // and not at full detail.
    EXPECT_EQ(lod->LevelAt(std::numeric_limits<float>::quiet_NaN()), LevelOfDetail::LOD2);
    EXPECT_FALSE(rig->AvatarObject()) << "the model went back at LOD1 and is not put back";
    GameObject* free = nullptr;
    ASSERT_TRUE(provider->TryGet(Url("harbour"), free));
}

TEST_F(AvatarLocatorTest, LevelOfDetailWithoutTheCameraSystemLogsAndRemovesItself) {
    Start();
    auto* rig = GameObject::Create("Rig");
    rig->AddComponent<AvatarDriver>();
    // The services go before the component is added, so it finds no camera system when it starts.
    // The fixture calls Teardown again afterwards, so a second call has to be harmless.
    registry->Teardown();
    auto* lod = rig->AddComponent<AvatarLOD>();
    (void)lod;
    // The component removes itself in this step, so the lod pointer is not used after it.
    driver.Step();
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error,
                         "AvatarLOD requires an active IMixedRealityCameraSystem in the scene."));
    EXPECT_FALSE(rig->GetComponent<AvatarLOD>());
}

TEST_F(AvatarLocatorTest, ASceneUnloadThenDestroyAllIsSafeAndThePoolRecovers) {
    Avatars({"harbour"});
    Start();
    Fill();
    auto& world = Engine::CurrentWorld();
    auto* previous = world.ActiveScene();
    auto& session = world.CreateScene("Session", 3);
    // New rigs go into the active scene, which ties both of them to the session that is destroyed
    // below.
    world.SetActiveScene(session);
    Seated(5, GuestType::VR, "Cleo", Url("harbour"))->Spawn();
    Seated(6, GuestType::Web, "Dan", "")->Spawn();
    driver.Step();
    EXPECT_EQ(provider->PoolSize(Url("harbour")), 5u);
    // The earlier scene becomes active again first, so the active scene is not the one being
    // destroyed.
    world.SetActiveScene(*previous);
    world.DestroyScene(session);
    // The records outlive the scene and must report no driver, not a pointer to a destroyed rig.
    for (const auto& avatar : NuvokAvatarLocator::Avatars())
        EXPECT_FALSE(avatar->Driver());
    // Has to cope with records whose rigs, and the model on one of them, are already gone.
    NuvokAvatarLocator::DestroyAll();
    EXPECT_TRUE(NuvokAvatarLocator::Avatars().empty());
    EXPECT_EQ(provider->PoolSize(Url("harbour")), 4u) << "the model in use went with its rig";
    // Filling again replaces just the missing model, from 4 back to 5.
    Fill();
    EXPECT_EQ(provider->PoolSize(Url("harbour")), 5u);
}

} // namespace

// The seats reach the records and new rigs through the room's locator: the seat map's
// header counts the records, and a rig that spawns while avatars are hidden is hidden.
TEST_F(AvatarLocatorTest, TheRoomsLocatorListsTheRecordsAndTellsEveryNewRig) {
    Start();
    auto& room = NuvokAvatarLocator::RoomLocator();
    std::vector<Engine::GameObject*> rigs;
    auto subscription = room.AvatarSpawned.Subscribe([&](Engine::GameObject* rig) { rigs.push_back(rig); });
    auto* avatar = Seated(7, GuestType::Web, "Ben", "");
    // Has no known type and no name, so it could not spawn, yet it counts as a record: two
    // records, one rig.
    Seated(8, GuestType::Unknown, "", "");
    EXPECT_EQ(room.AvatarRecords().size(), 2u);
    EXPECT_EQ(room.AvatarRecords().front(), avatar);
    avatar->Spawn();
    ASSERT_TRUE(avatar->Driver());
    // The room's event hands over the rig's object, where the locator's own event gives the
    // AvatarDriver. Comparing the whole list also shows that it fired exactly once.
    EXPECT_EQ(rigs, std::vector<Engine::GameObject*>{avatar->Driver()->gameObject()});
    EXPECT_EQ(avatar->RigObject(), avatar->Driver()->gameObject());
}
