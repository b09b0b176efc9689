// Pose synchronisation through the real room server on 127.0.0.1: this
// device's sends as another member receives them, and the other members'
// events and remote calls as this device applies them to their rigs.
#include <cmath>
#include <limits>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISettingsService.h"
#include "live/avatars/AvatarDriver.h"
#include "live/avatars/AvatarHandDriver.h"
#include "live/avatars/AvatarRigTemplates.h"
#include "live/avatars/AvatarService.h"
#include "live/avatars/NuvokAvatar.h"
#include "live/avatars/NuvokAvatarDriver.h"
#include "live/avatars/NuvokAvatarLocator.h"
#include "live/avatars/ReadyPlayerMeAvatarProvider.h"
#include "live/interfaces/IPlayerPositionService.h"
#include "live/photon/ConstantsPhotonEventCode.h"
#include "live/tests/LiveFixture.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/CameraRig.h"
#include "platform/framework/CameraSystem.h"
#include "platform/net/HttpClient.h"
#include "testing/MediaHttpServer.h"
#include "tools/common/avatars/DemoAvatars.h"

using namespace Corvane::Avatars;
using Code = Corvane::Photon::ConstantsPhotonEventCode;
using Corvane::Core::Guests::GuestType;
using Engine::Quaternion;
using Engine::Vector3;

namespace {

// Supplies the local seat pose, which a test can change through the public field. The remaining
// methods are inert: no provider, no positions, and lookups that fail with a null result.
class FakeSeats final : public Corvane::Seats::IPlayerPositionService {
public:
    Engine::Pose pose;
    Corvane::Seats::IPlayerPositionProvider* ActivePlayerPositionProvider() const override { return nullptr; }
    void SetActivePlayerPositionProvider(Corvane::Seats::IPlayerPositionProvider*) override {}
    Engine::Pose LocalPlayerPosition() const override { return pose; }
    std::vector<Corvane::Seats::PlayerPosition*> Positions() const override { return {}; }
    void RequestPositionChange(const Room::Player&, int) override {}
    bool TryGetPosition(const Room::Player&, Corvane::Seats::PlayerPosition*& position) const override {
        position = nullptr;
        return false;
    }
};

// Keeps level of detail off, so rigs find a settings service and their visibility does not depend
// on distance.
class FakeSettings final : public Framework::BaseService, public Corvane::ISettingsService {
public:
    FakeSettings() : BaseService("SettingsService") {}
    bool UseAvatarVisibilityLODs() const override { return false; }
    bool EnablePlayerPositionChange() const override { return true; }
};

// Fixes the element type, so a braced list of integers such as {0, 1} still becomes a float array.
std::vector<float> Floats(std::initializer_list<float> values) {
    return std::vector<float>(values);
}

// Head, then two hands, each position and rotation (x, y, z, w).
std::vector<float> HeadAndHands(Quaternion head, Quaternion first, Quaternion second) {
    // Builds 7 + 7 + 7 = 21 numbers. The head position is fixed, and the hands are named first and
    // second because the event codes disagree on which side comes first.
    std::vector<float> v = {0, 1.6f, 0, head.x, head.y, head.z, head.w};
    for (auto q : {first, second}) {
        // Both hands get the same position, so they can be told apart by their rotations alone.
        for (float f : {0.2f, 1.0f, 0.3f})
            v.push_back(f);
        for (float f : {q.x, q.y, q.z, q.w})
            v.push_back(f);
    }
    return v;
}

class PoseSyncTest : public LiveTesting::LiveFixture {
protected:
    // The order matters: the model's answer is in place before the pool asks for it, and the
    // avatar service exists before the provider that is registered for it.
    void SetUp() override {
        LiveFixture::SetUp();
        media.Answer("/avatars/harbour.glb", 200, Tools::MakeAvatarGlb(Tools::DemoAvatars()[0].options));
        registry->RegisterService<Framework::CameraSystem>();
        registry->RegisterService<FakeSettings>();
        ReadyPlayerMeAvatarProviderProfile profile;
        AvatarProfile avatar;
        avatar.avatarUrl = media.Url("/avatars/harbour.glb");
        profile.avatars.push_back(avatar);
        // A provider registered after the registry started is found when the service is.
        service = registry->RegisterService<AvatarService>(AvatarRigTemplates::Build());
        provider = registry->RegisterDataProvider<ReadyPlayerMeAvatarProvider>(
            service, profile, Avatar::AvatarModelLimits{}, &http);
        provider->InitializePool();
        // Waits until no model is loading, so a rig spawned later can take its model from the
        // pool.
        ASSERT_TRUE(driver.PumpUntil([&] { return provider->Loading() == 0; }, 10.0));
        // A pose other than identity stands for a taken seat. With identity the driver sends no
        // head pose.
        seats.pose = {{1, 0, 2}, Quaternion::identity};
        // The finder captures this fixture, so it has to be reset in TearDown before the fixture
        // goes away.
        Corvane::Sessions::InstanceLocator<Corvane::Seats::IPlayerPositionService>::SetFinder(
            [this]() -> Corvane::Seats::IPlayerPositionService* { return &seats; });
        head = Framework::CameraRig::Find()->HeadCamera();
        // A known camera position, which the head events are compared with later.
        head->SetPosition({1, 1.6f, 2});
    }

