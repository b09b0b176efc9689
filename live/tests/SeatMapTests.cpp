// The seat map: markers by seat state, their labels, the pointer rules with seat changes
// switched on or off, the header's counts and its close button, as the session scene
// builds them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "LiveFixture.h"
#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISettingsService.h"
#include "live/interfaces/INuvokAvatar.h"
#include "live/interfaces/IPlayerPositionService.h"
#include "live/interfaces/ISessionUI.h"
#include "live/interfaces/WebRTCClient.h"
#include "live/photon/INuvokAvatarLocator.h"
#include "live/seats/PlayerPosition.h"
#include "live/seats/SeatMapScene.h"
#include "live/seats/UIPlayerPosition.h"
#include "live/seats/UIPlayerPositionMiniMapHeader.h"
#include "live/seats/UIPlayerPositionsMiniMap.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/room/Player.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace {

using namespace LiveTesting;
using Corvane::Seats::PlayerPosition;
using Corvane::Seats::UIPlayerPosition;
using Corvane::Seats::UIPlayerPositionMiniMapHeader;
using Corvane::Seats::UIPlayerPositionsMiniMap;

// Answers the settings the map asks for. The pointer test flips positionChange while the map is
// open, so a change has to take effect at the next pointer event, without a rebuild.
class FakeSettings final : public Framework::BaseService, public Corvane::ISettingsService {
public:
    FakeSettings() : BaseService("SettingsService") {}
    bool UseAvatarVisibilityLODs() const override { return false; }
    bool EnablePlayerPositionChange() const override { return positionChange; }
    bool positionChange = true;
};

// The seats as the map reads them, and the requests it makes.
class FakeSeatService final : public Corvane::Seats::IPlayerPositionService {
public:
    Corvane::Seats::IPlayerPositionProvider* ActivePlayerPositionProvider() const override { return nullptr; }
    void SetActivePlayerPositionProvider(Corvane::Seats::IPlayerPositionProvider*) override {}
    Engine::Pose LocalPlayerPosition() const override { return Engine::Pose::identity; }
    // The pointers belong to the seat objects under seatsObject; the service only lists them and
    // must not be read after those are destroyed.
    std::vector<PlayerPosition*> Positions() const override { return seats; }
    // Each request is kept as text such as "actor 3 seat 2", so one comparison of the list checks
    // the member, the seat and that nothing was asked twice.
    void RequestPositionChange(const Room::Player& member, int positionId) override {
        requests.push_back(fmt::format("actor {0} seat {1}", member.ActorNumber(), positionId));
    }
    bool TryGetPosition(const Room::Player&, PlayerPosition*&) const override { return false; }
    std::vector<PlayerPosition*> seats;
    std::vector<std::string> requests;
};

// A record with a peer and, once spawned, a rig whose name tag shows its name.
class FakeRecord final : public Corvane::Avatars::INuvokAvatar {
public:
    Corvane::Core::Guests::GuestType Type() const override { return Corvane::Core::Guests::GuestType::VR; }
    void SetType(Corvane::Core::Guests::GuestType) override {}
    std::shared_ptr<Corvane::WebRTC::WebRTCClient> WebRTC_Client() const override { return peer; }
    void SetWebRTC_Client(std::shared_ptr<Corvane::WebRTC::WebRTCClient> value) override { peer = value; }
    std::string AvatarUrl() const override { return {}; }
    void SetAvatarUrl(std::string) override {}
    void ReloadAvatar() override {}
    void UpdateAvatarUserName() override {}
    Corvane::WebRTC::IMuteIcon* MuteIcon() const override { return nullptr; }
    Corvane::WebRTC::IWebRTCClientView* WebRTCClientView() const override { return nullptr; }
    bool IsLocal() const override { return local; }
    Engine::GameObject* RigObject() const override { return rig.Get(); }
    // Empty until the rig exists, even when the name is already set. That is how a member can sit
    // on a seat and still have no label.
    std::string NameTagText() const override { return rig ? name : std::string(); }

    bool local = false;
    std::shared_ptr<Corvane::WebRTC::WebRTCClient> peer;
    Engine::Ref<Engine::GameObject> rig;
    std::string name;
};

