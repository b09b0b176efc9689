/*
 * Checks how avatar poses are blended, stacked and applied to rig joints, without a room server. A
 * pose is pushed onto a record's pose stack, the frame driver steps, and the rig reads the blended
 * result to turn its head joint, body or targeting objects. New poses gain a quarter of their
 * weight per frame, which is why the rig tests step four frames before they expect a pose in full.
 * The rig tests fill in an avatar record first and then spawn it, since spawning is what gives it
 * a driver.
 */
#include <cmath>
#include <optional>

#include "app/interfaces/ISettingsService.h"
#include "live/avatars/AvatarDriver.h"
#include "live/avatars/AvatarHandDriver.h"
#include "live/avatars/AvatarLOD.h"
#include "live/avatars/AvatarPose.h"
#include "live/avatars/BaseAvatar.h"
#include "live/avatars/JointGetter.h"
#include "live/avatars/NuvokAvatar.h"
#include "live/tests/AvatarFixture.h"
#include "platform/engine/scene/Transform.h"
#include "platform/room/Player.h"

using namespace Corvane::Avatars;
using Corvane::Core::Guests::GuestType;
using Engine::GameObject;
using Engine::Quaternion;
using Engine::Vector3;

namespace {

bool Near(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
    return (a - b).Magnitude() < tolerance;
}

// The left hand position and right hand rotation differ from the defaults on purpose, so that a
// reset which forgets the hands shows up.
AvatarPose Turned(float yaw, Vector3 head = {0, 1.6f, 0}) {
    AvatarPose pose;
    pose.headPosition = head;
    pose.headRotation = Quaternion::Euler(0, yaw, 0);
    pose.leftHandPosition = {-1, 0, 0};
    pose.rightHandRotation = Quaternion::Euler(90, 0, 0);
    return pose;
}

TEST(AvatarPose, DefaultsResetAndBlend) {
    AvatarPose pose;
    EXPECT_EQ(pose.leftHandPosition, Vector3(-0.3f, -0.5f, 0));
    EXPECT_EQ(pose.rightHandPosition, Vector3(0.3f, -0.5f, 0));
    EXPECT_FALSE(pose.isCardboard);

    AvatarPose target = Turned(90, {0, 2, 0});
    target.cardboardRotation = Quaternion::Euler(10, 0, 0);
    target.isCardboard = true;
    struct Case {
        float alpha;
        float headY;
        float yaw;
        bool cardboard;
    };
    // The blend starts from a default pose with the head at y 0 and yaw 0, and the target has y 2
    // and yaw 90. Half weight gives 0 + (2 - 0) * 0.5 = 1 and 45 degrees. Weights outside 0 to 1
    // act as the nearest end: -1 changes nothing and 3 gives the target itself.
    const Case cases[] = {
        {-1, 0, 0, false}, {0, 0, 0, false}, {0.5f, 1, 45, false}, {1, 2, 90, true}, {3, 2, 90, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        AvatarPose blended;
        blended.blend(target, c.alpha);
        EXPECT_NEAR(blended.headPosition.y, c.headY, 1e-4f);
        EXPECT_NEAR(Quaternion::Angle(blended.headRotation, Quaternion::Euler(0, c.yaw, 0)), 0, 0.05f);
        EXPECT_EQ(blended.isCardboard, c.cardboard) << "only a copy carries the cardboard state";
    }
    target.reset();
    EXPECT_EQ(target.headPosition, Vector3::zero);
    EXPECT_EQ(target.leftHandPosition, Vector3(-0.3f, -0.5f, 0));
    EXPECT_EQ(target.rightHandRotation, Quaternion::identity);
}

TEST(AvatarPoseStack, ANewPoseFadesInOverFourFramesAndTheQueueCollapses) {
    AvatarPoseStack stack;
    stack.Push(Turned(0, {0, 1, 0}));
    stack.Push(Turned(0, {0, 2, 0}));
    // Frame by frame: the first node's weight, the second's, the nodes kept.
    struct Step {
        float first;
        float second;
        std::size_t nodes;
    };
    // Both nodes were pushed before the first update, so they gain weight together. When the newer
    // one reaches 1 it hides what lies below it, and the older node is dropped.
    const Step steps[] = {{0.25f, 0.25f, 2}, {0.5f, 0.5f, 2}, {0.75f, 0.75f, 2}, {1.0f, 1.0f, 1}};
    float expectedY = 0;
    for (const auto& step : steps) {
        stack.Update();
        // Blended from the reset pose: first node by its weight, then the second.
        expectedY = (0 + (1 - 0) * step.first);
        // Traced for the first frame: the first node gives 0.25, then the second gives 0.25 + (2 -
        // 0.25) * 0.25 = 0.6875. The following frames give 1.25, 1.6875 and 2.
        expectedY = expectedY + (2 - expectedY) * step.second;
        EXPECT_NEAR(stack.pose.headPosition.y, expectedY, 1e-4f);
        EXPECT_EQ(stack.Nodes().size(), step.nodes);
    }
    EXPECT_NEAR(stack.pose.headPosition.y, 2.0f, 1e-5f);
    // The last node stays in the queue at full weight, so the stack keeps its pose when nothing
    // new arrives.
    EXPECT_FLOAT_EQ(stack.Nodes().front().alpha, 1.0f);
    // A pose that never gets blended (a rig that does not update) does not pile up.
    for (int i = 0; i < 100; ++i)
        stack.Push(Turned(0));
    EXPECT_EQ(stack.Nodes().size(), AvatarPoseStack::maxNodes);
}

TEST(JointGetter, FindsTheLastPartAndItsFirstActiveJointAndKeepsIt) {
    Testing::FrameDriver driver;
    auto* root = GameObject::Create("Rig");
    auto* partA = GameObject::Create("Armature", root);
    GameObject::Create("Head", partA);
    auto* model = GameObject::Create("Model", root);
    auto* partB = GameObject::Create("Armature", model);
    // This inactive joint is a direct child and comes before the nested one, so a search that
    // ignored the active state would return it.
    auto* hidden = GameObject::Create("Head", partB);
    hidden->SetActive(false);
    auto* neck = GameObject::Create("Neck", partB);
    auto* head = GameObject::Create("Head", neck);

    JointGetter getter{"Armature", "Head"};
    EXPECT_EQ(getter.GetJoint(root), head) << "the last part named, its first active joint";
    // This also destroys the joint the getter has cached. The next lookup must notice that and
    // fall back to the remaining part's joint instead of handing out the old pointer.
    GameObject::DestroyImmediate(partB);
    EXPECT_EQ(getter.GetJoint(root), partA->GetChild(0)) << "a joint that went is looked up again";
    getter.ClearCache();
    JointGetter none{"Armature", "Tail"};
    EXPECT_EQ(none.GetJoint(root), nullptr);
    EXPECT_FALSE(none.joint);
}

class RigPoseTest : public AvatarTesting::AvatarFixture {
protected:
    // Sets up the record but leaves spawning to the test, so that type and model address are in
    // place before a driver is made.
    NuvokAvatar* Record(GuestType type, std::int32_t actor = 4) {
        auto* avatar = NuvokAvatarLocator::GetOrCreate(
            std::make_shared<Room::Player>(actor, std::nullopt, false, false, Room::RoomValueMap{}));
        avatar->SetType(type);
        avatar->SetUsername("Ben");
        avatar->SetAvatarUrl(Url("harbour"));
        avatar->SetHasPositionBeenSet(true);
        return avatar;
    }
};

TEST_F(RigPoseTest, AHeadsetRigTurnsItsHeadJointAndItsBodyOnlyBeyondFortyFiveDegrees) {
    Avatars({"harbour"});
    Start();
    Fill();
    auto* avatar = Record(GuestType::VR);
    avatar->Spawn();
    driver.Step();
    auto* rig = avatar->Driver();
    ASSERT_TRUE(rig && rig->AvatarObject());
    auto* body = rig->AvatarObject()->transform();
    // Head yaws; the body follows at (excess beyond 45 degrees) x frame time x speed 1.
    for (float yaw : {30.0f, -45.0f, 90.0f, -100.0f}) {
        SCOPED_TRACE(yaw);
        // Starts each yaw from an unturned body, because the previous yaw may have left it
        // rotated.
        body->SetRotation(Quaternion::identity);
        avatar->PoseStack().Push(Turned(yaw));
        // Four frames bring the pushed pose to full weight, so the head target no longer moves
        // during the frame measured below.
        driver.Step(4);
        auto* head = rig->LastHeadJoint();
        ASSERT_TRUE(head);
        EXPECT_EQ(head->name(), "Head");
        // The head joint took the blended pose, then the body turned under it.
        EXPECT_NEAR(Quaternion::Angle(rig->Pose().headRotation, Quaternion::Euler(0, yaw, 0)), 0, 0.1f);
        // The look direction is flattened to the ground plane, so the angle compares headings
        // alone.
        const Vector3 look = Quaternion::Euler(0, yaw, 0) * Vector3::forward;
        const float a = Vector3::SignedAngle(body->forward(), Vector3(look.x, 0, look.z), Vector3::up);
        // The body has already turned a little during the four frames, so the expectation uses the
        // angle that is left. With 85 degrees left it is (85 - 45) * 0.05 = 2 degrees in this
        // frame, and with -95 it is -2.5.
        const float expected = std::fabs(a) > 45 ? (a > 0 ? 1 : -1) * (std::fabs(a) - 45) * 0.05f : 0.0f;
        const Quaternion before = body->rotation();
        driver.Step();
        const float turned = Vector3::SignedAngle(before * Vector3::forward, body->forward(), Vector3::up);
        EXPECT_NEAR(turned, expected, 1e-3f);
        // The fade into these two yaws also stays within 45 degrees, so the body must not have
        // moved in any of the five frames.
        if (std::fabs(yaw) <= 45) {
            EXPECT_TRUE(Quaternion::Approximately(body->rotation(), Quaternion::identity))
                << "within 45 degrees the body stays";
        }
    }
}

TEST_F(RigPoseTest, AWebRigLooksAlongItsDirectionAndFallsBackToTheSide) {
    Start();
    auto* avatar = Record(GuestType::Web);
    avatar->Spawn();
    auto* rig = avatar->Driver();
    ASSERT_TRUE(rig);
    ASSERT_TRUE(rig->targetingObject && rig->targetingObject90);
    driver.Step();
    EXPECT_TRUE(Near(rig->targetingObject->forward(), {1, 0, 0})) << "no direction yet";
    AvatarPose pose;
    // For a web rig the head position carries a viewing direction. This one has length 1, so it
    // can be compared with the forward vector directly.
    pose.headPosition = Vector3(0.6f, 0, 0.8f);
    avatar->PoseStack().Push(pose);
    driver.Step(4);
    EXPECT_TRUE(Near(rig->targetingObject->forward(), {0.6f, 0, 0.8f}));
    pose.headPosition = Vector3(0, 0, -1);
    avatar->PoseStack().Push(pose);
    // All four frames matter here: after three, x would still be 0.6 * 0.25 = 0.15, and the
    // fallback needs x and y at zero.
    driver.Step(4);
    EXPECT_TRUE(Near(rig->targetingObject->forward(), {1, 0, 0})) << "x and y zero: along (1, 0, 0)";
}

TEST_F(RigPoseTest, ACardboardRotationTakesEffectOnceFullyBlended) {
    Start();
    auto* avatar = Record(GuestType::Web);
    avatar->Spawn();
    auto* rig = avatar->Driver();
    ASSERT_TRUE(rig && rig->cardboardTargetingObject);
    driver.Step();
    AvatarPose pose;
    pose.cardboardRotation = Quaternion::Euler(0, 60, 0);
    pose.isCardboard = true;
    avatar->PoseStack().Push(pose);
    // The cardboard flag is not interpolated. At weights 0.25, 0.5 and 0.75 it stays false, and
    // the fourth frame copies the pose with its flag.
    for (int frame = 1; frame <= 4; ++frame) {
        driver.Step();
        const bool applied =
            Quaternion::Angle(rig->cardboardTargetingObject->rotation(), Quaternion::Euler(0, 60, 0)) < 0.1f;
        EXPECT_EQ(applied, frame == 4) << frame;
    }
}

TEST_F(RigPoseTest, AReloadedModelIsNotDrivenThroughTheOldModelsJoints) {
    Avatars({"harbour", "meadow"});
    Start();
    Fill();
    auto* avatar = Record(GuestType::VR);
    avatar->Spawn();
    driver.Step(2);
    auto* rig = avatar->Driver();
    ASSERT_TRUE(rig->LastHeadJoint());
    auto* oldModel = rig->AvatarObject();
    auto* oldHead = rig->LastHeadJoint();
    GameObject* other = nullptr;
    ASSERT_TRUE(provider->TryGet(Url("meadow"), other));
    // The old model is detached before it is cleaned up, and the new one is attached before it is
    // activated, so the rig holds no model in between.
    rig->SetAvatarObject(nullptr);
    oldModel->CleanUp();
    rig->SetAvatarObject(other->GetComponent<BaseAvatar>());
    other->SetActive(true);
    // The joint must be forgotten at the swap itself, before a frame has run, or the next frame
    // could still write to the old model.
    EXPECT_FALSE(rig->LastHeadJoint());
    driver.Step();
    ASSERT_TRUE(rig->LastHeadJoint());
    EXPECT_NE(rig->LastHeadJoint(), oldHead);
    // The joint has to hang below this rig, which shows that the lookup went through the newly
    // attached model.
    EXPECT_EQ(rig->LastHeadJoint()->transform()->root(), rig->transform());
}

class Lods final : public Framework::BaseService, public Corvane::ISettingsService {
public:
    explicit Lods(bool on) : BaseService("SettingsService"), on(on) {}
    bool UseAvatarVisibilityLODs() const override { return on; }
    bool EnablePlayerPositionChange() const override { return true; }
    bool on;
};

TEST_F(RigPoseTest, TheSettingDecidesWhetherARigKeepsItsLevelOfDetail) {
    struct Case {
        const char* name;
        std::optional<bool> setting;
        bool lod;
    };
    const Case cases[] = {
        {"on", true, true}, {"off", false, false}, {"no settings service", std::nullopt, false}};
    std::int32_t actor = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own registry, so the provider pointer from the previous case is not
        // carried over.
        provider = nullptr;
        Start();
        if (c.setting)
            registry->RegisterService<Lods>(*c.setting);
        // Drops earlier lines, so an error counted below belongs to this case.
        logs.Clear();
        auto* avatar = Record(GuestType::Web, ++actor);
        avatar->Spawn();
        ASSERT_TRUE(avatar->Driver());
        driver.Step();
        EXPECT_EQ(avatar->Driver()->GetComponent<AvatarLOD>() != nullptr, c.lod);
        // A setting of false and a missing service both leave the rig without the component. The
        // error line is what tells the two apart.
        EXPECT_EQ(logs.Has(Engine::LogLevel::Error,
                           "AvatarDriver requires an active ISettingsService in the scene."),
                  !c.setting.has_value());
        EXPECT_TRUE(avatar->Driver()->AvatarVisualsRoot()->activeSelf());
        // The avatars go before the registry is torn down, so no rig outlives the services it was
        // spawned with.
        NuvokAvatarLocator::DestroyAll();
        registry->Teardown();
        registry.reset();
    }
}

} // namespace
