// The seat controller applies the server's broadcasts to the scene's seats, with real room
// members (the guest's client and three others in the in-process room server), and the
// avatars follow their seats.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "LiveFixture.h"
#include "app/core/InstanceLocator.h"
#include "data/webrtc/SeatMap.h"
#include "live/photon/INuvokAvatarLocator.h"
#include "live/seats/AvatarPositionHandler.h"
#include "live/seats/DefaultPlayerPositionProvider.h"
#include "live/seats/PlayerPosition.h"
#include "live/seats/PlayerPositionController.h"
#include "live/seats/SeatScene.h"
#include "platform/engine/scene/Transform.h"
#include "platform/room/Room.h"

namespace {

using namespace LiveTesting;
using Corvane::Seats::AvatarPositionHandler;
using Corvane::Seats::DefaultPlayerPositionProvider;
using Corvane::Seats::PlayerPosition;
using Corvane::Seats::PlayerPositionController;
using Corvane::Seats::PlayerPositionMapData;

// A record that spawns a bare rig object once it may, as the avatars do.
class FakeAvatar final : public Corvane::Avatars::INuvokAvatar {
public:
    // The locator is kept by reference because Spawn raises its event, so a record must not
    // outlive the locator that made it.
    FakeAvatar(Corvane::Photon::INuvokAvatarLocator& owner, bool local) : owner(owner), local(local) {}
    Corvane::Core::Guests::GuestType Type() const override { return type; }
    void SetType(Corvane::Core::Guests::GuestType value) override { type = value; }
    std::shared_ptr<Corvane::WebRTC::WebRTCClient> WebRTC_Client() const override { return nullptr; }
    void SetWebRTC_Client(std::shared_ptr<Corvane::WebRTC::WebRTCClient>) override {}
    std::string AvatarUrl() const override { return {}; }
    void SetAvatarUrl(std::string) override {}
    void ReloadAvatar() override {}
    void UpdateAvatarUserName() override {}
    Corvane::WebRTC::IMuteIcon* MuteIcon() const override { return nullptr; }
    Corvane::WebRTC::IWebRTCClientView* WebRTCClientView() const override { return nullptr; }
    bool IsLocal() const override { return local; }
    bool HasPositionBeenSet() const override { return positionSet; }
    void SetHasPositionBeenSet(bool value) override { positionSet = value; }
    Engine::Pose Pose() const override { return pose; }
    void SetPose(const Engine::Pose& value) override { pose = value; }
    // A rig needs a known type, a position and everything ready covers, and is made once. The
    // local member never gets one, whatever else is known.
    bool CanSpawn() const override {
        return !rig && type != Corvane::Core::Guests::GuestType::Unknown && positionSet && ready && !local;
    }
    // The check makes repeated calls harmless, so callers may try again whenever something might
    // have changed.
    void Spawn() override {
        if (!CanSpawn())
            return;
        rig = Engine::GameObject::Create("rig");
        // The rig is placed before the event goes out, so a listener already finds it at its seat.
        ReloadAvatarPose();
        // This event is how the position handler learns of a new rig and can hide it while avatars
        // are switched off.
        owner.AvatarSpawned.Invoke(rig.Get());
    }
    // Moves the rig only; rotation is not applied. Without a rig nothing happens, and the stored
    // pose is used when Spawn makes one.
    void ReloadAvatarPose() override {
        if (auto* r = rig.Get())
            r->transform()->SetPosition(pose.position);
    }
    Engine::GameObject* RigObject() const override { return rig.Get(); }
    std::string NameTagText() const override { return rig ? name : std::string(); }