// Holds the records by actor number. Tests fill it through Add; the calls that would create,
// update or destroy avatars do nothing, so the room traffic during a test leaves the records
// alone.
class FakeRecords final : public Corvane::Photon::INuvokAvatarLocator {
public:
    void DestroyAll() override {}
    void GetOrCreate(std::int32_t) override {}
    void DestroyAvatarIfExists(std::int32_t) override {}
    std::optional<Corvane::Photon::LocalAvatarInfo> LocalAvatar(std::int32_t) override {
        return std::nullopt;
    }
    void OnAvatarUpdated(std::int32_t, std::int32_t, const std::string&, const std::string&) override {}
    void SetClientPlatform(std::int32_t, std::int32_t) override {}
    Corvane::Avatars::INuvokAvatar* TryGet(std::int32_t actor) override {
        auto it = records.find(actor);
        return it == records.end() ? nullptr : it->second.get();
    }
    // The records come in ascending actor number, the order of the std::map.
    std::vector<Corvane::Avatars::INuvokAvatar*> AvatarRecords() const override {
        std::vector<Corvane::Avatars::INuvokAvatar*> all;
        for (const auto& [actor, record] : records)
            all.push_back(record.get());
        return all;
    }
    // Replaces a record already stored for the actor, which ends any pointer to the old one. The
    // returned reference stays valid while others are added, because each record has its own
    // allocation.
    FakeRecord& Add(std::int32_t actor) {
        auto& record = records[actor];
        record = std::make_unique<FakeRecord>();
        return *record;
    }
    std::map<std::int32_t, std::unique_ptr<FakeRecord>> records;
};

// Counts the close requests, so a test can tell one click from none or two.
struct FakeSessionUI final : Corvane::Sessions::ISessionUI {
    Corvane::UI::UIToast* Toast() const override { return nullptr; }
    void CloseSeatMap() override { ++closed; }
    int closed = 0;
};

// Four seats at (i, 0, 2i), the map and its header as the scene builds them, and the
// guest's client in the session's room (the map asks seats for its local player).
class SeatMapTest : public LiveFixture {
protected:
    // The settings, the avatar records, both finders and the four seats are in place before Build,
    // so whatever the map and header look up while they are built or first shown is there.
    void SetUp() override {
        LiveFixture::SetUp();
        settings = registry->RegisterService<FakeSettings>();
        BuildScene();
        manager->avatarLocator = &records;
        JoinWithGuide();
        // The finder captures the fixture and hands out its member, so TearDown has to reset it
        // before the fixture goes. The one for the session UI below follows the same rule.
        Corvane::Sessions::InstanceLocator<Corvane::Seats::IPlayerPositionService>::SetFinder(
            [this] { return &service; });
        Corvane::Sessions::InstanceLocator<Corvane::Sessions::ISessionUI>::SetFinder([this] { return &ui; });
        seatsObject = Engine::GameObject::Create("Seats");
        for (int i = 0; i < 4; ++i) {
            auto* seat = Engine::GameObject::Create(fmt::format("seat {0}", i), seatsObject)
                             ->AddComponent<PlayerPosition>();
            seat->SetId(i);
            // The x and z values differ for each seat but seat 0, so a map that swapped the axes
            // would fail: seat 3 stands at (3, 0, 6).
            seat->transform()->SetPosition({static_cast<float>(i), 0, 2.0f * i});
            service.seats.push_back(seat);
        }
        Build();
    }

    // Overwrites built, so whoever calls it a second time destroys the earlier map and header
    // first, while their pointers are still at hand.
    void Build() {
        sceneObject = Engine::GameObject::Create("scene");
        Engine::SceneBuildContext ctx(*Engine::SceneManager::GetActiveScene(), sceneObject);
        built = Corvane::Seats::BuildSeatMap(ctx);
    }

