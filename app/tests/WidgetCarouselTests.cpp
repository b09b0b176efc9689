#include <gtest/gtest.h>

#include <cmath>

#include "app/input/PlayspaceRotate.h"
#include "app/ui/widgets/UICarouselBehavior.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RayPointerInputModule.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "testing/FrameDriver.h"

using namespace Nuvok::VirtualTour;
using Engine::GameObject;
using Engine::Vector2;
namespace Input = Framework::Input;

namespace {

class CarouselTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* root = GameObject::Create("carousel");
        view = GameObject::Create("scroll", root)->AddComponent<Engine::UI::ScrollRect>();
        left = GameObject::Create("left", root);
        right = GameObject::Create("right", root);
        carousel = root->AddComponent<UICarouselBehavior>();
        carousel->scrollRect = view;
        carousel->leftButton = left;
        carousel->rightButton = right;
        carousel->scrollInputAction = *input.FindAction("Thumbstick");
        driver.Step(); // Start: the carousel follows the view from here on
    }

    float Position() const { return view->horizontalNormalizedPosition(); }

    Input::InputSystem input; // before the driver: listeners register with it
    Testing::FrameDriver driver{1.0 / 64.0};
    Engine::UI::ScrollRect* view = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    UICarouselBehavior* carousel = nullptr;
};

} // namespace

TEST_F(CarouselTest, PageButtonsShowOnlyWhereThereIsSomewhereToGo) {
    carousel->SetTourCount(4); // one page: nothing to page to
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    driver.Step();
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());

    carousel->SetTourCount(8);
    EXPECT_EQ(view->normalizedPosition(), Vector2(0, 0));
    EXPECT_FALSE(left->activeSelf());
    EXPECT_TRUE(right->activeSelf());

    // The view's own changes (a drag, the thumbstick) update the buttons too.
    carousel->move2ScrollPos(0.5f);
    EXPECT_TRUE(left->activeSelf());
    EXPECT_TRUE(right->activeSelf());
    carousel->rightPressed = true;
    carousel->move2ScrollPos(0.95f);
    EXPECT_TRUE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    EXPECT_FALSE(carousel->rightPressed) << "a hidden button is no longer held";
    EXPECT_EQ(carousel->pressTimer, 0.0f);
}

TEST_F(CarouselTest, OnePressMovesHalfWayAcrossEightToursAndEasesThere) {
    carousel->SetTourCount(8);
    carousel->RightPointerDown();
    driver.Step();
    carousel->RightPointerUp();
    EXPECT_FLOAT_EQ(carousel->scrollPos, 0.5f);
    EXPECT_TRUE(carousel->buttonScrolling);
    EXPECT_NEAR(Position(), 0.05f, 1e-5f) << "a tenth of the way in the first frame";

    EXPECT_TRUE(driver.StepUntil([&] { return !carousel->buttonScrolling; }, 200));
    EXPECT_NEAR(Position(), 0.5f, 0.01f);
    EXPECT_TRUE(left->activeSelf());
    EXPECT_TRUE(right->activeSelf());
}

TEST_F(CarouselTest, HoldingAPageButtonRepeatsEveryTenthOfASecondUntilReleased) {
    carousel->SetTourCount(40); // a page is a tenth of the list
    int moves = 0;
    float lastTarget = carousel->scrollPos;
    auto stepCounting = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            driver.Step();
            if (carousel->scrollPos != lastTarget) {
                ++moves;
                lastTarget = carousel->scrollPos;
            }
        }
    };
    carousel->RightPointerDown();
    stepCounting(1);
    EXPECT_EQ(moves, 1) << "the first page goes at once";
    stepCounting(5); // 0.094 s after the press
    EXPECT_EQ(moves, 1);
    stepCounting(2); // 0.125 s
    EXPECT_EQ(moves, 2);
    stepCounting(14); // about 0.34 s in all
    EXPECT_EQ(moves, 4);

    carousel->RightPointerUp();
    stepCounting(30);
    EXPECT_EQ(moves, 4) << "released: no more pages";
    EXPECT_FALSE(carousel->rightPressed);

    carousel->LeftPointerDown();
    stepCounting(1);
    EXPECT_EQ(moves, 5);
    EXPECT_LT(carousel->scrollPos, Position()) << "the left button pages back";
    carousel->LeftPointerUp();
}

