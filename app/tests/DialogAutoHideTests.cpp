#include <gtest/gtest.h>

#include <vector>

#include "DialogKitFixture.h"
#include "app/input/GlobalInputActionHandler.h"
#include "app/ui/UIAutoHide.h"
#include "app/ui/UIKitFactory.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/framework/input/InputEventData.h"
#include "platform/framework/input/InputSource.h"

using namespace Corvane::UI;
using DialogKitTesting::UIKitTest;

namespace {

class AutoHideTest : public UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        controls = Engine::GameObject::Create("Controls");
        autoHide = UIKitFactory::AddAutoHide(
            controls, [this] { shows.push_back(Now()); }, [this] { hides.push_back(Now()); },
            [this] { return trigger; });
    }

    Engine::GameObject* controls = nullptr;
    UIAutoHide* autoHide = nullptr;
    bool trigger = false;
    std::vector<double> shows, hides;
};

TEST_F(AutoHideTest, EnablingShowsAndHideRepeatsEveryPeriodWithoutInput) {
    EXPECT_EQ(shows, std::vector<double>{0.0});
    driver.StepSeconds(10.0);
    // The timer passes 3 s on the frame after it reaches it, then starts from 0.
    EXPECT_EQ(hides, (std::vector<double>{3.25, 6.5, 9.75}));
    EXPECT_EQ(shows.size(), 1u);
}

TEST_F(AutoHideTest, AFreshTriggerPressShowsAndRestartsTheTimer) {
    driver.StepSeconds(2.0);
    trigger = true;
    driver.Step(); // pressed at 2.25
    EXPECT_EQ(shows, (std::vector<double>{0.0, 2.25}));
    driver.StepSeconds(2.0); // held: no new press
    EXPECT_EQ(shows.size(), 2u);
    driver.Step(4); // 3.25 s after the press, counting its own frame
    EXPECT_EQ(hides, std::vector<double>{5.25});
    trigger = false;
    driver.Step();
    trigger = true;
    driver.Step();
    EXPECT_EQ(shows.back(), 5.75);
}

TEST_F(AutoHideTest, AUIHoverHoldsTheTimerUnlessSwitchedOff) {
    PointAtUI();
    driver.StepSeconds(10.0);
    EXPECT_TRUE(hides.empty());
    PointAway(); // seen from the next frame on, which counts
    driver.StepSeconds(3.0);
    EXPECT_TRUE(hides.empty());
    driver.Step();
    EXPECT_EQ(hides.size(), 1u);

    autoHide->uiResetsTimer = false;
    hides.clear();
    PointAtUI();
    driver.StepSeconds(3.25);
    EXPECT_EQ(hides.size(), 1u) << "hover ignored";
}

TEST_F(AutoHideTest, TheTriggerIsIgnoredWhenSwitchedOff) {
    autoHide->triggerResetsTimer = false;
    driver.StepSeconds(2.0);
    trigger = true;
    driver.Step();
    EXPECT_EQ(shows.size(), 1u);
    driver.Step(4); // 3.25 s since enabling
    EXPECT_EQ(hides, std::vector<double>{3.25});
}

TEST_F(AutoHideTest, StoppingHaltsTheTimerAndResettingShowsAgain) {
    driver.StepSeconds(2.0);
    autoHide->StopHideTimer();
    EXPECT_EQ(autoHide->currentTimerValue, 0.0);
    driver.StepSeconds(10.0);
    EXPECT_TRUE(hides.empty());
    autoHide->ResetHideTimer();
    EXPECT_EQ(shows.size(), 2u) << "enabling shows";
    driver.StepSeconds(3.25);
    EXPECT_EQ(hides.size(), 1u);
}

TEST_F(AutoHideTest, WithoutASourceItReadsTheGlobalInputActionHandler) {
    Corvane::Input::GlobalInputActionHandler::ResetForTests();
    auto* inputObject = Engine::GameObject::Create("Input");
    auto* input = inputObject->AddComponent<Corvane::Input::GlobalInputActionHandler>();
    input->selectInputAction = Framework::Input::InputAction(1, "Select");
    auto* fromHandler = UIKitFactory::AddAutoHide(
        Engine::GameObject::Create("Chrome"), [this] { shows.push_back(-Now()); }, nullptr);
    driver.Step();
    auto source = std::make_shared<Framework::Input::InputSource>(
        7, "Right controller", Framework::Input::InputSourceType::Controller);
    Framework::Input::InputEventData press(source, Framework::Input::Handedness::Right,
                                           input->selectInputAction);
    input->OnInputDown(press);
    driver.Step();
    EXPECT_EQ(shows.back(), -0.5) << "the press at 0.5 s shows the chrome";
    EXPECT_EQ(fromHandler->currentTimerValue, 0.25);
    Corvane::Input::GlobalInputActionHandler::ResetForTests();
}

} // namespace
