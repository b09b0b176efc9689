// Seats through the conference: the local guide (its host logic on loopback media, in
// process) owns the seat map; the guest's seat controller asks it for seats and follows
// its broadcasts.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ConferenceFixture.h"
#include "app/core/InstanceLocator.h"
#include "live/seats/DefaultPlayerPositionProvider.h"
#include "live/seats/PlayerPosition.h"
#include "live/seats/PlayerPositionController.h"
#include "platform/engine/scene/Transform.h"
#include "tools/guide/Guide.h"

namespace {

using Corvane::Seats::DefaultPlayerPositionProvider;
using Corvane::Seats::PlayerPosition;
using Corvane::Seats::PlayerPositionController;

// Runs a guide and a guest's seat controller in one process. Requests go to the guide, its answers
// come back as messages, and localMoves tells a test when the guest's own seat has changed.
class SeatConferenceTest : public LiveTesting::ConferenceFixture {
protected:
    // Seats are numbered from 0 to 3, so seatCount itself is the first number that does not exist.
    static constexpr int seatCount = 4;

    void SetUp() override {
        // The base fixture goes first because the guide needs the address of its signaling server.
        ConferenceFixture::SetUp();
        Guide::GuideOptions options;
        options.signalingUrl = signal->Url();
        options.room = "session-42";
        options.seatCount = seatCount;
        options.log = [this](const std::string& line) { guideLog.push_back(line); };
        guide = std::make_unique<Guide::GuideHost>(
            options, std::shared_ptr<Call::CallFactory>(Call::CallFactory::Loopback()));
        guide->Start();
        // No test may connect before the guide listens, so the wait is part of the set-up.
        ASSERT_TRUE(Pump([&] { return Pumped() && guide->IsListening(); }));

        seatsObject = Engine::GameObject::Create("Seats");
        controller = seatsObject->AddComponent<PlayerPositionController>();
        auto* provider = seatsObject->AddComponent<DefaultPlayerPositionProvider>();
        // Seat i stands at x = i, so a position gives away its seat: (2, 0, 3) is seat 2. The
        // order in the provider's list is the seat number.
        for (int i = 0; i < seatCount; ++i) {
            auto* seat = Engine::GameObject::Create(fmt::format("seat {0}", i), seatsObject);
            seat->transform()->SetPosition({static_cast<float>(i), 0, 3});
            provider->positions.push_back(seat->AddComponent<PlayerPosition>());
        }
        PlayerPositionController::Install();
        localChanges = controller->LocalPlayerPositionChanged.Subscribe([this] { ++localMoves; });
    }

    // The subscription ends before the controller's object is destroyed, and the guide goes before
    // the base fixture takes down what it is connected to.
    void TearDown() override {
        localChanges.Disconnect();
        Engine::GameObject::DestroyImmediate(seatsObject);
        Corvane::Sessions::InstanceLocator<Corvane::Seats::IPlayerPositionService>::Reset();
        guide.reset();
        ConferenceFixture::TearDown();
        PlayerPositionController::ResetForTests();
    }

    // The guide is pumped with every frame the fixture steps.
    bool Pumped() {
        // Returns true so that the update can be chained in front of a condition with &&.
        guide->Update();
        return true;
    }
    // The guide is updated before each look at the condition, so a request sent by the test can be
    // answered while it waits.
    bool PumpWithGuide(const std::function<bool()>& pred) {
        return Pump([&] { return Pumped() && pred(); });
    }

    Engine::Vector3 LocalPosition() const { return controller->LocalPlayerPosition().position; }
    int SeatOfLocal() const {
        auto seat = guide->Seats().SeatOf(manager->LocalActorNumber());
        // No seat reads as -1, because 0 is a real seat.
        return seat.value_or(-1);
    }