TEST_F(CarouselTest, APagePastAnEndLandsExactlyOnThatEnd) {
    struct Case {
        float start;
        bool right;
        float target; // one page of 8 tours is 0.5, past the end included
        float end;
    };
    for (const Case& c :
         {Case{0.8f, true, 1.3f, 1.0f}, Case{0.2f, false, -0.3f, 0.0f}, Case{0.0f, false, -0.5f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << (c.right ? " right" : " left"));
        carousel->SetTourCount(8);
        carousel->move2ScrollPos(c.start);
        c.right ? carousel->MoveRight() : carousel->MoveLeft();
        EXPECT_FLOAT_EQ(carousel->scrollPos, c.target);
        EXPECT_TRUE(driver.StepUntil([&] { return !carousel->buttonScrolling; }, 200));
        EXPECT_FLOAT_EQ(Position(), c.end);
    }
}

TEST_F(CarouselTest, NoToursMeansNoPageAndNoDivisionByZero) {
    carousel->SetTourCount(0);
    carousel->MoveRight();
    EXPECT_TRUE(std::isfinite(carousel->scrollPos));
    EXPECT_EQ(carousel->scrollPos, 0.0f);
    driver.Step(3);
    EXPECT_EQ(Position(), 0.0f);
    EXPECT_FALSE(right->activeSelf());
}

TEST_F(CarouselTest, ThumbstickScrollsTheListOnlyWhileAPointerFocusesIt) {
    carousel->SetTourCount(8);
    auto* card = GameObject::Create("card", view->gameObject()); // a focus on a card reaches the list
    auto controller =
        input.AddController("Right", Input::Handedness::Right, Input::ControllerType::OculusTouch);
    auto* pointer = controller->GetInputSource()->Pointers()[0].get();
    auto push = [&](float x) {
        return input.RaisePositionInputChanged(controller->GetInputSource(), Input::Handedness::Right,
                                               *input.FindAction("Thumbstick"), {x, 0.0f});
    };

    EXPECT_FALSE(push(1.0f).Used()) << "nothing focused: the push is not the list's";
    EXPECT_EQ(Position(), 0.0f);

    pointer->SetFocusTarget(card);
    EXPECT_TRUE(push(1.0f).Used());
    EXPECT_NEAR(Position(), 1.0f / 64.0f, 1e-6f) << "x times the frame time";
    push(-10.0f);
    EXPECT_EQ(Position(), 0.0f) << "pushed left past the start: the list stays at its start";

    auto other = input.RaisePositionInputChanged(controller->GetInputSource(), Input::Handedness::Right,
                                                 *input.FindAction("Touchpad"), {1.0f, 0.0f});
    EXPECT_FALSE(other.Used()) << "another action is left for the others";

    pointer->SetFocusTarget(GameObject::Create("elsewhere"));
    EXPECT_FALSE(push(1.0f).Used());
    EXPECT_EQ(Position(), 0.0f);
}

// The snap turn hears every thumbstick event as a global listener; it leaves
// the push alone while the UI ray rests on the list, and the list takes it
// through its focus, whichever of the two was registered first.
TEST(CarouselSnapTurnTest, APushOnTheListScrollsAndNeverTurnsWhateverTheListenerOrder) {
    for (bool turnRegisteredFirst : {true, false}) {
        SCOPED_TRACE(turnRegisteredFirst ? "snap turn registered first" : "snap turn registered last");
        Input::InputSystem input;
        Testing::FrameDriver driver{1.0 / 64.0};
        auto* playspace = GameObject::Create("Playspace");
        auto addTurn = [&] {
            auto* turn = GameObject::Create("SnapTurn")->AddComponent<Corvane::Input::PlayspaceRotate>();
            turn->rotateDirectionInputAction = *input.FindAction("Thumbstick");
            turn->rotationTarget = playspace->transform();
        };
        if (turnRegisteredFirst)
            addTurn();

        // A world-space canvas at 2 m ahead: the list, with the page carousel on it.
        auto* list = GameObject::Create("SessionsList");
        list->transform()->SetPosition({0.0f, 0.0f, 2.0f});
        list->AddComponent<Engine::UI::Canvas>();
        Engine::UI::RectTransform::Of(list)->SetSizeDelta({1.0f, 0.5f});
        list->AddComponent<Engine::UI::Image>();
        auto* view = GameObject::Create("ScrollView", list)->AddComponent<Engine::UI::ScrollRect>();
        auto* carousel = list->AddComponent<UICarouselBehavior>();
        carousel->scrollRect = view;
        carousel->scrollInputAction = *input.FindAction("Thumbstick");
        if (!turnRegisteredFirst)
            addTurn();
        auto* events = GameObject::Create("EventSystem");
        events->AddComponent<Engine::UI::EventSystem>();
        auto* module = events->AddComponent<Engine::UI::RayPointerInputModule>();
        driver.Step();
        carousel->SetTourCount(8);

        auto controller =
            input.AddController("Right", Input::Handedness::Right, Input::ControllerType::OculusTouch);
        auto aimAt = [&](Engine::Vector3 point, GameObject* focus) {
            module->SetPointer(0, Engine::Ray({0.0f, 0.0f, 0.0f}, point), false);
            module->Process();
            controller->GetInputSource()->Pointers()[0]->SetFocusTarget(focus);
        };
        auto push = [&] {
            return input.RaisePositionInputChanged(controller->GetInputSource(), Input::Handedness::Right,
                                                   *input.FindAction("Thumbstick"), {1.0f, 0.0f});
        };
        auto yaw = [&] { return Engine::Mathf::DeltaAngle(0.0f, playspace->transform()->eulerAngles().y); };

        aimAt({0.0f, 0.0f, 1.0f}, list);
        EXPECT_TRUE(push().Used());
        EXPECT_GT(view->horizontalNormalizedPosition(), 0.0f);
        EXPECT_EQ(yaw(), 0.0f);

        // Centred, then pushed with the ray beside the list: a turn, and the list stays.
        input.RaisePositionInputChanged(controller->GetInputSource(), Input::Handedness::Right,
                                        *input.FindAction("Thumbstick"), {0.0f, 0.0f});
        const float before = view->horizontalNormalizedPosition();
        aimAt({1.0f, 0.0f, 0.1f}, nullptr);
        EXPECT_FALSE(push().Used());
        EXPECT_EQ(view->horizontalNormalizedPosition(), before);
        EXPECT_NEAR(yaw(), 30.0f, 1e-3f);
    }
}

TEST_F(CarouselTest, AnUnsetThumbstickActionMatchesNothing) {
    carousel->scrollInputAction = Input::InputAction();
    carousel->SetTourCount(8);
    auto controller =
        input.AddController("Right", Input::Handedness::Right, Input::ControllerType::OculusTouch);
    auto e = input.RaisePositionInputChanged(controller->GetInputSource(), Input::Handedness::Right,
                                             *input.FindAction("Thumbstick"), {1.0f, 0.0f});
    EXPECT_FALSE(e.Used());
    EXPECT_EQ(Position(), 0.0f);
}