    // Null entries are skipped because a test may have destroyed the map itself and cleared
    // built.map. The rigs are created without a parent, so destroying the scene objects does not
    // reach them and they need their own loop.
    void TearDown() override {
        for (auto* object : {built.map ? built.map->gameObject() : nullptr,
                             built.header ? built.header->gameObject() : nullptr, seatsObject, sceneObject})
            if (object)
                Engine::GameObject::DestroyImmediate(object);
        for (auto& [actor, record] : records.records)
            if (record->rig)
                Engine::GameObject::DestroyImmediate(record->rig.Get());
        Corvane::Sessions::InstanceLocator<Corvane::Seats::IPlayerPositionService>::Reset();
        Corvane::Sessions::InstanceLocator<Corvane::Sessions::ISessionUI>::Reset();
        LiveFixture::TearDown();
    }

    // Prefers the room's own player. For a number the room does not know it makes a detached one,
    // which is enough to occupy a seat since the marker needs a player and its actor number.
    std::shared_ptr<Room::Player> Member(std::int32_t actor) {
        auto found = manager->Client().CurrentRoom()->GetPlayer(actor);
        return found
                   ? found
                   : std::make_shared<Room::Player>(actor, std::nullopt, false, false, Room::RoomValueMap{});
    }

    // Tests call this before they read markers: the map is activated and then gets one frame to
    // fill them from the seats.
    void OpenMap() {
        built.map->gameObject()->SetActive(true);
        driver.Step();
    }

    UIPlayerPosition* Marker(int id) { return built.map->Marker(id); }
    static bool LabelShown(UIPlayerPosition* marker) { return marker->labelCanvas->activeSelf(); }
    static Engine::Color ColorOf(UIPlayerPosition* marker) { return marker->marker->color(); }

    // A click counts for a marker only when the press began on the same object, so pointerPress is
    // set to the marker. Tests change the result to build clicks that must be ignored.
    Engine::UI::PointerEventData Click(UIPlayerPosition* marker) {
        Engine::UI::PointerEventData data;
        data.pointerPress = marker->gameObject();
        return data;
    }

    FakeSettings* settings = nullptr;
    FakeSeatService service;
    FakeRecords records;
    FakeSessionUI ui;
    Engine::GameObject* seatsObject = nullptr;
    Engine::GameObject* sceneObject = nullptr;
    // Plain pointers to scene objects. A test that destroys the map sets built.map to null, or
    // TearDown would call into a destroyed object.
    Corvane::Seats::SeatMapObjects built;
};

// The seats cover the four states: 0 is free, 1 holds the local player, 2 a member with a rig, and
// 3 a member whose record has a name but no rig.
TEST_F(SeatMapTest, MarkersShowWhoSitsWhereOnTheFloorPlane) {
    const auto local = manager->Client().LocalPlayer();
    service.seats[1]->SetPlayer(local);
    service.seats[2]->SetPlayer(Member(71));
    service.seats[3]->SetPlayer(Member(72));
    auto& spawned = records.Add(71);
    spawned.name = "Ben";
    spawned.rig = Engine::GameObject::Create("rig");
    records.Add(72).name = "Cy"; // no rig yet
    OpenMap();

    auto* map = built.map;
    for (int i = 0; i < 4; ++i) {
        auto* marker = Marker(i);
        ASSERT_NE(marker, nullptr) << i;
        EXPECT_EQ(marker->PlayerPositionId(), i);
        const float o = map->positionOffset;
        // Each seat coordinate is raised by one and scaled by the offset o, with z going to the
        // map's y and height to its z. Seat 3 at (3, 0, 6) gives (4o, 7o, o).
        EXPECT_TRUE(Engine::Vector3::Approximately(marker->transform()->localPosition(),
                                                   {o * (1 + i), o * (1 + 2.0f * i), o}))
            << "the floor plane becomes the map's plane, height its depth";
        EXPECT_EQ(marker->numberText->text(), std::to_string(i)) << "seat 0 reads the template's 0";
        EXPECT_EQ(marker->gameObject()->name(), fmt::format("Seat marker {0}", i));
    }
    EXPECT_EQ(ColorOf(Marker(0)), map->freePositionColor);
    EXPECT_FALSE(Marker(0)->IsOccupied);
    EXPECT_FALSE(LabelShown(Marker(0)));
    EXPECT_EQ(ColorOf(Marker(1)), map->localPlayerPositionColor);
    // The local player has no entry in records here, so "You" cannot come from a name tag.
    EXPECT_EQ(Marker(1)->PlayerName(), "You");
    EXPECT_EQ(ColorOf(Marker(2)), map->occupiedPositionColor);
    EXPECT_EQ(Marker(2)->PlayerName(), "Ben");
    EXPECT_TRUE(LabelShown(Marker(2)));
    EXPECT_EQ(ColorOf(Marker(3)), map->occupiedPositionColor);
    EXPECT_TRUE(Marker(3)->IsOccupied);
    EXPECT_FALSE(LabelShown(Marker(3))) << "a member whose avatar has not spawned shows no label";
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "Screen | seat map: you sit on seat 1")) << logs.Joined();

    // The local seat changing while the map is open says so once.
    service.seats[1]->SetPlayer(nullptr);
    // No frame runs between freeing seat 1 and taking seat 0, so the map sees a single move and
    // not a moment without a seat.
    service.seats[0]->SetPlayer(local);
    logs.Clear();
    // Three frames, so a map that repeated its message each frame would add lines and fail the
    // exact comparison below.
    driver.Step(3);
    EXPECT_EQ(logs.Lines(Engine::LogLevel::Info),
              std::vector<std::string>{"Screen | seat map: you sit on seat 0"});
    EXPECT_EQ(ColorOf(Marker(1)), map->freePositionColor);

    // Destroying the map takes its markers with it.
    auto marker = Engine::Ref<UIPlayerPosition>(Marker(2));
    Engine::GameObject::DestroyImmediate(map->gameObject());
    // Keeps TearDown from touching the destroyed map.
    built.map = nullptr;
    // The frame leaves room for markers that go with the map at once or only at the next step; the
    // Ref turns false once its object is gone.
    driver.Step();
    EXPECT_FALSE(marker);
}