    Corvane::Photon::INuvokAvatarLocator& owner;
    bool local = false;
    Corvane::Core::Guests::GuestType type = Corvane::Core::Guests::GuestType::Unknown;
    // Set together with a seat change and kept apart from pose, since the identity pose alone
    // cannot tell whether a position was ever given.
    bool positionSet = false;
    // Everything else a spawn needs (a name, a model) is known.
    bool ready = true;
    std::string name;
    Engine::Pose pose = Engine::Pose::identity;
    Engine::Ref<Engine::GameObject> rig;
};

class FakeAvatarLocator final : public Corvane::Photon::INuvokAvatarLocator {
public:
    ~FakeAvatarLocator() override { DestroyAll(); }
    // The rigs are scene objects that the records merely refer to, so clearing the map alone would
    // leave them behind. A second call, as from the destructor after TearDown, finds no records
    // and does nothing.
    void DestroyAll() override {
        for (auto& [actor, avatar] : avatars)
            if (auto* rig = avatar->rig.Get())
                Engine::GameObject::DestroyImmediate(rig);
        avatars.clear();
    }
    // An existing record is kept. Whether a record is local is decided once, when it is made, so
    // localActor has to be right before the first call for that member.
    void GetOrCreate(std::int32_t actor) override {
        auto& avatar = avatars[actor];
        if (!avatar)
            avatar = std::make_unique<FakeAvatar>(*this, actor == localActor);
    }
    void DestroyAvatarIfExists(std::int32_t) override {}
    std::optional<Corvane::Photon::LocalAvatarInfo> LocalAvatar(std::int32_t actor) override {
        // Set before GetOrCreate, which compares against it to mark the new record as local.
        localActor = actor;
        GetOrCreate(actor);
        return Corvane::Photon::LocalAvatarInfo{Corvane::Core::Guests::GuestType::VR, {}};
    }
    // Records the type and name but does not spawn; a rig appears only when something calls Spawn
    // after the seat has set the position.
    void OnAvatarUpdated(std::int32_t actor, std::int32_t type, const std::string&,
                         const std::string& name) override {
        GetOrCreate(actor);
        avatars[actor]->type = static_cast<Corvane::Core::Guests::GuestType>(type);
        avatars[actor]->name = name;
    }
    void SetClientPlatform(std::int32_t, std::int32_t) override {}
    Corvane::Avatars::INuvokAvatar* TryGet(std::int32_t actor) override { return Find(actor); }
    std::vector<Corvane::Avatars::INuvokAvatar*> AvatarRecords() const override {
        std::vector<Corvane::Avatars::INuvokAvatar*> records;
        for (const auto& [actor, avatar] : avatars)
            records.push_back(avatar.get());
        return records;
    }
    FakeAvatar* Find(std::int32_t actor) {
        auto it = avatars.find(actor);
        return it == avatars.end() ? nullptr : it->second.get();
    }

    std::int32_t localActor = 0;
    std::map<std::int32_t, std::unique_ptr<FakeAvatar>> avatars;
};

// The guest, the guide and two more members (A and B) in the session's room; six seats in
// a row, seat i at (i, 0, 2).
class SeatTest : public LiveFixture {
protected:
    static constexpr int seatCount = 6;

    // The members must all be in the room before seats are built and broadcasts applied, because a
    // broadcast names them by actor number and unknown numbers are skipped.
    void SetUp() override {
        LiveFixture::SetUp();
        BuildScene();
        manager->avatarLocator = &locator;
        JoinWithGuide();
        for (const char* name : {"a", "b"}) {
            auto& peer = Guide(name);
            ASSERT_TRUE(peer.Join("session-42"));
            others.push_back(&peer);
        }
        // Waits until the guest's own client has seen all four members: the guest, the guide, a
        // and b. The peers having joined does not mean that client knows it yet.
        ASSERT_TRUE(PumpUntil([&] { return manager->Client().CurrentRoom()->PlayerCount() == 4; }));
        actors["L"] = manager->LocalActorNumber();
        actors["A"] = others[0]->ActorNumber();
        actors["B"] = others[1]->ActorNumber();
        locator.localActor = actors["L"];
        BuildSeats();
    }

    // The controller and handler go first, while the avatars they work with still exist. The
    // static state of both classes is reset last, so the next test starts without it.
    void TearDown() override {
        DestroySeats();
        locator.DestroyAll();
        LiveFixture::TearDown();
        PlayerPositionController::ResetForTests();
        AvatarPositionHandler::ResetForTests();
    }

