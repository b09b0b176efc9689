// Carrying a window by its header with a controller, and the scroll views
// that report drags or pass them on to an enclosing scroll view.
#include <memory>
#include <string>
#include <vector>

#include "app/ui/window/UIDragAwareScrollRect.h"
#include "app/ui/window/UIScrollRectEventBubbling.h"
#include "app/ui/window/UIWindow.h"
#include "app/ui/window/UIWindowHeaderDrag.h"
#include "platform/framework/CameraSystem.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/framework/input/InputSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/tests/UiFixture.h"
#include "testing/LogCapture.h"

using namespace Corvane::UI;
using namespace Framework::Input;
using Engine::GameObject;
using Engine::Quaternion;
using Engine::Vector3;

namespace {

// A registry with the input and camera systems, the head at (0, 1.6, 0), a
// window 2 m in front of it and two controllers whose rays rest on its header.
class WindowHeaderDragTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry = std::make_unique<Framework::ServiceRegistry>();
        input = registry->RegisterService<InputSystem>();
        registry->RegisterService<Framework::CameraSystem>();
        registry->Start();
        head = registry->GetService<Framework::ICameraSystem>()->MainCameraRig()->HeadCamera();
        head->SetPosition({0, 1.6f, 0});

        windowObject = GameObject::Create("Window");
        windowObject->transform()->SetPosition({0, 1.6f, 2});
        header = GameObject::Create("Header", windowObject);
        header->SetActive(false);
        drag = header->AddComponent<UIWindowHeaderDrag>();
        drag->dragInputAction = Select();
        drag->dragTransform = windowObject->transform();
        window = windowObject->AddComponent<UIWindow>();
        window->drag = drag;
        header->SetActive(true);

        right = input->AddController("Right", Handedness::Right, ControllerType::OculusTouch);
        left = input->AddController("Left", Handedness::Left, ControllerType::OculusTouch);
        for (auto* c : {right.get(), left.get()}) {
            c->GetInputSource()->Pointers()[0]->SetFocusTarget(header);
            c->SetPose({{0, 1.6f, 0}, Quaternion::identity});
        }
    }
    void TearDown() override { registry.reset(); }

    InputAction Select() const { return *input->FindAction("Select"); }
    InputAction Menu() const { return *input->FindAction("Menu"); }
    void Down(const std::shared_ptr<Controller>& c, const InputAction& action) {
        input->RaiseOnInputDown(c->GetInputSource(), c->ControllerHandedness(), action);
    }
    void Up(const std::shared_ptr<Controller>& c, const InputAction& action) {
        input->RaiseOnInputUp(c->GetInputSource(), c->ControllerHandedness(), action);
    }
    static bool Locked(const std::shared_ptr<Controller>& c) {
        return c->GetInputSource()->Pointers()[0]->IsFocusLocked();
    }
    Vector3 WindowPosition() const { return windowObject->transform()->position(); }

    Testing::LogCapture logs;
    Testing::FrameDriver driver{0.1};
    std::unique_ptr<Framework::ServiceRegistry> registry;
    InputSystem* input = nullptr;
    Engine::Transform* head = nullptr;
    GameObject* windowObject = nullptr;
    GameObject* header = nullptr;
    UIWindowHeaderDrag* drag = nullptr;
    UIWindow* window = nullptr;
    std::shared_ptr<Controller> right, left;
};

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

} // namespace

TEST_F(WindowHeaderDragTest, TheWindowFollowsTheRayAtItsDistanceFromTheHeadAndFacesTheUser) {
    right->SetPose({{0.3f, 1.2f, 0}, Quaternion::identity});
    Down(right, Select());
    EXPECT_TRUE(drag->IsWatchingForDrag());
    EXPECT_EQ(drag->InteractingController(), right);
    EXPECT_TRUE(Locked(right)) << "the ray stays on the header during the drag";
    EXPECT_FALSE(Locked(left));

    driver.Step(); // the frame after the press measures the distance
    EXPECT_TRUE(drag->IsDragging());
    EXPECT_FLOAT_EQ(drag->FixedDistance(), 2.0f);
    ExpectNear(WindowPosition(), {0, 1.6f, 2});

    driver.Step();
    ExpectNear(WindowPosition(), {0.3f, 1.2f, 2});

    right->SetPose({{0.3f, 1.2f, 0}, Quaternion::Euler(0, 90, 0)});
    driver.Step();
    ExpectNear(WindowPosition(), {2.3f, 1.2f, 0});
    EXPECT_NEAR(windowObject->transform()->eulerAngles().y, 90.0f, 1e-3f) << "turned to face the user";
    EXPECT_NEAR(windowObject->transform()->forward().y, 0.0f, 1e-5f);

    Up(right, Select());
    EXPECT_FALSE(drag->IsDragging());
    EXPECT_EQ(drag->InteractingController(), nullptr);
    EXPECT_FALSE(Locked(right));
    right->SetPose({{0, 0, 0}, Quaternion::identity});
    driver.Step();
    ExpectNear(WindowPosition(), {2.3f, 1.2f, 0});
}

