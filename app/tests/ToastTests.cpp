#include <gtest/gtest.h>

#include <memory>

#include "DialogKitFixture.h"
#include "app/ui/UIFadeCanvasGroup.h"
#include "app/ui/UIKitFactory.h"
#include "app/ui/UIToast.h"
#include "platform/engine/images/Texture.h"
#include "platform/ui/Sprite.h"

using namespace Corvane::UI;
using DialogKitTesting::UIKitTest;
using Engine::Color;

namespace {

class ToastTest : public UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        toast = UIKitFactory::CreateToast();
    }
    bool FadingOut() const { return toast->animation->isFadingOut; }
    bool Shown() const { return toast->IsOpen() && !toast->animation->IsAnimating(); }
    Color Background() const { return toast->backgroundImage->color(); }
    bool IconShown() const { return toast->icon->gameObject()->activeSelf(); }

    UIToast* toast = nullptr;
    Color red{1, 0, 0, 1};
};

TEST_F(ToastTest, ItWakesClosedWithoutPerFrameWork) {
    EXPECT_FALSE(toast->IsOpen());
    EXPECT_FALSE(toast->toastCanvas->activeSelf());
    EXPECT_FALSE(toast->enabled());
    EXPECT_EQ(toast->currentDisplayDuration, 2.0f);
    toast->Hide(); // nothing to hide
    driver.Step();
    EXPECT_FALSE(toast->IsOpen());
}

TEST_F(ToastTest, ItFadesInShowsTwoSecondsFadesOutAndCloses) {
    toast->Show("Dialog.Message.Reconnecting");
    EXPECT_TRUE(toast->IsOpen());
    EXPECT_EQ(toast->text->text(), "Dialog.Message.Reconnecting");
    driver.Step(4); // the fade-in: the display time starts at 1 s
    EXPECT_TRUE(Shown());
    driver.StepSeconds(2.0);
    EXPECT_TRUE(Shown()) << "exactly 2 s is not more than 2 s";
    driver.Step();
    EXPECT_TRUE(FadingOut());
    driver.Step(4);
    EXPECT_FALSE(toast->IsOpen());
    EXPECT_FALSE(toast->enabled());
}

TEST_F(ToastTest, TwoShowsOneAndAHalfSecondsApartStayUpTwoSecondsAfterTheSecond) {
    toast->Show("first", red);
    driver.StepSeconds(1.5);
    toast->Show("second");
    driver.StepSeconds(2.0); // t = 3.5
    EXPECT_TRUE(Shown());
    EXPECT_EQ(toast->text->text(), "second");
    EXPECT_EQ(Background(), Color::white) << "a plain Show returns to the default background";
    driver.Step(); // t = 3.75, more than 2 s after the second Show
    EXPECT_TRUE(FadingOut());
}

TEST_F(ToastTest, EachFormSetsWhatItNamesAndResetsTheRest) {
    auto sprite = Engine::UI::Sprite::FromTexture(std::make_shared<Engine::Texture2D>(4, 4));
    toast->Show(sprite, "with icon", red);
    EXPECT_TRUE(IconShown());
    EXPECT_EQ(toast->icon->sprite(), sprite);
    EXPECT_EQ(Background(), red);
    toast->Show(sprite, "icon only");
    EXPECT_TRUE(IconShown());
    EXPECT_EQ(Background(), Color::white);
    toast->Show("coloured", red);
    EXPECT_FALSE(IconShown());
    EXPECT_EQ(Background(), red);
    toast->Show("plain");
    EXPECT_EQ(Background(), Color::white);
    EXPECT_EQ(toast->text->text(), "plain");
}

TEST_F(ToastTest, AGivenDurationHoldsUntilAPlainShowRestoresTheDefault) {
    toast->Show("long", red, 5.0f);
    EXPECT_EQ(Background(), red);
    driver.Step(4);
    driver.StepSeconds(5.0);
    EXPECT_TRUE(Shown());
    driver.Step();
    EXPECT_TRUE(FadingOut());
    driver.Step(4);

    toast->Show("long", red, 5.0f);
    driver.StepSeconds(3.0);
    toast->Show("short");
    EXPECT_EQ(toast->currentDisplayDuration, 2.0f);
    driver.StepSeconds(2.0);
    EXPECT_TRUE(Shown());
    driver.Step();
    EXPECT_TRUE(FadingOut());
}

TEST_F(ToastTest, AShowDuringTheFadeOutFadesBackInAndShowsTheNewMessage) {
    toast->Show("first");
    driver.Step(4);
    driver.StepSeconds(2.25); // now fading out
    ASSERT_TRUE(FadingOut());
    driver.Step(2);
    toast->Show("Dialog.Message.Reconnected");
    EXPECT_TRUE(toast->animation->isFadingIn);
    driver.Step(4);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(toast->text->text(), "Dialog.Message.Reconnected");
    double shownAt = Now();
    driver.StepSeconds(2.0);
    EXPECT_TRUE(Shown()) << "a full display time after the new fade-in";
    driver.Step();
    EXPECT_TRUE(FadingOut());
    driver.Step(4);
    EXPECT_FALSE(toast->IsOpen());
    EXPECT_DOUBLE_EQ(Now() - shownAt, 3.25);
}

TEST_F(ToastTest, AClosedToastOpensAgain) {
    toast->Show("one");
    driver.StepSeconds(10.0);
    ASSERT_FALSE(toast->IsOpen());
    toast->Show("two");
    EXPECT_TRUE(toast->IsOpen());
    EXPECT_TRUE(toast->enabled());
    driver.Step(4);
    EXPECT_TRUE(Shown());
    EXPECT_FLOAT_EQ(toast->animation->canvasGroup->alpha(), 1.0f);
}

} // namespace
