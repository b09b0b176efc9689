/*
 * Raises stick and touchpad events at a PlayspaceRotate and reads the net turns back from the
 * playspace's yaw. Both devices send the same action for the right hand, so the kind of controller
 * decides the rule: a thumbstick turns on the event itself, a touchpad in the next frame once the
 * finger has covered enough distance. The table tests run many cases on one fixture, so each case
 * first resets the rotation and returns the input to (0, 0), which readies the snap turn again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/input/PlayspaceRotate.h"
#include "platform/engine/math/Math.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/input/GlobalInputListener.h"
#include "platform/framework/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RayPointerInputModule.h"
#include "platform/ui/RectTransform.h"
#include "testing/FrameDriver.h"

using Corvane::Input::PlayspaceRotate;
using Engine::Vector2;
using namespace Framework::Input;

namespace {

// A listener that consumes every two-axis event before the snap turn sees it.
struct UsesDirectionEvents : Engine::ComponentT<UsesDirectionEvents, GlobalInputListener>,
                             IInputChangedHandler<Vector2> {
    void OnInputChanged(InputEventDataOf<Vector2>& eventData) override { eventData.Use(); }
};

class InputSnapTurnTest : public ::testing::Test {
protected:
    void SetUp() override {
        playspace = Engine::GameObject::Create("Playspace");
        rotate = Engine::GameObject::Create("Snap turn")->AddComponent<PlayspaceRotate>();
        rotate->rotateDirectionInputAction = direction;
        rotate->rotationTarget = playspace->transform();
        stick = input.AddController("Right Touch", Handedness::Right, ControllerType::OculusTouch);
        touchpad = input.AddController("G2 4K", Handedness::Right, ControllerType::PicoG24K);
        driver.Step();
    }

    void Move(const std::shared_ptr<Controller>& controller, Vector2 value) {
        input.RaisePositionInputChanged(controller->GetInputSource(), controller->ControllerHandedness(),
                                        direction, value);
    }
    // Turns so far: +1 per 30 degrees clockwise seen from above.
    int Turns() const {
        // DeltaAngle folds the yaw into half a circle either way, so a left turn read as 330
        // degrees becomes -30 and counts -1. The count is net: one turn right and one left give 0.
        float yaw = Engine::Mathf::DeltaAngle(0.0f, playspace->transform()->eulerAngles().y);
        return static_cast<int>(std::lround(yaw / 30.0f));
    }

    InputSystem input;
    Testing::FrameDriver driver{0.1};
    InputAction direction{5, "Thumbstick", AxisType::DualAxis};
    Engine::GameObject* playspace = nullptr;
    PlayspaceRotate* rotate = nullptr;
    std::shared_ptr<Controller> stick;
    std::shared_ptr<Controller> touchpad;
};

TEST_F(InputSnapTurnTest, ThumbstickTurnsOncePerFlick) {
    struct Case {
        const char* name;
        std::vector<Vector2> values;
        int turns;
    };
    // x must reach 0.5 to either side and y may be at most 0.3, both ends included. After a turn
    // the stick has to return to the centre, and 0.2 is not enough: 0.7, 0.2, -0.7 gives one turn.
    // A push refused as too diagonal does not use up the flick.
    const Case cases[] = {
        {"right flick", {{0.6f, 0.2f}}, 1},
        {"holding adds nothing", {{0.6f, 0.2f}, {0.6f, 0.2f}, {0.9f, 0.0f}}, 1},
        {"too diagonal", {{0.6f, 0.4f}}, 0},
        {"left at the edges", {{-0.5f, -0.3f}}, -1},
        {"right at the edges", {{0.5f, 0.3f}}, 1},
        {"too weak", {{0.49f, 0.0f}, {-0.49f, 0.0f}}, 0},
        {"across without centring", {{0.7f, 0.0f}, {0.2f, 0.0f}, {-0.7f, 0.0f}}, 1},
        {"centre resets", {{0.7f, 0.0f}, {0.0f, 0.0f}, {0.7f, 0.0f}}, 2},
        {"back and forth through the centre", {{0.7f, 0.0f}, {0.0f, 0.0f}, {-0.7f, 0.0f}}, 0},
        {"a diagonal push then level", {{0.6f, 0.5f}, {0.6f, 0.1f}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        playspace->transform()->SetRotation(Engine::Quaternion::identity);
        // The first row ends with the stick held at 0.6; without centring, the next row's push
        // would count as the same flick.
        Move(stick, {0.0f, 0.0f});
        for (auto value : c.values)
            Move(stick, value);
        EXPECT_EQ(Turns(), c.turns);
    }
}

TEST_F(InputSnapTurnTest, TurnsAboutTheTargetsOwnUpAxisByTheConfiguredAngle) {
    // Turns() divides by 30 and would have to round 1.5 here, so the forward vector is checked
    // instead: a yaw of 45 degrees gives about (0.707, 0, 0.707), with positive x meaning right.
    rotate->totalRotatePerSwipe = 45.0f;
    Move(stick, {0.8f, 0.0f});
    auto forward = playspace->transform()->forward();
    EXPECT_NEAR(forward.x, std::sin(Engine::Mathf::Deg2Rad * 45.0f), 1e-5f);
    EXPECT_NEAR(forward.z, std::cos(Engine::Mathf::Deg2Rad * 45.0f), 1e-5f);
}

TEST_F(InputSnapTurnTest, EventsThatAreNotTheSnapTurnsTurnNothing) {
    // Another action.
    input.RaisePositionInputChanged(stick->GetInputSource(), Handedness::Right,
                                    InputAction(6, "Touchpad", AxisType::DualAxis), {0.9f, 0.0f});
    // A source without a detected controller.
    auto voice = input.RequestNewInputSource("Voice", InputSourceType::Voice);
    input.RaiseSourceDetected(voice);
    input.RaisePositionInputChanged(voice, Handedness::None, direction, {0.9f, 0.0f});
    EXPECT_EQ(Turns(), 0);
    // A matching event still turns, so the zero above comes from refused events, and refusing them
    // did not use up the flick.
    Move(stick, {0.9f, 0.0f});
    EXPECT_EQ(Turns(), 1);
}

TEST_F(InputSnapTurnTest, AUsedEventDoesNotTurn) {
    // Every global listener hears the event in registration order; the snap
    // turn is registered again after the consumer so that it sees it used.
    rotate->gameObject()->SetActive(false);
    Engine::GameObject::Create("Consumer")->AddComponent<UsesDirectionEvents>();
    rotate->gameObject()->SetActive(true);
    Move(stick, {0.9f, 0.0f});
    EXPECT_EQ(Turns(), 0);
}

TEST_F(InputSnapTurnTest, APointerOverUIDoesNotTurn) {
    using namespace Engine::UI;
    auto* esObject = Engine::GameObject::Create("EventSystem");
    esObject->AddComponent<EventSystem>();
    auto* module = esObject->AddComponent<RayPointerInputModule>();
    auto* canvasObject = Engine::GameObject::Create("Panel");
    canvasObject->AddComponent<Canvas>();
    RectTransform::Of(canvasObject)->SetSizeDelta({4.0f, 4.0f});
    auto* image = Engine::GameObject::Create("Background", canvasObject);
    RectTransform::Of(image)->SetSizeDelta({4.0f, 4.0f});
    image->AddComponent<Image>();

    const Engine::Vector3 viewer{0.0f, 0.0f, -10.0f};
    module->SetPointer(0, Engine::Ray(viewer, Engine::Vector3{0.0f, 0.0f, 1.0f}), false);
    module->Process();
    ASSERT_TRUE(EventSystem::current()->IsPointerOverGameObject());
    Move(stick, {0.9f, 0.0f});
    EXPECT_EQ(Turns(), 0);

    // The ray leaves the panel: the same flick now turns.
    module->SetPointer(0, Engine::Ray(viewer, Engine::Vector3{1.0f, 0.0f, 0.0f}), false);
    module->Process();
    ASSERT_FALSE(EventSystem::current()->IsPointerOverGameObject());
    // Centring makes the next push a new flick, whether or not the blocked one used up the turn.
    Move(stick, {0.0f, 0.0f});
    Move(stick, {0.9f, 0.0f});
    EXPECT_EQ(Turns(), 1);
}

TEST_F(InputSnapTurnTest, TouchpadTurnsOnceTheSwipeCoversOneAndAHalf) {
    struct Case {
        const char* name;
        std::vector<float> xs; // one per frame
        int turns;
    };
    // Distance runs from the first touch: -0.8 to 0.7 is 1.5 and turns, 0.5 to -0.5 is 1.0 and
    // does not. 0.7 and 0.8 have no exact float form, so their row checks that rounding does not
    // lose the turn. The slow row covers 0.5, 1.0, then 1.6, where it turns.
    const Case cases[] = {
        {"exactly 1.5 to the right", {-0.75f, 0.75f}, 1},
        {"1.5 from inexact values", {-0.8f, 0.7f}, 1},
        {"1.4 is not enough", {-0.7f, 0.7f}, 0},
        {"half a pad to the left", {0.5f, -0.5f}, 0},
        {"a full swipe to the left", {0.8f, -0.8f}, -1},
        {"slowly across", {-0.8f, -0.3f, 0.2f, 0.8f, 1.0f}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        playspace->transform()->SetRotation(Engine::Quaternion::identity);
        Move(touchpad, {0.0f, 0.0f});
        // The lift gets a frame of its own, because a touchpad is judged per frame.
        driver.Step();
        for (float x : c.xs) {
            Move(touchpad, {x, 0.1f});
            driver.Step();
        }
        EXPECT_EQ(Turns(), c.turns);
    }
}

TEST_F(InputSnapTurnTest, TouchpadTurnsAtTheFrameTheDistanceIsReachedAndOnlyOnce) {
    Move(touchpad, {-0.8f, 0.0f});
    driver.Step();
    // x passes through 0, but y is 0.1, so this is not the (0, 0) of a lifted finger. The distance
    // so far is 0.8.
    Move(touchpad, {0.0f, 0.1f});
    driver.Step();
    EXPECT_EQ(Turns(), 0);
    Move(touchpad, {0.8f, 0.0f});
    EXPECT_EQ(Turns(), 0) << "a touchpad is judged in the frame, not on the event";
    driver.Step();
    EXPECT_EQ(Turns(), 1);
    // Swiping on without lifting turns no further.
    Move(touchpad, {-0.9f, 0.0f});
    // From 0.8 back to -0.9 is 1.7, enough for a left turn if this touch had not already spent its
    // turn.
    driver.Step(3);
    EXPECT_EQ(Turns(), 1);
    // Lifting the finger (0, 0) allows the next swipe.
    Move(touchpad, {0.0f, 0.0f});
    driver.Step();
    // This swipe goes left by 1.6, so the zero below means one turn back from 1, not that nothing
    // turned.
    for (float x : {0.8f, -0.8f}) {
        Move(touchpad, {x, 0.0f});
        driver.Step();
    }
    EXPECT_EQ(Turns(), 0);
}

} // namespace