    // Tests call this again after DestroySeats to get empty seats, or to have the controller start
    // with a changed session flag.
    void BuildSeats() {
        seatsObject = Engine::GameObject::Create("Seats");
        controller = seatsObject->AddComponent<PlayerPositionController>();
        auto* spectator = Engine::GameObject::Create("Spectator", seatsObject);
        spectator->transform()->SetPosition({0, 0, -7});
        controller->spectatorPosition = spectator->transform();
        provider = seatsObject->AddComponent<DefaultPlayerPositionProvider>();
        // The position in the list becomes the seat's number and also its x coordinate, so a pose
        // tells which seat it came from: (3, 0, 2) is seat 3.
        for (int i = 0; i < seatCount; ++i) {
            auto* seat = Engine::GameObject::Create(fmt::format("seat {0}", i), seatsObject);
            seat->transform()->SetPosition({static_cast<float>(i), 0, 2});
            provider->positions.push_back(seat->AddComponent<PlayerPosition>());
        }
        handler = seatsObject->AddComponent<AvatarPositionHandler>();
        handler->controller = controller;
        // Gives the new components their first frame. The subscriptions come after it, so nothing
        // raised while they start ends up in events.
        driver.Step();
        localChanges =
            controller->LocalPlayerPositionChanged.Subscribe([this] { events.push_back("local"); });
        // Records the member's letter, while the local event records "local". That keeps the two
        // signals apart even when both concern the guest.
        remoteChanges =
            controller->PlayerPositionChanged.Subscribe([this](const std::shared_ptr<Room::Player>& member) {
                events.push_back(Name(member->ActorNumber()));
            });
    }

    // The connections are cut before the objects go, so nothing raised during destruction is
    // recorded. Clearing seatsObject lets TearDown call this again after a test already has.
    void DestroySeats() {
        localChanges.Disconnect();
        remoteChanges.Disconnect();
        if (seatsObject)
            Engine::GameObject::DestroyImmediate(seatsObject);
        seatsObject = nullptr;
    }

    // Falls back to the number for a member without a letter, such as the guide, so an unexpected
    // one still shows in a failure.
    std::string Name(std::int32_t actor) const {
        for (const auto& [name, number] : actors)
            if (number == actor)
                return name;
        return std::to_string(actor);
    }

    // "L", "A", "B" name the members, "-" a free seat; any other text is sent as it stands.
    PlayerPositionMapData Broadcast(const std::vector<std::string>& seats) const {
        // The index of an entry is the seat it speaks of. If L is actor 1, {"-", "L"} becomes
        // {"-1", "1"}: seat 0 free, the guest on seat 1.
        PlayerPositionMapData data;
        data.Type = "SEAT_BROADCAST";
        for (const auto& s : seats) {
            auto it = actors.find(s);
            data.Data.push_back(it != actors.end() ? std::to_string(it->second) : s == "-" ? "-1" : s);
        }
        return data;
    }

    // Who sits where: "L - A - - -".
    std::string Seats() const {
        // Reading a seat can change it: Player() lets go of a sitter who has become inactive.
        // Calling this between two broadcasts can therefore alter which events the second one
        // raises.
        std::string shown;
        for (auto* seat : controller->Positions()) {
            auto member = seat->Player();
            shown += (shown.empty() ? "" : " ") + (member ? Name(member->ActorNumber()) : std::string("-"));
        }
        return shown;
    }