    std::unique_ptr<Guide::GuideHost> guide;
    std::vector<std::string> guideLog;
    Engine::GameObject* seatsObject = nullptr;
    PlayerPositionController* controller = nullptr;
    Engine::Connection localChanges;
    int localMoves = 0;
};

// Follows one guest through seating on join, a granted move, a taken seat and an unknown seat,
// with a second guest as the rival. The steps build on each other, so their order counts.
TEST_F(SeatConferenceTest, AGuestIsSeatedOnJoinMovesToTheSeatItAsksForAndATakenSeatIsRefused) {
    ASSERT_TRUE(ConnectBoth());
    // Seated on the first free seat once the guide knows its actor number.
    ASSERT_TRUE(PumpWithGuide([&] { return localMoves == 1; })) << logs.Joined();
    EXPECT_EQ(SeatOfLocal(), 0);
    EXPECT_EQ(LocalPosition(), (Engine::Vector3{0, 0, 3}));
    EXPECT_TRUE(logs.Contains("[player_position] The local participant sits on seat 0 now."));
    EXPECT_NE(std::find(guideLog.begin(), guideLog.end(),
                        fmt::format("actor {} seated on seat 0", manager->LocalActorNumber())),
              guideLog.end());

    // It asks for a free seat and gets it.
    auto member = manager->Client().LocalPlayer();
    ASSERT_TRUE(member);
    controller->RequestPositionChange(*member, 2);
    ASSERT_TRUE(PumpWithGuide([&] { return localMoves == 2; }));
    EXPECT_EQ(SeatOfLocal(), 2);
    EXPECT_EQ(LocalPosition(), (Engine::Vector3{2, 0, 3}));

    // A second guest in the room and the conference asks for that same seat.
    auto& other = Guide("second-guest");
    ASSERT_TRUE(other.Join("session-42"));
    const auto otherActor = other.ActorNumber();
    // The first guest's client must know the second actor before the controller can be expected to
    // show it on a seat.
    ASSERT_TRUE(Pump([&] { return manager->Client().CurrentRoom()->GetPlayer(otherActor) != nullptr; }));
    auto& peer =
        AddPeer({fmt::format(R"({{"type":"GET_PHOTON_ID","photonId":"{0}","quill":"true"}})", otherActor)});
    ASSERT_TRUE(PumpWithGuide([&] { return guide->Seats().SeatOf(otherActor).has_value(); }))
        << "seated on join";
    // Seat 0 is free again since the first guest moved to seat 2, so it is the first free one for
    // the newcomer.
    EXPECT_EQ(guide->Seats().SeatOf(otherActor), 0);
    // The guest's controller follows the broadcast: the second guest sits on seat 0.
    ASSERT_TRUE(Pump([&] {
        // The seat has no player until the broadcast arrives, so sitter is tested before its
        // number is read.
        auto* seat = controller->Positions()[0];
        auto sitter = seat->Player();
        return Pumped() && sitter && sitter->ActorNumber() == otherActor;
    }));

    logs.Clear();
    for (auto id : peer.connections)
        peer.Send(id,
                  fmt::format(R"({{"Type":"SEAT_REQUEST","UserId":"{0}","PositionId":"2"}})", otherActor));
    // The message is compared as a whole, so the order of its fields and the wording count as
    // well.
    const std::string refusal = R"({"type":"SEAT_ERROR","reason":"seat 2 is taken"})";
    ASSERT_TRUE(PumpWithGuide([&] {
        return std::find(peer.received.begin(), peer.received.end(), refusal) != peer.received.end();
    }));
    EXPECT_EQ(SeatOfLocal(), 2) << "the seat stays the first guest's";
    EXPECT_EQ(guide->Seats().SeatOf(otherActor), 0);
    // A refusal must not look like a move: the count stays at the two earlier changes, to seat 0
    // and to seat 2.
    EXPECT_EQ(localMoves, 2);

    // The guest asks for an unknown seat: the guide's error reaches its log whole.
    controller->RequestPositionChange(*member, seatCount);
    const std::string unknown = fmt::format(
        R"(Player positioning error received: {{"type":"SEAT_ERROR","reason":"seat {0} does not exist"}})",
        seatCount);
    ASSERT_TRUE(PumpWithGuide([&] { return logs.Has(Engine::LogLevel::Error, unknown); })) << logs.Joined();

    // The second guest leaves: its seat is freed for everyone.
    scripted.clear();
    // The wait is on the controller, which learns of the free seat from the guide. The guide's own
    // map has changed by then and needs no wait.
    ASSERT_TRUE(PumpWithGuide([&] { return !controller->Positions()[0]->IsOccupied(); }));
    EXPECT_FALSE(guide->Seats().SeatOf(otherActor).has_value());
}

TEST_F(SeatConferenceTest, WithoutAutoSeatAGuestStandsAtTheZeroPoseUntilItAsks) {
    // The guide from SetUp seats guests on join, so it is replaced by one that does not before
    // anybody connects.
    guide.reset();
    Guide::GuideOptions options;
    options.signalingUrl = signal->Url();
    options.room = "session-42";
    options.seatCount = seatCount;
    options.autoSeat = false;
    guide = std::make_unique<Guide::GuideHost>(
        options, std::shared_ptr<Call::CallFactory>(Call::CallFactory::Loopback()));
    guide->Start();
    ASSERT_TRUE(ConnectBoth());
    // Waits until the guide has tied its first guest to an actor number. While there are no guests
    // an invalid id is asked for, since front() must not be called on an empty list.
    ASSERT_TRUE(PumpWithGuide([&] {
        return guide
            ->ActorOf(guide->Guests().empty() ? Call::ConnectionId::Invalid() : guide->Guests().front())
            .has_value();
    }));
    // The newcomer was sent the map: nobody sits anywhere.
    ASSERT_TRUE(PumpWithGuide([&] { return logs.Contains("SEAT_BROADCAST"); }));
    EXPECT_EQ(localMoves, 0);
    EXPECT_EQ(controller->LocalPlayerPosition(), Engine::Pose::identity);
    controller->RequestPositionChange(*manager->Client().LocalPlayer(), 3);
    // The first move counted is the one asked for, to seat 3.
    ASSERT_TRUE(PumpWithGuide([&] { return localMoves == 1; }));
    EXPECT_EQ(LocalPosition(), (Engine::Vector3{3, 0, 3}));
}

} // namespace