    // Takes things down from the users to what they use: the pose driver, the avatars, the seat
    // finder, then the room and services. The HTTP client comes last because the avatar provider
    // was given its address.
    void TearDown() override {
        if (driverObject)
            Engine::GameObject::DestroyImmediate(driverObject);
        NuvokAvatarLocator::DestroyAll();
        Corvane::Sessions::InstanceLocator<Corvane::Seats::IPlayerPositionService>::Reset();
        LiveFixture::TearDown();
        http.Shutdown();
    }

    // The guest in the room with the guide; the avatars are this device's.
    Testing::RoomPeer& Joined() {
        BuildScene();
        // Set before joining, so the records created when members are announced come from this
        // device's locator. The tests expect the local record as soon as this helper returns.
        manager->avatarLocator = &NuvokAvatarLocator::RoomLocator();
        auto& guide = JoinWithGuide();
        // Created after the join, so its frame counters begin with the first frame a test steps.
        driverObject = Engine::GameObject::Create("NuvokAvatarDriver");
        avatarDriver = driverObject->AddComponent<NuvokAvatarDriver>();
        driverObject->AddComponent<LocalHands>();
        return guide;
    }

    // The guide's record with a headset rig and its pooled model.
    NuvokAvatar* GuideRig(Testing::RoomPeer& guide, GuestType type = GuestType::VR) {
        // The room's locator hands out a more general type, while the tests need the concrete
        // record with its stack and driver.
        auto* avatar = dynamic_cast<NuvokAvatar*>(
            NuvokAvatarLocator::RoomLocator().GetOrCreateAvatar(guide.ActorNumber()));
        EXPECT_TRUE(avatar);
        avatar->SetType(type);
        avatar->SetUsername("Gus");
        avatar->SetAvatarUrl(media.Url("/avatars/harbour.glb"));
        avatar->SetPose({{3, 0, 3}, Quaternion::identity});
        avatar->SetHasPositionBeenSet(true);
        // Type, address and pose are set before spawning, and the two frames afterwards let the
        // rig take its pooled model. Those frames count towards the driver's send cycle as well.
        avatar->Spawn();
        driver.Step(2);
        return avatar;
    }

    // Counts what the peer has received since it was created. Nothing here clears the list, so the
    // counts are totals.
    std::size_t Count(const Testing::RoomPeer& peer, std::uint8_t code) const {
        return static_cast<std::size_t>(
            std::count_if(peer.events.begin(), peer.events.end(),
                          [&](const Room::EventData& e) { return e.code == code; }));
    }

    // Sends to the others, so the peer does not get its own event back. A failed assertion ends
    // this helper and not the test that called it.
    void Raise(Testing::RoomPeer& from, std::uint8_t code, Room::RoomValue payload) {
        ASSERT_TRUE(from.Client().RaiseEvent(code, payload, {Room::EventReceivers::Others, false}));
    }