    FakeAvatarLocator locator;
    std::vector<Testing::RoomPeer*> others;
    std::map<std::string, std::int32_t> actors;
    Engine::GameObject* seatsObject = nullptr;
    PlayerPositionController* controller = nullptr;
    DefaultPlayerPositionProvider* provider = nullptr;
    AvatarPositionHandler* handler = nullptr;
    std::vector<std::string> events;
    Engine::Connection localChanges;
    Engine::Connection remoteChanges;
};

// Seat numbers come from the provider's list order, and the controller serves the same seats. With
// all of them free, the first free one is seat 0.
TEST_F(SeatTest, TheProviderNumbersItsSeatsAndServesTheController) {
    ASSERT_EQ(controller->ActivePlayerPositionProvider(), provider);
    ASSERT_EQ(controller->Positions().size(), std::size_t{seatCount});
    for (int i = 0; i < seatCount; ++i)
        EXPECT_EQ(controller->Positions()[i]->Id(), i);
    EXPECT_EQ(controller->LocalPlayerPosition(), Engine::Pose::identity) << "the zero pose until seated";
    PlayerPosition* free = nullptr;
    ASSERT_TRUE(provider->TryGetFreePosition(free));
    EXPECT_EQ(free->Id(), 0);
    using Locator = Corvane::Sessions::InstanceLocator<Corvane::Seats::IPlayerPositionService>;
    PlayerPositionController::Install();
    // The cast compares the controller as the interface the locator returns, since the address of
    // a base may differ from that of the whole object.
    EXPECT_EQ(Locator::Find(), static_cast<Corvane::Seats::IPlayerPositionService*>(controller));
    DestroySeats();
    EXPECT_EQ(Locator::Find(), nullptr) << "nothing once the scene's controller is gone";
    // Install changed state that outlives this test, so both locators are cleared before another
    // test can find this one's finders.
    Locator::Reset();
    Corvane::Sessions::InstanceLocator<Corvane::Seats::IPlayerPositionController>::Reset();
}

// Entries are applied in order, one seat at a time, so a broadcast's result depends on who still
// sits where when an entry is reached. Each row gives the seats before, the broadcast, and the
// expected seats, events and error lines.
TEST_F(SeatTest, BroadcastsAreAppliedOneSeatAtATime) {
    const std::string missing =
        "Cannot update position {0}. Position does not exist on local client. Version or "
        "seat layout mismatch?";
    // In the second row entry 1 names A while B still holds seat 1, so A ends without a seat,
    // though its event is raised. Entry 3 then moves B to seat 3, hence the events A, B.
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> broadcast;
        std::string seats;
        std::vector<std::string> events;
        std::vector<std::string> errors;
    } cases[] = {
        {"a member shown on seat 5 and listed on seat 2 moves",
         {"-", "-", "-", "-", "-", "A"},
         {"-", "-", "A"},
         "- - A - - -",
         {"A"},
         {}},
        {"B still on seat 1 keeps it against A, then moves to seat 3",
         {"-", "B"},
         {"-", "A", "-", "B"},
         "- - - B - -",
         {"A", "B"},
         {}},
        {"a broadcast longer than the seats: one error per missing seat",
         {},
         {"A", "-", "-", "-", "-", "-", "B", "L"},
         "A - - - - -",
         {"A"},
         {fmt::format(fmt::runtime(missing), 6), fmt::format(fmt::runtime(missing), 7)}},
        {"the local participant freed goes back to the zero pose",
         {"-", "-", "L"},
         {"-", "-", "-"},
         "- - - - - -",
         {"local"},
         {}},
        {"unreadable and unknown actor numbers are skipped, the rest applied",
         {},
         {"x", "", "9999", "B"},
         "- - - B - -",
         {"B"},
         {"Cannot update position 0. Invalid player actor number format detected.",
          "Cannot update position 1. Invalid player actor number format detected.",
          "Cannot update position for player 9999. Player does not exist on local client."}},
        {"the same seat broadcast again changes nothing for the local pose",
         {"L"},
         {"L"},
         "L - - - - -",
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New seats for each row, so the row's starting broadcast meets only free ones and the
        // previous row has no influence.
        DestroySeats();
        BuildSeats();
        controller->HandlePositionMapUpdate(Broadcast(c.before));
        // Events and logs from setting up the starting seats are dropped; what is compared below
        // comes from the second broadcast alone.
        events.clear();
        logs.Clear();
        controller->HandlePositionMapUpdate(Broadcast(c.broadcast));
        EXPECT_EQ(Seats(), c.seats);
        EXPECT_EQ(events, c.events);
        // Compares the whole list, so rows with an empty one also prove that no error was logged.
        EXPECT_EQ(logs.Lines(Engine::LogLevel::Error), c.errors);
    }
}

// Taking a seat moves the local pose to it, here seat 3 at (3, 0, 2), and losing it returns the
// pose to identity. Each change is logged.
TEST_F(SeatTest, TheLocalSeatMovesTheLocalPoseOnceAndSaysSo) {
    controller->HandlePositionMapUpdate(Broadcast({"-", "-", "-", "L"}));
    EXPECT_EQ(controller->LocalPlayerPosition().position, (Engine::Vector3{3, 0, 2}));
    // A single "local" and no "L": listeners for the other members are not told about the guest.
    EXPECT_EQ(events, (std::vector<std::string>{"local"})) << "PlayerPositionChanged is not raised for it";
    EXPECT_TRUE(
        logs.Has(Engine::LogLevel::Info, "[player_position] The local participant sits on seat 3 now."))
        << logs.Joined();
    controller->HandlePositionMapUpdate(Broadcast({"-", "-", "-", "-"}));
    EXPECT_EQ(controller->LocalPlayerPosition(), Engine::Pose::identity);
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "[player_position] The local participant has no seat now."));
}