// A name is hidden when it is blank or is the placeholder "username" once case and whitespace are
// disregarded. " User\tname " comes down to "username" and is hidden, while "user name 2" comes
// down to "username2" and is shown.
TEST_F(SeatMapTest, ALabelShowsOnlyARealName) {
    OpenMap();
    auto* marker = Marker(2);
    struct Case {
        const char* name;
        bool shown;
    } cases[] = {{"Ann", true},       {"", false},          {"   ", false},
                 {"username", false}, {"USER NAME", false}, {" User\tname ", false},
                 {"usernames", true}, {"user name 2", true}};
    for (const auto& c : cases) {
        // No frame runs after the name is set, so the label has to follow within the call itself.
        marker->SetPlayerName(c.name);
        EXPECT_EQ(LabelShown(marker), c.shown) << '"' << c.name << '"';
        // The name is kept exactly as given, spaces included, even when the label is hidden.
        EXPECT_EQ(marker->PlayerName(), c.name);
    }
}

// Highlight and request follow different rules. Both need seat changes on and a guest who is no
// spectator, but only the highlight also needs the seat to be free; an occupied seat still sends
// the request.
TEST_F(SeatMapTest, AFreeSeatHighlightsAndAsksForItselfOnlyWhenSeatChangesAreOn) {
    service.seats[3]->SetPlayer(Member(71));
    OpenMap();
    const auto actor = manager->LocalActorNumber();
    struct Case {
        const char* name;
        bool changesOn;
        bool spectator;
        int seat;
        bool highlighted;
        bool asks;
    } cases[] = {
        {"a free seat", true, false, 2, true, true},
        {"an occupied seat: no highlight, but the server decides", true, false, 3, false, true},
        {"seat changes switched off", false, false, 2, false, false},
        {"a spectator", true, true, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both switches change while the map stays open, so the marker has to consult them at each
        // event and not keep what it saw when it was built.
        settings->positionChange = c.changesOn;
        sessions->spectator = c.spectator;
        // Drops the previous row's request, so the list below holds this row's alone.
        service.requests.clear();
        auto* marker = Marker(c.seat);
        Engine::UI::PointerEventData enter;
        marker->OnPointerEnter(enter);
        EXPECT_EQ(marker->hoverObject->activeSelf(), c.highlighted);
        auto click = Click(marker);
        marker->OnPointerClick(click);
        EXPECT_EQ(service.requests,
                  c.asks ? std::vector<std::string>{fmt::format("actor {0} seat {1}", actor, c.seat)}
                         : std::vector<std::string>{});
        // The click is marked used exactly when a request went out; a refused click is left for
        // other handlers.
        EXPECT_EQ(click.used(), c.asks);
        // The free seat is the row that tests this: it was highlighted by the enter above, and its
        // request has to clear that before the pointer leaves.
        EXPECT_FALSE(marker->hoverObject->activeSelf() && c.asks) << "a request hides the highlight";
        Engine::UI::PointerEventData exit;
        marker->OnPointerExit(exit);
        EXPECT_FALSE(marker->hoverObject->activeSelf());
    }
    // The last row left the guest a spectator, who asks nothing anyway. Without this reset the two
    // checks below would pass for the wrong reason.
    sessions->spectator = false;
    settings->positionChange = true;
    service.requests.clear();
    // A click already used, or meant for another object, asks nothing.
    auto used = Click(Marker(2));
    used.Use();
    Marker(2)->OnPointerClick(used);
    auto elsewhere = Click(Marker(2));
    // The press began on marker 1 but the click is delivered to marker 2, as when the pointer is
    // dragged from one to the other.
    elsewhere.pointerPress = Marker(1)->gameObject();
    Marker(2)->OnPointerClick(elsewhere);
    EXPECT_TRUE(service.requests.empty());
}

// The local guest is counted by the session's spectator flag, the others by their peers. In the
// first row the guest and 93 make two participants and 94 the one spectator; in the second the
// guest changes sides, giving 1 and 2. The host 92 and the peerless 95 count nowhere.
TEST_F(SeatMapTest, TheHeaderCountsParticipantsAndSpectatorsApartAndSkipsTheGuide) {
    using Corvane::WebRTC::WebRTCClient;
    auto peer = [](bool host, bool spectator) {
        auto client = std::make_shared<WebRTCClient>(Call::ConnectionId(1));
        client->IsHost = host;
        client->IsSpectator = spectator;
        return client;
    };
    // The local record gets no peer, so skipping every record without one would lose the guest
    // from both counts.
    records.Add(manager->LocalActorNumber()).local = true;
    records.Add(92).peer = peer(true, false);  // the guide
    records.Add(93).peer = peer(false, false); // a participant
    records.Add(94).peer = peer(false, true);  // a spectator
    records.Add(95);                           // no peer linked yet
    struct Case {
        bool allowSpectators;
        bool localSpectator;
        int participants;
        int spectators;
    } cases[] = {{true, false, 2, 1}, {false, true, 1, 2}};
    for (const auto& c : cases) {
        sessions->session->AllowSpectators = c.allowSpectators;
        sessions->spectator = c.localSpectator;
        // Each row starts from a new map and header built after its flags are set, so nothing
        // carries over from the row before.
        Engine::GameObject::DestroyImmediate(built.header->gameObject());
        Engine::GameObject::DestroyImmediate(built.map->gameObject());
        Build();
        built.header->Open();
        driver.Step();
        EXPECT_EQ(built.header->ParticipantCount(), c.participants);
        EXPECT_EQ(built.header->SpectatorCount(), c.spectators);
        EXPECT_EQ(built.header->participantCountText->text(), std::to_string(c.participants));
        EXPECT_EQ(built.header->spectatorCountText->text(), std::to_string(c.spectators));
        // Visibility follows AllowSpectators and not the count: the second row has two spectators
        // and still hides the element.
        EXPECT_EQ(built.header->spectatorSpecificElements.front()->activeSelf(), c.allowSpectators);
    }
    sessions->spectator = false;
    ASSERT_TRUE(built.header->closeButton);
    // Invokes the button's event directly, without a pointer, and expects the request to arrive at
    // the session UI the finder returns.
    built.header->closeButton->onClick.Invoke();
    EXPECT_EQ(ui.closed, 1);
    built.header->Hide();
    EXPECT_FALSE(built.header->gameObject()->activeSelf());
}

} // namespace