    // Frames until the rig's stack took a new node (the event arrived).
    bool Arrived(NuvokAvatar* avatar, std::size_t nodesBefore) {
        // The count must be read before the event is raised. A settled stack holds one node, and a
        // new one sits beside it until it reaches full weight four frames later, so the growth is
        // visible in between.
        return PumpUntil([&] { return avatar->PoseStack().Nodes().size() > nodesBefore; });
    }

    // Declared before the client, so it is destroyed after it: members go in reverse order.
    Testing::MediaHttpServer media;
    Net::HttpClient http;
    FakeSeats seats;
    AvatarService* service = nullptr;
    ReadyPlayerMeAvatarProvider* provider = nullptr;
    Engine::Transform* head = nullptr;
    // Null means there is nothing to destroy, so a test that destroys the object itself must also
    // clear this pointer.
    Engine::GameObject* driverObject = nullptr;
    NuvokAvatarDriver* avatarDriver = nullptr;
};

TEST_F(PoseSyncTest, OneHeadPoseAndOneWebDirectionPer48FramesAndOneVisibilityTriplePer12) {
    auto& guide = Joined();
    ASSERT_TRUE(NuvokAvatarLocator::LocalAvatar()) << "the local record came with the announcement";
    // The guest turned its head (as "look 90 -10" does): the poses carry it.
    head->SetLocalRotation(Quaternion::Euler(-10, 90, 0));
    // 96 frames are two periods of 48 and eight of 12, which gives the counts of 2 and 8 below.
    driver.Step(96);
    // The wait accepts more events than needed and the checks after it demand exact counts, so one
    // send too many fails as well.
    ASSERT_TRUE(guide.PumpUntil([&] {
        return Count(guide, Code::EVENT_ANIM_LASER_TRIGGERED) >= 8 &&
               Count(guide, Code::EVENT_ANIM_HEAD) >= 2 &&
               Count(guide, Code::EVENT_ANIM_HEAD_Rot_To_WEB) >= 2;
    }));
    EXPECT_EQ(Count(guide, Code::EVENT_ANIM_HEAD), 2u);
    EXPECT_EQ(Count(guide, Code::EVENT_ANIM_HEAD_Rot_To_WEB), 2u);
    for (auto code : {Code::EVENT_ANIM_HAND_VISIBILITY, Code::EVENT_ANIM_CONTROLLER_VISIBILITY,
                      Code::EVENT_ANIM_LASER_TRIGGERED})
        EXPECT_EQ(Count(guide, code), 8u) << int(code);
    for (const auto& e : guide.events) {
        if (e.code == Code::EVENT_ANIM_HEAD) {
            const auto* v = e.payload.Get<std::vector<float>>();
            ASSERT_TRUE(v);
            ASSERT_EQ(v->size(), 7u);
            EXPECT_EQ(Vector3((*v)[0], (*v)[1], (*v)[2]), Vector3(1, 1.6f, 2));
            // Compared with the camera's world rotation, not with the local rotation set above.
            EXPECT_TRUE(
                Quaternion::Approximately(Quaternion((*v)[3], (*v)[4], (*v)[5], (*v)[6]), head->rotation()));
        } else if (e.code == Code::EVENT_ANIM_HEAD_Rot_To_WEB) {
            const auto* v = e.payload.Get<std::vector<float>>();
            ASSERT_TRUE(v);
            // The last three of the six numbers are the camera's forward vector. The first three
            // are not checked here.
            ASSERT_EQ(v->size(), 6u);
            EXPECT_EQ(Vector3((*v)[3], (*v)[4], (*v)[5]), head->forward());
        } else if (e.code == Code::EVENT_ANIM_HAND_VISIBILITY) {
            EXPECT_EQ(*e.payload.Get<std::vector<bool>>(), (std::vector<bool>{false, false}));
        }
    }
    // Its own events come back to it and are dropped: its record has no rig.
    ASSERT_TRUE(PumpUntil([&] { return manager->Client().State() == Room::ClientState::Joined; }, 5));
    EXPECT_TRUE(NuvokAvatarLocator::LocalAvatar()->PoseStack().Nodes().empty());
}

TEST_F(PoseSyncTest, NoHeadPoseFromASpectatorOrBeforeASeatButTheWebDirectionStill) {
    struct Case {
        const char* name;
        bool spectator;
        Engine::Pose seat;
    };
    // The spectator has a valid seat and the seatless guest is no spectator, so each case has a
    // single reason for sending no head pose.
    const Case cases[] = {{"spectator", true, {{1, 0, 2}, Quaternion::identity}},
                          {"no seat yet", false, Engine::Pose::identity}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both conditions are set before joining, so they already hold in the first frame the
        // driver runs.
        sessions->spectator = c.spectator;
        seats.pose = c.seat;
        auto& guide = Joined();
        driver.Step(96);
        // Waiting for the other events shows that the send cycle did run. Without it, a count of
        // zero could just mean that nothing had arrived yet.
        ASSERT_TRUE(guide.PumpUntil([&] {
            return Count(guide, Code::EVENT_ANIM_HEAD_Rot_To_WEB) >= 2 &&
                   Count(guide, Code::EVENT_ANIM_LASER_TRIGGERED) >= 8;
        }));
        EXPECT_EQ(Count(guide, Code::EVENT_ANIM_HEAD), 0u);
        EXPECT_EQ(Count(guide, Code::EVENT_ANIM_LASER_TRIGGERED), 8u);
        Engine::GameObject::DestroyImmediate(driverObject);
        // Cleared so that TearDown does not destroy the object a second time.
        driverObject = nullptr;
        NuvokAvatarLocator::DestroyAll();
        // Ends the life of the peer that guide refers to. The next case joins with a new one whose
        // event counts start at zero.
        peers.clear();
        DestroyScene();
    }
}

TEST_F(PoseSyncTest, HeadAndHandsOfEachCodeReachTheRightJoints) {
    auto& guide = Joined();
    auto* avatar = GuideRig(guide);
    auto* rig = avatar->Driver();
    ASSERT_TRUE(rig && rig->AvatarObject());
    auto* hands = rig->GetComponent<AvatarHandDriver>();
    ASSERT_TRUE(hands && hands->controllerLeft && hands->controllerRight);
    auto* left = hands->controllerLeft->transform();
    auto* right = hands->controllerRight->transform();
    // The head joint takes the blended head rotation (the body may turn under it afterwards).
    auto headJointYaw = [&](float yaw) {
        return rig->LastHeadJoint() &&
               Quaternion::Angle(rig->Pose().headRotation, Quaternion::Euler(0, yaw, 0)) < 0.5f;
    };

    // 102: left hand first; the controllers turn at once, the head fades in over four frames.
    const auto leftTurn = Quaternion::Euler(0, 0, 30);
    const auto rightTurn = Quaternion::Euler(0, 0, -60);
    // Sent twice because the first event just finds the controllers and the second turns them. The
    // stack size is read again in each round, as the first event has already added a node.
    for (int send = 0; send < 2; ++send) {
        const auto before = avatar->PoseStack().Nodes().size();
        Raise(guide, Code::EVENT_ANIM_ANDROID_HEAD_HANDS,
              Room::RoomValue(HeadAndHands(Quaternion::Euler(0, 40, 0), leftTurn, rightTurn)));
        ASSERT_TRUE(Arrived(avatar, before));
    }
    // Checked before further frames are stepped on purpose, since the controllers do not wait for
    // the fade as the head does.
    EXPECT_LT(Quaternion::Angle(left->rotation(), leftTurn), 0.1f)
        << "the first 102 found them, the second turned";
    EXPECT_LT(Quaternion::Angle(right->rotation(), rightTurn), 0.1f);
    driver.Step(4);
    EXPECT_TRUE(headJointYaw(40));
    // The first hand in the payload must land on the left for this code.
    EXPECT_NEAR(avatar->PoseStack().pose.leftHandPosition.x, 0.2f, 1e-4f);

    // 105: right hand first, 21 values: the head moves, the controllers do not.
    auto before = avatar->PoseStack().Nodes().size();
    Raise(guide, Code::EVENT_ANIM_RIFT_HEAD_HANDS,
          Room::RoomValue(
              HeadAndHands(Quaternion::Euler(0, -20, 0), Quaternion::Euler(10, 0, 0), Quaternion::identity)));
    ASSERT_TRUE(Arrived(avatar, before));
    driver.Step(4);
    EXPECT_TRUE(headJointYaw(-20));
    // The 10 degree turn came first in the payload, so here it belongs to the right hand. Reading
    // it in the order of 102 would put it on the left.
    EXPECT_LT(Quaternion::Angle(avatar->PoseStack().pose.rightHandRotation, Quaternion::Euler(10, 0, 0)),
              0.1f);
    EXPECT_LT(Quaternion::Angle(left->rotation(), leftTurn), 0.1f) << "no controller change";
    // 105 with finger joint rotations after the 21 values: read past.
    auto withJoints = HeadAndHands(Quaternion::Euler(0, 15, 0), Quaternion::identity, Quaternion::identity);
    // Appends two identity quaternions, (0, 0, 0, 1) each, which makes 29 numbers. The extra
    // length must not cause the payload to be refused.
    for (int i = 0; i < 8; ++i)
        withJoints.push_back(i % 4 == 3 ? 1.0f : 0.0f);
    before = avatar->PoseStack().Nodes().size();
    Raise(guide, Code::EVENT_ANIM_RIFT_HEAD_HANDS, Room::RoomValue(withJoints));
    ASSERT_TRUE(Arrived(avatar, before));
    driver.Step(4);
    EXPECT_TRUE(headJointYaw(15));

    // 101, as boxed numbers.
    Room::RoomValueArray boxed;
    // The same seven numbers as a generic array instead of a float array. Both forms have to be
    // read, and the yaw must go from 15 back to 0.
    for (float f : {0.0f, 1.6f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        boxed.emplace_back(f);
    before = avatar->PoseStack().Nodes().size();
    Raise(guide, Code::EVENT_ANIM_HEAD, Room::RoomValue(boxed));
    ASSERT_TRUE(Arrived(avatar, before));
    driver.Step(4);
    EXPECT_TRUE(headJointYaw(0));
    // A head-only pose brings the default hands with it, so the hands of the previous event do not
    // linger.
    EXPECT_EQ(avatar->PoseStack().pose.leftHandPosition, Vector3(-0.3f, -0.5f, 0)) << "default hands";

    // onHead and onHeadHands push as 101 and 102 do, without the controllers.
    const auto q = Quaternion::Euler(0, 70, 0);
    before = avatar->PoseStack().Nodes().size();
    // The call takes position and rotation as two separate arrays of three and four numbers, where
    // the event packs them into one.
    ASSERT_TRUE(guide.Client().Rpc(
        "onHead", Room::RpcTarget::Others(),
        {Room::RoomValue(Floats({0, 1.5f, 0})), Room::RoomValue(Floats({q.x, q.y, q.z, q.w}))}));
    ASSERT_TRUE(Arrived(avatar, before));
    driver.Step(4);
    EXPECT_TRUE(headJointYaw(70));
    before = avatar->PoseStack().Nodes().size();
    // Six arrays: head, left hand and right hand, each as position and rotation. The left hand's x
    // of -1 shows below that the sides were not swapped.
    ASSERT_TRUE(
        guide.Client().Rpc("onHeadHands", Room::RpcTarget::Others(),
                           {Room::RoomValue(Floats({0, 1.5f, 0})), Room::RoomValue(Floats({0, 0, 0, 1})),
                            Room::RoomValue(Floats({-1, 1, 0})), Room::RoomValue(Floats({0, 0, 0, 1})),
                            Room::RoomValue(Floats({1, 1, 0})), Room::RoomValue(Floats({0, 0, 0, 1}))}));
    ASSERT_TRUE(Arrived(avatar, before));
    driver.Step(4);
    EXPECT_TRUE(headJointYaw(0));
    EXPECT_EQ(avatar->PoseStack().pose.leftHandPosition, Vector3(-1, 1, 0));
    // Still the turn from the second 102, so none of the events and calls since then has touched
    // the controller.
    EXPECT_LT(Quaternion::Angle(left->rotation(), leftTurn), 0.1f);

    // 103, 104 and 106: which hands, controllers and lasers show.
    Raise(guide, Code::EVENT_ANIM_CONTROLLER_VISIBILITY, Room::RoomValue(std::vector<bool>{false, true}));
    Raise(guide, Code::EVENT_ANIM_LASER_TRIGGERED, Room::RoomValue(std::vector<bool>{true, false}));
    // The laser event was raised last, so once it shows, the controller event before it has been
    // handled too.
    ASSERT_TRUE(PumpUntil([&] { return hands->showLeftLaser; }));
    EXPECT_FALSE(hands->controllerLeft->activeSelf());
    EXPECT_TRUE(hands->controllerRight->activeSelf());
    // A laser that is switched on shows its effect while its beam stays inactive, and this holds
    // although the controller on that side is hidden.
    EXPECT_TRUE(hands->leftLaser->effect->activeSelf());
    EXPECT_FALSE(hands->leftLaser->beam->activeSelf());
    EXPECT_FALSE(hands->rightLaser->effect->activeSelf());
}

TEST_F(PoseSyncTest, AWebClientsDirectionIsTakenOncePerSendCycle) {
    auto& guide = Joined();
    auto* avatar = GuideRig(guide, GuestType::Web);
    auto* rig = avatar->Driver();
    ASSERT_TRUE(rig && rig->targetingObject);
    // Web clients send the direction as text, in a map nested under "data", so each component has
    // to be parsed.
    auto direction = [](const char* x, const char* y, const char* z) {
        Room::RoomValueMap data{{"x", Room::RoomValue(std::string(x))},
                                {"y", Room::RoomValue(std::string(y))},
                                {"z", Room::RoomValue(std::string(z))}};
        return Room::RoomValue(Room::RoomValueMap{{"data", Room::RoomValue(data)}});
    };
    // The orientation time grows by one frame's time at each of this device's 101.
    driver.Step(48);
    EXPECT_NEAR(avatar->OrientationTime(), 0.05f, 1e-6f);
    Raise(guide, Code::EVENT_ANIM_HEAD_WEB, direction("0.0", "0", "-2"));
    ASSERT_TRUE(Arrived(avatar, 0));
    // Taking a direction sets the time back to zero. While it is zero, further directions are
    // ignored until this device's next head send adds to it.
    EXPECT_EQ(avatar->OrientationTime(), 0.0f);
    Raise(guide, Code::EVENT_ANIM_HEAD_WEB, direction("1", "0", "0"));
    // A marker behind it shows when the second has been handled.
    Raise(guide, Code::EVENT_ANIM_HEAD_WEB_CARDBOARD,
          Room::RoomValue(Room::RoomValueMap{
              {"data",
               Room::RoomValue(Room::RoomValueMap{{"cardboard_x", Room::RoomValue(std::string("0"))},
                                                  {"cardboard_y", Room::RoomValue(std::string("0"))},
                                                  {"cardboard_z", Room::RoomValue(std::string("0"))},
                                                  {"cardboard_w", Room::RoomValue(std::string("0"))}})}}));
    // The cardboard event is accepted although the time is zero, so it can serve as the marker.
    ASSERT_TRUE(PumpUntil([&] {
        const auto& nodes = avatar->PoseStack().Nodes();
        return !nodes.empty() && nodes.back().pose.isCardboard;
    }));
    const auto& nodes = avatar->PoseStack().Nodes();
    ASSERT_GE(nodes.size(), 2u);
    EXPECT_TRUE(nodes.back().pose.cardboardRotation == Quaternion::identity)
        << "a zero quaternion is identity";
    // Traced: (0, 0, -2) becomes (0, 0, 2) and then (0, 0, 1). Had the second direction been
    // taken, its node would sit here in front of the marker with x 1.
    EXPECT_EQ(nodes[nodes.size() - 2].pose.headPosition, Vector3(0, 0, 1))
        << "(x, -y, -z) normalised; the second is ignored";
}

TEST_F(PoseSyncTest, MalformedPayloadsOfEveryCodeAreDroppedWithOneLineEach) {
    auto& guide = Joined();
    auto* avatar = GuideRig(guide);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Room::RoomValueArray withText{Room::RoomValue(1.0f), Room::RoomValue(std::string("x"))};
    struct Case {
        std::uint8_t code;
        Room::RoomValue payload;
    };
    // Covers the ways a payload can be wrong: too few numbers (6 of 7, 20 and 10 of 21), another
    // type, a value that is not finite, text among numbers, one flag instead of two, a missing or
    // flat "data", text that is no number, and missing components.
    const std::vector<Case> cases = {
        {Code::EVENT_ANIM_HEAD, Room::RoomValue(Floats({0, 1, 0, 0, 0, 0}))},
        {Code::EVENT_ANIM_HEAD, Room::RoomValue(std::string("head"))},
        {Code::EVENT_ANIM_HEAD, Room::RoomValue(Floats({0, nan, 0, 0, 0, 0, 1}))},
        {Code::EVENT_ANIM_HEAD, Room::RoomValue(withText)},
        {Code::EVENT_ANIM_ANDROID_HEAD_HANDS, Room::RoomValue(std::vector<float>(20, 0.0f))},
        {Code::EVENT_ANIM_RIFT_HEAD_HANDS, Room::RoomValue(std::vector<float>(10, 0.0f))},
        {Code::EVENT_ANIM_HAND_VISIBILITY, Room::RoomValue(std::vector<bool>{true})},
        {Code::EVENT_ANIM_CONTROLLER_VISIBILITY, Room::RoomValue(Floats({1, 0}))},
        {Code::EVENT_ANIM_LASER_TRIGGERED, Room::RoomValue(Room::RoomValueMap{})},
        {Code::EVENT_ANIM_HEAD_WEB, Room::RoomValue(Room::RoomValueMap{})},
        {Code::EVENT_ANIM_HEAD_WEB,
         Room::RoomValue(Room::RoomValueMap{{"data", Room::RoomValue(std::string("x=1"))}})},
        {Code::EVENT_ANIM_HEAD_WEB,
         Room::RoomValue(Room::RoomValueMap{
             {"data", Room::RoomValue(Room::RoomValueMap{{"x", Room::RoomValue(std::string("abc"))},
                                                         {"y", Room::RoomValue(std::string("0"))},
                                                         {"z", Room::RoomValue(std::string("1"))}})}})},
        {Code::EVENT_ANIM_HEAD_WEB_CARDBOARD,
         Room::RoomValue(Room::RoomValueMap{
             {"data",
              Room::RoomValue(Room::RoomValueMap{{"cardboard_x", Room::RoomValue(std::string("0"))}})}})},
    };
    for (const auto& c : cases)
        Raise(guide, c.code, c.payload);
    // Two numbers for the position and no rotation at all. This call accounts for the one line
    // added to the number of cases below.
    ASSERT_TRUE(guide.Client().Rpc("onHead", Room::RpcTarget::Others(), {Room::RoomValue(Floats({0, 1}))}));
    auto dropped = [&] {
        std::size_t n = 0;
        // Counts lines that start with the driver's name and contain the drop marker, so other log
        // output does not disturb the count.
        for (const auto& line : logs.Lines())
            if (line.find("NuvokAvatarDriver | ") == 0 && line.find(" dropped: ") != std::string::npos)
                ++n;
        return n;
    };
    ASSERT_TRUE(PumpUntil([&] { return dropped() >= cases.size() + 1; })) << logs.Joined();
    // Two more frames give surplus lines a chance to appear before the exact count is taken.
    driver.Step(2);
    EXPECT_EQ(dropped(), cases.size() + 1);
    // None of the payloads may leave even a partly read pose behind. A NaN that got in would spoil
    // the blended pose.
    EXPECT_TRUE(avatar->PoseStack().Nodes().empty());
    // The first case traced to its message: six numbers where a head pose needs seven, logged as
    // information with the sender's actor number.
    EXPECT_TRUE(logs.Has(
        Engine::LogLevel::Info,
        fmt::format("NuvokAvatarDriver | Event 101 from actor {0} dropped: it holds 6 numbers, fewer "
                    "than 7.",
                    guide.ActorNumber())));
    EXPECT_TRUE(avatar->Driver()) << "the rig goes on";
}

} // namespace
