#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "DialogKitFixture.h"
#include "app/ui/CameraRigTagalong.h"
#include "app/ui/UIKitFactory.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/CameraSystem.h"
#include "platform/framework/ServiceRegistry.h"

using namespace Corvane::UI;
using DialogKitTesting::UIKitTest;
using Engine::Quaternion;
using Engine::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The yaw that turns an object at position to face a user at the head.
float FacingYaw(Vector3 position, Vector3 head) {
    return std::atan2(position.x - head.x, position.z - head.z) * Engine::Mathf::Rad2Deg;
}

float Yaw(const Engine::Transform* t) {
    float y = t->eulerAngles().y;
    return y > 180.0f ? y - 360.0f : y;
}

class TagalongTest : public UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        registry = std::make_unique<Framework::ServiceRegistry>();
        registry->RegisterService<Framework::CameraSystem>();
        registry->Start();
        rig = registry->GetService<Framework::ICameraSystem>()->MainCameraRig();
        ASSERT_NE(rig, nullptr);
        // The user stands at the playspace's origin with the head 1.6 m up, looking along +Z.
        rig->HeadCamera()->SetLocalPosition({0, 1.6f, 0});
        panel = Engine::GameObject::Create("Panel");
        panel->transform()->SetPosition({5, 5, 5});
    }
    void TearDown() override {
        registry.reset();
        UIKitTest::TearDown();
    }
    CameraRigTagalong* Add(TagalongMode mode, Vector3 offsets, bool smooth = true) {
        return UIKitFactory::AddTagalong(panel, mode, offsets, smooth);
    }
    Vector3 Position() const { return panel->transform()->position(); }
    void TurnHead(float yaw) { rig->HeadCamera()->SetLocalRotation(Quaternion::Euler(0, yaw, 0)); }

    std::unique_ptr<Framework::ServiceRegistry> registry;
    Framework::CameraRig* rig = nullptr;
    Engine::GameObject* panel = nullptr;
};

TEST_F(TagalongTest, ManualMovesOnlyWhenAskedInFrontOfThePlayspaceAndFacesTheUser) {
    auto* tagalong = Add(TagalongMode::Manual, {0, 0, 2});
    EXPECT_EQ(tagalong->TypeName(), "CameraRigTagalong");
    driver.Step(3);
    EXPECT_EQ(Position(), (Vector3{5, 5, 5}));
    tagalong->UpdateTagalong();
    ExpectNear(Position(), {0, 0, 2}); // from the playspace, not the head's height
    EXPECT_NEAR(Yaw(panel->transform()), 0.0f, 1e-3f);
    TurnHead(90);
    tagalong->UpdateTagalong();
    ExpectNear(Position(), {2, 0, 0});
    EXPECT_NEAR(Yaw(panel->transform()), 90.0f, 1e-3f);
}

TEST_F(TagalongTest, SideAndVerticalOffsetsBendTheDirection) {
    const float h = std::sqrt(2.0f);
    struct Case {
        Vector3 offsets;
        Vector3 expected;
    };
    for (const Case& c :
         {Case{{1, 0, 2}, {h, 0, h}}, Case{{0, 1, 2}, {0, h, h}}, Case{{0, 0, -1}, {0, 0, -1}}}) {
        SCOPED_TRACE(c.offsets.x + 10 * c.offsets.y);
        panel->transform()->SetPosition({5, 5, 5});
        auto* tagalong = Add(TagalongMode::Manual, c.offsets);
        tagalong->UpdateTagalong();
        ExpectNear(Position(), c.expected);
        Engine::GameObject::DestroyImmediate(tagalong);
    }
}

TEST_F(TagalongTest, WithinHalfAMetreItStaysButStillTurnsToTheUser) {
    struct Case {
        Vector3 start;
        bool moves;
    };
    for (const Case& c : {Case{{0.3f, 0, 2.3f}, false}, Case{{0, 0, 2.49f}, false}, Case{{0, 0, 2.51f}, true},
                          Case{{0.6f, 0, 2}, true}}) {
        SCOPED_TRACE(c.start.x + c.start.z);
        panel->transform()->SetPosition(c.start);
        panel->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
        auto* tagalong = Add(TagalongMode::Manual, {0, 0, 2});
        tagalong->UpdateTagalong();
        Vector3 expected = c.moves ? Vector3{0, 0, 2} : c.start;
        ExpectNear(Position(), expected);
        EXPECT_NEAR(Yaw(panel->transform()), FacingYaw(expected, {0, 1.6f, 0}), 1e-2f);
        Engine::GameObject::DestroyImmediate(tagalong);
    }
}

TEST_F(TagalongTest, AutoGlidesEachFrameOrJumpsWithoutSmoothing) {
    panel->transform()->SetPosition({0, 0, 10});
    Add(TagalongMode::Auto, {0, 0, 2});
    driver.Step();
    ExpectNear(Position(),
               Vector3::Slerp({0, 0, 10}, {0, 0, 2}, static_cast<float>(DialogKitTesting::kFrame)));
    driver.Step(40);
    EXPECT_LE(Vector3::Distance(Position(), {0, 0, 2}), CameraRigTagalong::distanceTolerance);

    Engine::GameObject::DestroyImmediate(panel->GetComponent<CameraRigTagalong>());
    Add(TagalongMode::Auto, {0, 0, 2}, false);
    TurnHead(-90);
    driver.Step();
    ExpectNear(Position(), {-2, 0, 0});
}

TEST_F(TagalongTest, OnceMovesWhenItStartsOnly) {
    Add(TagalongMode::Once, {0, 0, 2});
    EXPECT_EQ(Position(), (Vector3{5, 5, 5})) << "not before it starts";
    driver.Step();
    ExpectNear(Position(), {0, 0, 2});
    TurnHead(90);
    driver.Step(5);
    ExpectNear(Position(), {0, 0, 2});
}

TEST_F(TagalongTest, WithoutARigItLeavesThePanelAlone) {
    auto* tagalong = Add(TagalongMode::Auto, {0, 0, 2});
    Engine::GameObject::DestroyImmediate(rig->gameObject());
    driver.Step(3);
    tagalong->UpdateTagalong();
    EXPECT_EQ(Position(), (Vector3{5, 5, 5}));
    EXPECT_TRUE(logs.Lines(Engine::LogLevel::Error).empty());
}

TEST(TagalongWithoutCamerasTest, ItLogsAndRemovesItselfLeavingThePanel) {
    Testing::LogCapture logs;
    Testing::FrameDriver driver(DialogKitTesting::kFrame);
    auto* panel = Engine::GameObject::Create("Panel");
    panel->transform()->SetPosition({1, 1, 1});
    UIKitFactory::AddTagalong(panel, TagalongMode::Auto, {0, 0, 2});
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error,
                         "CameraRigTagalong requires an active ICameraSystem in the scene."));
    driver.Step();
    EXPECT_EQ(panel->GetComponent<CameraRigTagalong>(), nullptr);
    EXPECT_EQ(panel->transform()->position(), (Vector3{1, 1, 1}));
}

} // namespace