TEST_F(WindowHeaderDragTest, TheWindowCannotLeaveTheBox) {
    windowObject->transform()->SetPosition({0, 1.6f, 12});
    Down(right, Select());
    driver.Step();
    EXPECT_FLOAT_EQ(drag->FixedDistance(), 12.0f);
    struct Case {
        float yaw, pitch;
        Vector3 expected;
    };
    const Case cases[] = {
        {0, 0, {0, 1.6f, 10}},    // 12 m ahead stops at z = 10
        {90, 0, {10, 1.6f, 0}},   // 12 m to the right stops at x = 10
        {-90, 0, {-10, 1.6f, 0}}, // and to the left at x = -10
        {0, -90, {0, 5, 0}},      // straight up stops at y = 5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        right->SetPose({{0, 1.6f, 0}, Quaternion::Euler(c.pitch, c.yaw, 0)});
        driver.Step();
        ExpectNear(WindowPosition(), c.expected);
    }
}

TEST_F(WindowHeaderDragTest, OnlyTheDraggingControllersReleaseOfTheDragActionEndsTheDrag) {
    Down(right, Select());
    driver.Step();
    Up(left, Select());
    EXPECT_TRUE(drag->IsDragging()) << "another controller's release";
    Up(right, Menu());
    EXPECT_TRUE(drag->IsDragging()) << "the same controller's release of another action";
    EXPECT_TRUE(Locked(right));
    Up(right, Select());
    EXPECT_FALSE(drag->IsDragging());
    EXPECT_FALSE(Locked(right));
}

TEST_F(WindowHeaderDragTest, DownsThatStartNoDrag) {
    Down(right, Menu());
    EXPECT_FALSE(drag->IsWatchingForDrag()) << "another action";

    InputEventData used(right->GetInputSource(), Handedness::Right, Select());
    used.Use();
    drag->OnInputDown(used);
    EXPECT_FALSE(drag->IsWatchingForDrag()) << "an event already used";

    // The head gaze focuses the header too, but is no controller: nothing to carry the window with.
    auto gaze = input->RequestNewInputSource("Gaze", InputSourceType::Head);
    gaze->Pointers()[0]->SetFocusTarget(header);
    input->RaiseOnInputDown(gaze, Handedness::None, Select());
    EXPECT_FALSE(drag->IsWatchingForDrag());
    EXPECT_EQ(drag->InteractingController(), nullptr);
    EXPECT_FALSE(gaze->Pointers()[0]->IsFocusLocked());
    driver.Step(2);
    EXPECT_FALSE(drag->IsDragging());

    drag->dragInputAction = InputAction::None();
    Down(right, Select());
    EXPECT_FALSE(drag->IsWatchingForDrag()) << "the default empty action drags on nothing";
    EXPECT_TRUE(logs.Lines(Engine::LogLevel::Error).empty());
}

TEST_F(WindowHeaderDragTest, LosingTheControllerOrDisablingTheDragEndsItAndFreesTheRay) {
    Down(right, Select());
    driver.Step(2);
    input->RemoveController(right);
    driver.Step();
    EXPECT_FALSE(drag->IsDragging());
    EXPECT_EQ(drag->InteractingController(), nullptr);
    Vector3 stays = WindowPosition();
    driver.Step();
    ExpectNear(WindowPosition(), stays);

    Down(left, Select());
    driver.Step(2);
    ASSERT_TRUE(drag->IsDragging());
    window->SetIsDragEnabled(false);
    EXPECT_FALSE(window->IsDragEnabled());
    EXPECT_FALSE(drag->IsDragging());
    EXPECT_FALSE(Locked(left)) << "the ray is free again";
    left->SetPose({{1, 1, 1}, Quaternion::identity});
    driver.Step();
    ExpectNear(WindowPosition(), stays);
    Down(left, Select());
    EXPECT_FALSE(drag->IsWatchingForDrag()) << "a disabled header hears nothing";

    window->SetIsDragEnabled(true);
    Down(left, Select());
    EXPECT_TRUE(drag->IsWatchingForDrag());
}

TEST_F(WindowHeaderDragTest, ASecondControllerTakesOverAndFreesTheFirstRay) {
    Down(right, Select());
    driver.Step();
    Down(left, Select());
    EXPECT_EQ(drag->InteractingController(), left);
    EXPECT_FALSE(Locked(right));
    EXPECT_TRUE(Locked(left));
    Up(right, Select());
    driver.Step();
    EXPECT_TRUE(drag->IsDragging()) << "the first controller no longer drags";
}