TEST_F(SeatTest, ASpectatorStandsAtTheSpectatorPoseAndItsOwnEntryIsARemoteChange) {
    sessions->spectator = true;
    // The seats are rebuilt after the flag is set, so the controller starts as a spectator's and
    // takes the spectator pose from its first frame.
    DestroySeats();
    BuildSeats();
    EXPECT_EQ(controller->LocalPlayerPosition().position, (Engine::Vector3{0, 0, -7}));
    controller->HandlePositionMapUpdate(Broadcast({"-", "L"}));
    // "L" comes from PlayerPositionChanged. A spectator listed on a seat is treated like any other
    // member, and its own pose stays at (0, 0, -7) instead of moving to seat 1.
    EXPECT_EQ(events, (std::vector<std::string>{"L"}));
    EXPECT_EQ(controller->LocalPlayerPosition().position, (Engine::Vector3{0, 0, -7}));
    sessions->spectator = false;
}

TEST_F(SeatTest, AnInactiveSitterIsDroppedWhenItsSeatIsRead) {
    controller->HandlePositionMapUpdate(Broadcast({"A", "B"}));
    ASSERT_EQ(Seats(), "A B - - - -");
    // A's connection drops (a client that disconnects leaves): it may still
    // rejoin, so the room keeps it, inactive.
    ASSERT_TRUE(server->DropClient(others[0]->UserId()));
    // Accepts either outcome, the member gone from the room or kept as inactive, since both mean
    // it no longer counts as sitting.
    ASSERT_TRUE(PumpUntil([&] {
        auto member = manager->Client().CurrentRoom()->GetPlayer(actors["A"]);
        return !member || member->IsInactive();
    }));
    // This read is what frees A's seat; no broadcast has said so yet.
    EXPECT_EQ(Seats(), "- B - - - -");
    events.clear();
    controller->HandlePositionMapUpdate(Broadcast({"-", "B"}));
    // A would be listed as well if its seat were still taken when the broadcast frees it. B is
    // reported although it stays where it is, unlike the local member, whose repeated seat raises
    // nothing.
    EXPECT_TRUE(events == std::vector<std::string>{"B"}) << "a dropped sitter is not told it was freed";
}

TEST_F(SeatTest, TheErrorMessageIsLoggedWhole) {
    // The message is logged as received, not parsed, so even a malformed one would be readable in
    // the log.
    controller->HandlePositionMapError(R"({"type":"SEAT_ERROR","reason":"seat 2 is taken"})");
    EXPECT_TRUE(
        logs.Has(Engine::LogLevel::Error,
                 R"(Player positioning error received: {"type":"SEAT_ERROR","reason":"seat 2 is taken"})"));
}

