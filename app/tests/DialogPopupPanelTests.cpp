#include <gtest/gtest.h>

#include <vector>

#include "DialogKitFixture.h"
#include "app/ui/UIFadeCanvasGroup.h"
#include "app/ui/UIKitFactory.h"
#include "app/ui/UIPopupAutoHide.h"
#include "app/ui/UIPopupPanel.h"

using namespace Corvane::UI;
using DialogKitTesting::UIKitTest;

namespace {

class PopupPanelTest : public UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        panel = UIKitFactory::CreatePopupPanel();
    }
    // Opened and its fade-in done, so the time-out counts.
    void OpenFully() {
        panel->Open();
        driver.Step(4);
        ASSERT_TRUE(panel->autoHide->enabled());
    }
    bool FadingOut() const { return panel->animation->isFadingOut; }

    UIPopupPanel* panel = nullptr;
};

TEST_F(PopupPanelTest, OpenFadesInAndOnlyThenStartsTheTimeOut) {
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_FALSE(panel->autoHide->enabled());
    panel->Open();
    EXPECT_TRUE(panel->IsOpen());
    driver.Step(3);
    EXPECT_FALSE(panel->autoHide->enabled());
    driver.Step();
    EXPECT_TRUE(panel->autoHide->enabled());
    EXPECT_DOUBLE_EQ(panel->autoHide->autoHideStartTime, Now());
    panel->Open(); // already open: nothing starts over
    EXPECT_FALSE(panel->animation->IsAnimating());
}

TEST_F(PopupPanelTest, WithoutAPointerOnUIItFadesOutAfterTwoSeconds) {
    OpenFully();
    driver.StepSeconds(2.0);
    EXPECT_FALSE(FadingOut()) << "exactly 2 s is not more than 2 s";
    driver.Step();
    EXPECT_TRUE(FadingOut());
    EXPECT_FALSE(panel->autoHide->enabled());
    driver.Step(4);
    EXPECT_FALSE(panel->IsOpen());
}

TEST_F(PopupPanelTest, APointerRestingOnAnyUINeverTimesOutAndLeavingStartsTheTwoSeconds) {
    PointAtUI();
    OpenFully();
    driver.StepSeconds(20.0);
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_FALSE(panel->animation->IsAnimating());
    PointAway(); // seen from the next frame on
    driver.StepSeconds(2.0);
    EXPECT_FALSE(FadingOut());
    driver.Step();
    EXPECT_TRUE(FadingOut());
}

TEST_F(PopupPanelTest, HideCallsBackAfterTheFadeOrAtOnceWhenClosed) {
    int calls = 0;
    panel->Hide([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    OpenFully();
    panel->Hide([&] { ++calls; });
    EXPECT_FALSE(panel->autoHide->enabled());
    driver.Step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(panel->IsOpen());
    driver.Step();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(panel->IsOpen());
}

TEST_F(PopupPanelTest, OpenDuringTheFadeOutFadesBackInAndRestartsTheTimeOut) {
    OpenFully();
    int calls = 0;
    panel->Hide([&] { ++calls; });
    driver.Step(2);
    panel->Open();
    EXPECT_TRUE(panel->animation->isFadingIn);
    driver.Step(4);
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_EQ(calls, 0) << "the replaced fade-out never ends";
    EXPECT_TRUE(panel->autoHide->enabled());
    driver.StepSeconds(2.0);
    EXPECT_FALSE(FadingOut());
    driver.Step();
    EXPECT_TRUE(FadingOut());
}

} // namespace