TEST(WindowHeaderDragSetupTest, AMissingSystemIsLoggedAndTheDragRemovesItself) {
    struct Case {
        bool withInput, withCamera;
        const char* error;
    };
    const Case cases[] = {
        {false, true, "UIWindowHeaderDrag requires the InputSystem to be active."},
        {true, false, "UIWindowHeaderDrag requires the ICameraSystem to be active."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        Testing::LogCapture logs;
        Testing::FrameDriver driver{0.1};
        Framework::ServiceRegistry registry;
        if (c.withInput)
            registry.RegisterService<InputSystem>();
        if (c.withCamera)
            registry.RegisterService<Framework::CameraSystem>();
        registry.Start();
        auto* header = GameObject::Create("Header");
        header->AddComponent<UIWindowHeaderDrag>();
        EXPECT_EQ(logs.Lines(Engine::LogLevel::Error), std::vector<std::string>{c.error});
        driver.Step();
        EXPECT_EQ(header->GetComponent<UIWindowHeaderDrag>(), nullptr);
        EXPECT_FALSE(header->IsDestroyed()) << "only the component goes";
    }
}

namespace {

using namespace UiTesting;

// A horizontal scroll view 200 wide over content 600 wide, at the canvas centre.
class DragAwareScrollTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas("Canvas", {0, 0, 0}, {800, 400});
        auto* viewport = MakeImage("Viewport", canvas->gameObject(), {0, 0}, {200, 100});
        scroll = viewport->gameObject()->AddComponent<ScrollRect>();
        scroll->SetVertical(false);
        content = RectTransform::Of(MakeRect("Content", viewport->gameObject(), {0, 0}, {600, 100}));
        content->SetAnchors({0, 1}, {0, 1});
        content->SetPivot({0, 1});
        scroll->SetContent(content);
        scroll->SetNormalizedPosition({0, 1});
    }
    // Press at x = 50 and drag left to -50, a frame per step.
    void DragLeft() {
        for (float x : {50.0f, 0.0f, -50.0f}) {
            Point(RayTo(canvas, {x, 0}), true);
            driver.Step();
        }
    }
    void Release() { Point(RayTo(canvas, {-50, 0}), false); }

    Canvas* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

} // namespace

TEST_F(DragAwareScrollTest, TheScrollViewReportsItsDragAndItsGlide) {
    auto* aware = scroll->gameObject()->AddComponent<UIDragAwareScrollRect>();
    EXPECT_EQ(aware->ScrollRect(), scroll);
    std::vector<std::string> events;
    auto a = aware->DragStart.Subscribe([&] { events.push_back("start"); });
    auto b = aware->DragEnd.Subscribe([&] { events.push_back("end"); });

    DragLeft();
    EXPECT_TRUE(aware->IsDragged());
    Release();
    EXPECT_FALSE(aware->IsDragged());
    EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));
    EXPECT_TRUE(aware->IsScrolling()) << "it glides on after the drag";
    aware->StopScrolling();
    EXPECT_FALSE(aware->IsScrolling());

    aware->SetIsDragged(false);
    EXPECT_EQ(events.size(), 2u) << "the same value raises nothing";
    aware->SetIsDragged(true);
    aware->SetIsDragged(true);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "end", "start"}));
}

TEST_F(DragAwareScrollTest, AnElementPassesDragsToTheScrollViewAndMutesItsTriggerMeanwhile) {
    auto* item = MakeImage("Card", content->gameObject(), {0, 0}, {600, 100})->gameObject();
    auto* trigger = item->AddComponent<EventTrigger>();
    auto* bubbling = item->AddComponent<UIScrollRectEventBubbling>();
    int hovers = 0;
    auto h = trigger->Trigger(EventTriggerType::PointerEnter).Subscribe([&](BaseEventData&) { ++hovers; });

    DragLeft();
    EXPECT_TRUE(bubbling->IsDragging());
    EXPECT_FALSE(trigger->enabled()) << "no hover or click reactions during the drag";
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.125f, 1e-4f) << "the enclosing view scrolled";
    Release();
    EXPECT_FALSE(bubbling->IsDragging());
    EXPECT_TRUE(trigger->enabled());
    EXPECT_GE(hovers, 1);

    // Scrolling over the element scrolls the view too.
    scroll->StopMovement();
    scroll->SetNormalizedPosition({0.5f, 1});
    PointerEventData wheel(eventSystem);
    wheel.scrollDelta = {-20, 0};
    ExecuteEvents::Execute(item, wheel, &IScrollHandler::OnScroll);
    EXPECT_NE(scroll->horizontalNormalizedPosition(), 0.5f);

    // Hidden mid-drag, the element gets its trigger back.
    DragLeft();
    ASSERT_FALSE(trigger->enabled());
    bubbling->SetEnabled(false);
    EXPECT_FALSE(bubbling->IsDragging());
    EXPECT_TRUE(trigger->enabled());
}

TEST_F(DragAwareScrollTest, WithoutBubblingTheElementKeepsTheDrag) {
    auto* item = MakeImage("Card", content->gameObject(), {0, 0}, {600, 100})->gameObject();
    auto* trigger = item->AddComponent<EventTrigger>();
    auto* bubbling = item->AddComponent<UIScrollRectEventBubbling>();
    bubbling->bubble = false;
    bubbling->disableEventTriggerWhileDragging = false;
    DragLeft();
    EXPECT_TRUE(bubbling->IsDragging());
    EXPECT_TRUE(trigger->enabled());
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);
    Release();
}
