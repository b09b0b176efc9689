/*
 * Checks how controller input reaches a global handler that holds the trigger state and routes
 * back presses, a UI module that aims a ray from a controller, and the controller models. Tests
 * raise events on an InputSystem and read the result at once, because listeners are called within
 * the raise. Frames are stepped for the work that waits for one: start-up, moving a model to its
 * controller's pose, and removing a duplicate handler.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/input/BackPressTargets.h"
#include "app/input/ControllerPoseSynchronizer.h"
#include "app/input/CurvedCanvasXrInputModule.h"
#include "app/input/GlobalInputActionHandler.h"
#include "app/input/OculusTouchControllerSelector.h"
#include "app/input/OculusTouchControllerVisualizer.h"
#include "platform/device/Services.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/framework/input/InputSystem.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using namespace Corvane::Input;
using namespace Framework::Input;
using Engine::GameObject;
using Engine::LogLevel;

namespace {

// The same constants are assigned to the components under test and sent in the events, so both
// sides agree on what counts as select and back.
const InputAction kSelect{1, "Select", AxisType::Digital};
const InputAction kBack{3, "Back", AxisType::Digital};

// ---- Select state and back press ----

struct FakeCarousel : Engine::ComponentT<FakeCarousel>, IBackPressCarousel {
    std::vector<std::string>* calls = nullptr;
    bool open = false;
    bool IsOpen() const override { return open; }
    void Close() override { calls->push_back("carousel closed"); }
};
struct FakeExitConfirmation : Engine::ComponentT<FakeExitConfirmation>, IBackPressSessionExit {
    std::vector<std::string>* calls = nullptr;
    void Show() override { calls->push_back("exit shown"); }
};
struct FakeQuitConfirmation : Engine::ComponentT<FakeQuitConfirmation>, IBackPressQuitApp {
    std::vector<std::string>* calls = nullptr;
    void Show() override { calls->push_back("quit shown"); }
};

// The handler registers itself in static state, so the fixture resets it before and after each
// test; otherwise a handler from an earlier test could be taken for the current one.
class InputHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlobalInputActionHandler::ResetForTests();
        handler = GameObject::Create("Input")->AddComponent<GlobalInputActionHandler>();
        handler->selectInputAction = kSelect;
        handler->backInputAction = kBack;
        left = input.AddController("Left", Handedness::Left, ControllerType::OculusTouch);
        right = input.AddController("Right", Handedness::Right, ControllerType::OculusTouch);
        driver.Step();
    }
    void TearDown() override { GlobalInputActionHandler::ResetForTests(); }

    // Sends the controller's own input source, which is what the handler remembers on a press and
    // compares on a release.
    void Down(const std::shared_ptr<Controller>& c, const InputAction& action) {
        input.RaiseOnInputDown(c->GetInputSource(), c->ControllerHandedness(), action);
    }
    void Up(const std::shared_ptr<Controller>& c, const InputAction& action) {
        input.RaiseOnInputUp(c->GetInputSource(), c->ControllerHandedness(), action);
    }

    Testing::LogCapture logs;
    // Members are destroyed in reverse order, so the driver goes before the input system, and the
    // log capture outlasts both.
    InputSystem input;
    Testing::FrameDriver driver{0.1};
    GlobalInputActionHandler* handler = nullptr;
    std::shared_ptr<Controller> left;
    std::shared_ptr<Controller> right;
    std::vector<std::string> calls;
};

// The handler remembers one active source. A select press makes its source the active one, and the
// trigger is let go by a select release from that same source; other sources and other actions
// leave it held.
TEST_F(InputHelperTest, TriggerFollowsTheSourceThatPressedSelect) {
    EXPECT_FALSE(handler->TriggerDown());
    Up(left, kSelect); // no active source yet: nothing to release
    EXPECT_FALSE(handler->TriggerDown());

    Down(left, kSelect);
    EXPECT_TRUE(handler->TriggerDown());
    EXPECT_EQ(handler->ActiveInputSource(), left->GetInputSource());

    Up(right, kSelect);
    EXPECT_TRUE(handler->TriggerDown()) << "another source's release leaves the trigger held";
    Up(left, kBack);
    EXPECT_TRUE(handler->TriggerDown()) << "another action's release leaves the trigger held";
    Up(left, kSelect);
    EXPECT_FALSE(handler->TriggerDown());

    // The last source to press becomes the active one.
    Down(left, kSelect);
    Down(right, kSelect);
    // The right controller has taken over, so this release no longer comes from the active source,
    // although the left one pressed first.
    Up(left, kSelect);
    EXPECT_TRUE(handler->TriggerDown());
    Up(right, kSelect);
    EXPECT_FALSE(handler->TriggerDown());
}

// The trigger state follows the physical button, so a press that another listener has used still
// counts. Back presses are treated differently: a used one is ignored.
TEST_F(InputHelperTest, ASelectUsedByAnotherHandlerStillHoldsTheTrigger) {
    struct Consumer : Engine::ComponentT<Consumer, GlobalInputListener>, IInputHandler {
        void OnInputDown(InputEventData& e) override { e.Use(); }
        void OnInputUp(InputEventData&) override {}
    };
    // Switching the handler off and on again registers it after the consumer, so the consumer sees
    // the press first. In the other order the event would not yet be used when the handler gets
    // it, and the test would prove nothing.
    handler->gameObject()->SetActive(false);
    GameObject::Create("Consumer")->AddComponent<Consumer>();
    handler->gameObject()->SetActive(true);
    Down(left, kSelect);
    EXPECT_TRUE(handler->TriggerDown());
}

// A controller that disappears sends no release, so without this rule the trigger would stay held
// for good. Losing a source that is not the active one changes nothing.
TEST_F(InputHelperTest, LosingTheActiveSourceReleasesTheTrigger) {
    Down(left, kSelect);
    input.RemoveController(right);
    EXPECT_TRUE(handler->TriggerDown());
    input.RemoveController(left);
    EXPECT_FALSE(handler->TriggerDown());
    EXPECT_EQ(handler->ActiveInputSource(), nullptr);
}

// The order is an open carousel, then the exit confirmation, then the quit confirmation, and one
// press reaches at most one of them. A closed carousel counts as absent: with exit and quit also
// present, the press gives "exit shown".
TEST_F(InputHelperTest, BackPressGoesToTheFirstPresentTarget) {
    struct Case {
        const char* name;
        bool carousel;
        bool carouselOpen;
        bool exitConfirmation;
        bool quitConfirmation;
        // The complete list of calls, so a press that reached two targets would fail as well as
        // one that reached the wrong target.
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"nothing present", false, false, false, false, {}},
        {"outside a session", false, false, false, true, {"quit shown"}},
        {"in a session", false, false, true, true, {"exit shown"}},
        {"closed carousel", true, false, true, true, {"exit shown"}},
        {"open carousel", true, true, true, true, {"carousel closed"}},
        {"open carousel, no exit panel", true, true, false, true, {"carousel closed"}},
        {"closed carousel, no exit panel", true, false, false, true, {"quit shown"}},
        {"closed carousel alone", true, false, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        std::vector<GameObject*> made;
        if (c.carousel) {
            made.push_back(GameObject::Create("Carousel"));
            auto* carousel = made.back()->AddComponent<FakeCarousel>();
            carousel->calls = &calls;
            carousel->open = c.carouselOpen;
        }
        if (c.exitConfirmation) {
            made.push_back(GameObject::Create("Exit"));
            made.back()->AddComponent<FakeExitConfirmation>()->calls = &calls;
        }
        if (c.quitConfirmation) {
            made.push_back(GameObject::Create("Quit"));
            made.back()->AddComponent<FakeQuitConfirmation>()->calls = &calls;
        }
        Down(right, kBack);
        EXPECT_EQ(calls, c.expected);
        // Destroyed at once, because no frame passes between the cases and a leftover target would
        // answer the next case's press.
        for (auto* object : made)
            GameObject::DestroyImmediate(object);
    }
}

TEST_F(InputHelperTest, BackPressIgnoresUsedEventsAndOtherActions) {
    struct Consumer : Engine::ComponentT<Consumer, GlobalInputListener>, IInputHandler {
        bool consume = true;
        void OnInputDown(InputEventData& e) override {
            if (consume)
                e.Use();
        }
        void OnInputUp(InputEventData&) override {}
    };
    GameObject::Create("Quit")->AddComponent<FakeQuitConfirmation>()->calls = &calls;
    // Registers the handler again behind the consumer, so that the back press is already used when
    // it arrives.
    handler->gameObject()->SetActive(false);
    auto* consumer = GameObject::Create("Consumer")->AddComponent<Consumer>();
    handler->gameObject()->SetActive(true);

    Down(right, kBack);
    Down(right, InputAction(2, "Menu", AxisType::Digital));
    EXPECT_TRUE(calls.empty());
    // The same press now gets through, which shows that it was the used event, and not a missing
    // target, that kept the quit confirmation closed before.
    consumer->consume = false;
    Down(right, kBack);
    EXPECT_EQ(calls, std::vector<std::string>{"quit shown"});
}

TEST_F(InputHelperTest, HandlerIsTheScenesSingleton) {
    EXPECT_EQ(GlobalInputActionHandler::Instance(), handler);
    EXPECT_TRUE(GlobalInputActionHandler::ConfirmInitialized());

    auto* second = GameObject::Create("Second");
    second->AddComponent<GlobalInputActionHandler>();
    // The duplicate's component is removed with the frame, not inside AddComponent, so the checks
    // have to wait for this step.
    driver.Step();
    EXPECT_TRUE(logs.Has(LogLevel::Error, "Trying to instantiate a second instance of singleton class "
                                          "GlobalInputActionHandler. Additional Instance was destroyed"));
    EXPECT_EQ(second->GetComponent<GlobalInputActionHandler>(), nullptr);
    EXPECT_EQ(GlobalInputActionHandler::Instance(), handler);
    // A duplicate left listening would handle each press a second time, so the count must stay at
    // one.
    EXPECT_EQ(input.GlobalListenerCount(), 1u);

    // Destroying it clears the registration and stops it listening.
    GameObject::DestroyImmediate(handler->gameObject());
    // Asked before Instance, because Instance falls back to a search of the scene when nothing is
    // registered, as the next test shows.
    EXPECT_FALSE(GlobalInputActionHandler::IsInitialized());
    EXPECT_EQ(input.GlobalListenerCount(), 0u);
    EXPECT_EQ(GlobalInputActionHandler::Instance(), nullptr);
}

// With no handler registered, Instance searches the scene and accepts exactly one result. Two give
// null and an error with the count, so that the choice does not depend on search order.
TEST(InputHelperSearchTest, TwoHandlersFoundByASearchGiveNone) {
    Testing::LogCapture logs;
    Testing::FrameDriver driver{0.1};
    // Derived from the handler, so the search counts it, but with an empty Awake that skips the
    // registration.
    struct Quiet : Engine::ComponentT<Quiet, GlobalInputActionHandler> {
        void Awake() override {} // not yet registered, as before its own wake
    };
    GlobalInputActionHandler::ResetForTests();
    GameObject::Create("A")->AddComponent<Quiet>();
    GameObject::Create("B")->AddComponent<Quiet>();
    EXPECT_EQ(GlobalInputActionHandler::Instance(), nullptr);
    EXPECT_EQ(logs.Lines(LogLevel::Error),
              std::vector<std::string>{"Expected exactly 1 GlobalInputActionHandler but found 2."});
    GlobalInputActionHandler::ResetForTests();
}

// ---- UI input module ----

class CurvedCanvasXrInputModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The camera tagged MainCamera is what Camera::main returns, and the module falls back to
        // its transform for a controller that has no model.
        auto* head = GameObject::Create("Head");
        head->SetTag("MainCamera");
        head->transform()->SetPosition({0.0f, 1.6f, 0.0f});
        head->AddComponent<Engine::Camera>();
        module = GameObject::Create("EventSystem")->AddComponent<CurvedCanvasXrInputModule>();
        module->selectInputAction = kSelect;
        left = AddTrackedController("Left", Handedness::Left, {-0.3f, 1.0f, 0.2f});
        right = AddTrackedController("Right", Handedness::Right, {0.3f, 1.0f, 0.2f});
        // Gives the module time to find the input system and the models time to move to their
        // controllers' poses. The ray test reads both results.
        driver.Step(2);
    }

    // Links the controller to a model object that follows its pose. The module aims from that
    // model's transform, so a controller without this link cannot serve as the origin of the ray.
    std::shared_ptr<Controller> AddTrackedController(const std::string& name, Handedness hand,
                                                     Engine::Vector3 position) {
        auto controller = input.AddController(name, hand, ControllerType::OculusTouch);
        auto* model = GameObject::Create(name + " model")->AddComponent<ControllerPoseSynchronizer>();
        model->SetController(controller);
        controller->SetPose({position, Engine::Quaternion::identity});
        return controller;
    }
    // The hand is sent as None on purpose: the module has to take it from the controller that owns
    // the source, not from the event.
    void Down(const std::shared_ptr<InputSource>& source, const InputAction& action = kSelect) {
        input.RaiseOnInputDown(source, Handedness::None, action);
    }
    void Up(const std::shared_ptr<InputSource>& source, const InputAction& action = kSelect) {
        input.RaiseOnInputUp(source, Handedness::None, action);
    }

    Testing::LogCapture logs;
    InputSystem input;
    Testing::FrameDriver driver{0.1};
    CurvedCanvasXrInputModule* module = nullptr;
    std::shared_ptr<Controller> left;
    std::shared_ptr<Controller> right;
};

// A select press chooses the controller, and with it the transform and the hand used for pointing.
// A release ends just the button state, so the pointer stays where the user last pressed until the
// other hand presses or the controller is lost.
TEST_F(CurvedCanvasXrInputModuleTest, TheRayFollowsTheControllerThatLastPressedSelect) {
    ASSERT_FALSE(module->lateInitialize);
    EXPECT_EQ(module->inputSystem(), &input);

    Down(left->GetInputSource());
    EXPECT_EQ(module->activeController(), left);
    EXPECT_EQ(module->pointerTransformOverride(), left->VisualizerTransform());
    EXPECT_EQ(module->usedHand(), Engine::UI::CurvedUIInputModule::Hand::Left);
    EXPECT_TRUE(module->customControllerButtonState());
    // The ray is built in Process from the model's transform, so it has to run before the ray is
    // read. The expected origin is the left pose given in SetUp.
    module->Process();
    ASSERT_TRUE(module->customControllerRay());
    EXPECT_EQ(module->customControllerRay()->origin, (Engine::Vector3{-0.3f, 1.0f, 0.2f}));

    Up(right->GetInputSource());
    EXPECT_TRUE(module->customControllerButtonState()) << "another source's release is ignored";
    Up(left->GetInputSource(), kBack);
    EXPECT_TRUE(module->customControllerButtonState()) << "another action's release is ignored";
    Up(left->GetInputSource());
    EXPECT_FALSE(module->customControllerButtonState());
    EXPECT_EQ(module->activeController(), left) << "the ray stays with the controller after the release";

    Down(right->GetInputSource());
    EXPECT_EQ(module->activeController(), right);
    EXPECT_EQ(module->pointerTransformOverride(), right->VisualizerTransform());
    EXPECT_EQ(module->usedHand(), Engine::UI::CurvedUIInputModule::Hand::Right);

    // The left controller going away changes nothing; the right one takes the pointer with it.
    input.RemoveController(left);
    EXPECT_EQ(module->activeController(), right);
    // Losing the active controller clears the controller, its transform and the button state
    // together, so nothing goes on pointing at a model without a controller.
    input.RemoveController(right);
    EXPECT_EQ(module->activeController(), nullptr);
    EXPECT_EQ(module->pointerTransformOverride(), nullptr);
    EXPECT_FALSE(module->customControllerButtonState());
    // With no transform there is no ray to aim, and Process has to drop the pointer entry as well.
    module->Process();
    EXPECT_FALSE(module->HasPointer(Engine::UI::CurvedUIInputModule::kPointerId));
}

// A voice source belongs to no controller, so it has no pose to aim with. The module drops its
// select, keeps the left controller active and must not raise an exception on the missing
// controller.
TEST_F(CurvedCanvasXrInputModuleTest, ASelectWithoutAControllerIsIgnored) {
    Down(left->GetInputSource());
    auto voice = input.RequestNewInputSource("Voice", InputSourceType::Voice);
    input.RaiseSourceDetected(voice);
    Down(voice);
    EXPECT_EQ(module->activeController(), left);
    Down(right->GetInputSource(), kBack);
    EXPECT_EQ(module->activeController(), left) << "only select moves the ray";
    EXPECT_TRUE(logs.Lines(LogLevel::Exception).empty());
}

// This controller is added without a pose synchronizer, so it has no model transform. The module
// then aims from the head instead of having no pointer.
TEST_F(CurvedCanvasXrInputModuleTest, AControllerWithoutAModelAimsWithTheHeadCamera) {
    auto bare = input.AddController("Hand", Handedness::Right, ControllerType::ArticulatedHand);
    Down(bare->GetInputSource());
    ASSERT_NE(Engine::Camera::main(), nullptr);
    EXPECT_EQ(module->pointerTransformOverride(), Engine::Camera::main()->transform());
}

// Enabling and disabling must add and remove exactly one registration. A second one after
// re-enabling would handle each press twice and show as a count of 2.
TEST_F(CurvedCanvasXrInputModuleTest, ListensOnlyWhileEnabled) {
    EXPECT_EQ(input.GlobalListenerCount(), 1u);
    module->SetEnabled(false);
    EXPECT_EQ(input.GlobalListenerCount(), 0u);
    Down(left->GetInputSource());
    // The press sent while disabled is lost, not stored for later.
    EXPECT_EQ(module->activeController(), nullptr);
    module->SetEnabled(true);
    EXPECT_EQ(input.GlobalListenerCount(), 1u);
    Down(left->GetInputSource());
    EXPECT_EQ(module->activeController(), left);
}

// The module starts before any input system exists, and with a control method it cannot use. It
// corrects the method and goes on waiting.
TEST(CurvedCanvasXrInputModuleStartTest, WaitsForTheInputSystemAndCorrectsTheControlMethod) {
    Testing::LogCapture logs;
    Testing::FrameDriver driver{0.5};
    auto* module = GameObject::Create("EventSystem")->AddComponent<CurvedCanvasXrInputModule>();
    module->SetControlMethod(Engine::UI::CurvedUIInputModule::ControlMethod::Gaze);
    // Four frames of 0.5 s make two seconds, well inside the ten-second wait.
    driver.Step(4);
    EXPECT_EQ(module->controlMethod(), Engine::UI::CurvedUIInputModule::ControlMethod::CustomRay);
    // Comparing the full list shows that the warning is logged once, although several frames have
    // passed.
    EXPECT_EQ(
        logs.Lines(LogLevel::Warning),
        std::vector<std::string>{"CurvedCanvasXrInputModule | The control method of the curved UI input "
                                 "module must be CustomRay; the setting was corrected."});
    EXPECT_TRUE(module->lateInitialize);

    // Constructing an input system is enough to make it available, and the waiting module takes it
    // up on the next frame.
    auto input = std::make_unique<InputSystem>();
    driver.Step();
    EXPECT_FALSE(module->lateInitialize);
    EXPECT_EQ(module->inputSystem(), input.get());
    EXPECT_EQ(input->GlobalListenerCount(), 1u);
    // The module does not own the input system. Once that is destroyed it must report null and not
    // a dangling pointer.
    input.reset();
    EXPECT_EQ(module->inputSystem(), nullptr);
}

// Checked at 9 s, when nothing may be logged yet, and at 11 s, when the limit has passed. The
// margin of a second on both sides keeps the test independent of the exact frame on which the wait
// ends.
TEST(CurvedCanvasXrInputModuleStartTest, GivesUpAfterTenSecondsWithoutAnInputSystem) {
    Testing::LogCapture logs;
    Testing::FrameDriver driver{0.5};
    auto* module = GameObject::Create("EventSystem")->AddComponent<CurvedCanvasXrInputModule>();
    driver.StepSeconds(9.0);
    EXPECT_TRUE(logs.Lines(LogLevel::Exception).empty());
    driver.StepSeconds(2.0);
    EXPECT_EQ(logs.Lines(LogLevel::Exception),
              std::vector<std::string>{
                  "CurvedCanvasXrInputModule | The input system was not available within 10 seconds."});
    // An input system that comes later is not taken up.
    InputSystem late;
    driver.Step(2);
    // Still true, because initialization was given up and not completed.
    EXPECT_TRUE(module->lateInitialize);
    EXPECT_EQ(late.GlobalListenerCount(), 0u);
}

// ---- Controller models ----

class ControllerModelTest : public ::testing::Test {
protected:
    // The four model slots must be filled, since Shown reads the active flag of each without a
    // null check.
    void SetUp() override {
        rig = GameObject::Create("Controller");
        selector = rig->AddComponent<OculusTouchControllerSelector>();
        for (auto* slot : {&selector->leftOculusTouchQuest1, &selector->rightOculusTouchQuest1,
                           &selector->leftOculusTouchQuest2, &selector->rightOculusTouchQuest2})
            *slot = GameObject::Create("model", rig);
    }
    // The headset service is static, so the fake is removed to keep it out of later tests.
    void TearDown() override { Device::Services::ResetForTests(); }

    void SetHeadset(Device::HeadsetType type) {
        Device::Services::SetHeadset(std::make_shared<Device::FakeHeadset>(type));
    }
    // Active flags of the Quest 1 left, Quest 1 right, Quest 2 left, Quest 2 right models.
    std::vector<bool> Shown() const {
        // The order here has to match the columns of the expected tables: left then right for
        // Quest 1, then the same for Quest 2.
        return {selector->leftOculusTouchQuest1->activeSelf(), selector->rightOculusTouchQuest1->activeSelf(),
                selector->leftOculusTouchQuest2->activeSelf(),
                selector->rightOculusTouchQuest2->activeSelf()};
    }

    Testing::FrameDriver driver{0.1};
    GameObject* rig = nullptr;
    OculusTouchControllerSelector* selector = nullptr;
};

// A headset used over a link shares the models of the plain one: LinkQuest shows the Quest 1 pair.
// No hand, or a headset without models here, shows nothing. The selector is reused through the
// table, so a call must also hide what the previous one showed: the second case expects the left
// model off again.
TEST_F(ControllerModelTest, SelectorShowsTheModelOfTheHeadsetAndHand) {
    using Device::HeadsetType;
    struct Case {
        HeadsetType type;
        Handedness hand;
        std::vector<bool> shown;
    };
    const Case cases[] = {
        {HeadsetType::Quest, Handedness::Left, {true, false, false, false}},
        {HeadsetType::LinkQuest, Handedness::Right, {false, true, false, false}},
        {HeadsetType::Quest2, Handedness::Left, {false, false, true, false}},
        {HeadsetType::LinkQuest2, Handedness::Right, {false, false, false, true}},
        {HeadsetType::Quest2, Handedness::None, {false, false, false, false}},
        {HeadsetType::QuestPro, Handedness::Left, {false, false, false, false}},
        {HeadsetType::Quest3, Handedness::Right, {false, false, false, false}},
        {HeadsetType::PicoNeo3, Handedness::Right, {false, false, false, false}},
        {HeadsetType::Unknown, Handedness::Left, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Set before CreateController, which picks the models by the headset type current at that
        // moment.
        SetHeadset(c.type);
        selector->CreateController(c.hand);
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(ControllerModelTest, VisualizerAsksForItsHandsModelWhenItStarts) {
    SetHeadset(Device::HeadsetType::Quest2);
    auto* visualizer = rig->AddComponent<OculusTouchControllerVisualizer>();
    // Set after AddComponent but before the first frame. The visualizer asks for its model when it
    // starts, not when it is added, so it still sees the right hand.
    visualizer->handedness = Handedness::Right;
    driver.Step();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true}));
}

// SetController links both ways: the visualizer takes its hand from the controller, and the
// controller hands out the model's transform.
TEST_F(ControllerModelTest, ModelFollowsItsControllersPose) {
    InputSystem input;
    auto controller = input.AddController("Left", Handedness::Left, ControllerType::OculusTouch);
    auto* visualizer = rig->AddComponent<OculusTouchControllerVisualizer>();
    visualizer->SetController(controller);
    EXPECT_EQ(visualizer->handedness, Handedness::Left);
    EXPECT_EQ(controller->VisualizerTransform(), rig->transform());
    controller->SetPose({{0.1f, 1.2f, 0.3f}, Engine::Quaternion::Euler(0.0f, 90.0f, 0.0f)});
    // The pose is carried over to the model during a frame, so the position is checked after a
    // step.
    driver.Step();
    EXPECT_EQ(rig->transform()->position(), (Engine::Vector3{0.1f, 1.2f, 0.3f}));
    input.RemoveController(controller);
    // Drops the test's own reference too, so the next step runs with the controller removed and no
    // longer held here.
    controller.reset();
    driver.Step(); // a lost controller leaves the model where it was
    EXPECT_EQ(rig->transform()->position(), (Engine::Vector3{0.1f, 1.2f, 0.3f}));
}

} // namespace