TEST_F(SeatTest, AvatarsStandOnTheirSeatsAndNewRigsTakeTheShowAvatarsSwitch) {
    using Corvane::Core::Guests::GuestType;
    // Gives both members a known type. They still cannot spawn, as no seat has set their position;
    // the broadcasts below do that one at a time, A first.
    locator.OnAvatarUpdated(actors["A"], static_cast<int>(GuestType::VR), "", "Ann");
    locator.OnAvatarUpdated(actors["B"], static_cast<int>(GuestType::VR), "", "Ben");
    controller->HandlePositionMapUpdate(Broadcast({"-", "A"}));
    auto* a = locator.Find(actors["A"]);
    // Asserted and not just expected, because the lines below go through the rig.
    ASSERT_TRUE(a && a->rig);
    EXPECT_TRUE(a->positionSet);
    EXPECT_EQ(a->rig->transform()->position(), (Engine::Vector3{1, 0, 2}));
    EXPECT_TRUE(a->rig->activeSelf());

    handler->SetShowAvatars(false);
    EXPECT_FALSE(a->rig->activeSelf());
    // A keeps seat 1 and B arrives on seat 3 while avatars are hidden, so B's rig takes the switch
    // from the spawn event and not from the SetShowAvatars call.
    controller->HandlePositionMapUpdate(Broadcast({"-", "A", "-", "B"}));
    auto* b = locator.Find(actors["B"]);
    ASSERT_TRUE(b && b->rig);
    EXPECT_FALSE(b->rig->activeSelf()) << "a rig that spawns while avatars are hidden is hidden too";
    EXPECT_EQ(b->rig->transform()->position(), (Engine::Vector3{3, 0, 2}));
    handler->SetShowAvatars(true);
    EXPECT_TRUE(a->rig->activeSelf() && b->rig->activeSelf());
}

// A seat change tries to spawn at once. What is not ready then is left for a check every few
// seconds, which uses the pose stored from the seat change.
TEST_F(SeatTest, ThePeriodicCheckSpawnsWhatCouldNotSpawnAtItsSeatChange) {
    using Corvane::Core::Guests::GuestType;
    locator.OnAvatarUpdated(actors["A"], static_cast<int>(GuestType::VR), "", "Ann");
    auto* a = locator.Find(actors["A"]);
    a->ready = false; // its model address has not arrived yet
    controller->HandlePositionMapUpdate(Broadcast({"-", "-", "A"}));
    ASSERT_TRUE(a->positionSet);
    EXPECT_FALSE(a->rig);
    a->ready = true;
    // Stays just below the 5 s of the first check, and the 0.2 s that follow pass it at 5.1 s. No
    // new broadcast arrives in between, so only the check can have made the rig.
    StepSeconds(4.9);
    EXPECT_FALSE(a->rig) << "the first check runs 5 s after enabling";
    StepSeconds(0.2);
    ASSERT_TRUE(a->rig);
    EXPECT_EQ(a->rig->transform()->position(), (Engine::Vector3{2, 0, 2}));
}

TEST_F(SeatTest, AMemberOfUnknownKindWithoutAWebPeerIsNotPlaced) {
    // No OnAvatarUpdated call comes first, so the record keeps its initial Unknown type.
    controller->HandlePositionMapUpdate(Broadcast({"A"}));
    auto* a = locator.Find(actors["A"]);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->positionSet);
    EXPECT_EQ(a->type, Corvane::Core::Guests::GuestType::Unknown);
    // Seat 0 stands at (0, 0, 2), so an identity pose shows that the seat was not applied. The
    // position still counts as set, which alone does not allow a spawn.
    EXPECT_EQ(a->pose, Engine::Pose::identity);
    EXPECT_FALSE(a->rig);
}

// The session scene's layout has the seat count both sides of the conference use.
TEST(SeatScene, LaysOutTheSharedSeatCountAroundTheGuide) {
    // The layout is a plain function, so this test needs no scene, room or fixture.
    const auto seats = Corvane::Seats::SeatLayout();
    ASSERT_EQ(seats.size(), std::size_t{Corvane::Core::WebRTC::SeatMap::SeatCount});
    for (const auto& pose : seats) {
        // The guide is at the origin, so the length of a seat's position is its distance from the
        // guide.
        EXPECT_NEAR(pose.position.Magnitude(), Corvane::Seats::SeatCircleRadius, 1e-4);
        // Each seat faces the guide.
        EXPECT_LT((pose.position + pose.Forward() * Corvane::Seats::SeatCircleRadius).Magnitude(), 1e-3);
    }
}

} // namespace
