/*
 * Checks two fades, one that drives the alpha of a canvas group and one that blends a renderer's
 * material between two colours. Tests start a fade, step the clock and compare the value with the
 * share of the duration that has passed; four fixture steps make one whole fade at the default
 * length. Both components follow the same rules: they are disabled when no fade runs, asking again
 * for the running direction swaps just the callback, and the opposite direction starts over from
 * its own start value.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DialogKitFixture.h"
#include "app/core/FadeRenderer.h"
#include "app/ui/UIFadeCanvasGroup.h"
#include "app/ui/UIKitFactory.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"

using namespace Corvane::UI;
using DialogKitTesting::UIKitTest;
using Engine::Color;

namespace {

class CanvasFadeTest : public UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        panel = Engine::GameObject::Create("Panel");
        fade = UIKitFactory::AddFadeCanvasGroup(panel);
        group = panel->GetComponent<Engine::UI::CanvasGroup>();
    }
    // Returns a callback that records a name in done. The text is captured by copy, since the
    // callback outlives this call.
    std::function<void()> Note(std::string what) {
        return [this, what] { done.push_back(what); };
    }

    Engine::GameObject* panel = nullptr;
    UIFadeCanvasGroup* fade = nullptr;
    Engine::UI::CanvasGroup* group = nullptr;
    std::vector<std::string> done;
};

// Each step is a quarter of the fade: three give alpha 0.75, the fourth reaches 1 and raises the
// callback. The eight idle frames at the end show that it is not raised again.
TEST_F(CanvasFadeTest, AFadeInRunsItsDurationAndCallsBackOnce) {
    EXPECT_FALSE(fade->enabled()) << "no per-frame work before a fade";
    fade->FadeIn(Note("in"));
    EXPECT_TRUE(fade->IsAnimating());
    EXPECT_FALSE(group->interactable()) << "clicks wait for the fade";
    driver.Step(3);
    EXPECT_FLOAT_EQ(group->alpha(), 0.75f);
    EXPECT_TRUE(done.empty());
    driver.Step();
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_EQ(done, std::vector<std::string>{"in"});
    EXPECT_TRUE(group->interactable());
    EXPECT_FALSE(fade->IsAnimating());
    EXPECT_FALSE(fade->enabled());
    driver.Step(8);
    EXPECT_EQ(done.size(), 1u);
}

// Runs from 1 to 0, so two of four frames give 0.5. The group is interactable again at the end
// even though its alpha is 0: the flag blocks clicks during a fade, not while hidden.
TEST_F(CanvasFadeTest, AFadeOutEndsInteractableAtZero) {
    fade->FadeOut(Note("out"));
    driver.Step(2);
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    driver.Step(2);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_EQ(done, std::vector<std::string>{"out"});
    EXPECT_TRUE(group->interactable());
}

// A second call that restarted the fade would stand at 0.5 after these four frames, with no
// callback raised yet.
TEST_F(CanvasFadeTest, AskingTwiceKeepsTheStartTimeAndTakesTheSecondCallback) {
    fade->FadeIn(Note("first"));
    driver.Step(2);
    fade->FadeIn(Note("second"));
    driver.Step(2); // 1 s after the first call
    EXPECT_EQ(done, std::vector<std::string>{"second"});
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

// Alpha is 0.5 when the direction changes. The fade-in does not continue from there, which would
// give more than 0.5, but begins at 0 and shows 0.25 after one frame.
TEST_F(CanvasFadeTest, AnOppositeFadeStartsOverAndDropsTheReplacedCallback) {
    fade->FadeOut(Note("out"));
    driver.Step(2); // half way out
    fade->FadeIn(Note("in"));
    driver.Step();
    EXPECT_FLOAT_EQ(group->alpha(), 0.25f) << "the whole range again, from 0";
    driver.Step(3);
    EXPECT_EQ(done, std::vector<std::string>{"in"});
}

// A component that disabled itself after raising the callback would stop the fade the callback had
// just begun, hence the check of enabled.
TEST_F(CanvasFadeTest, AFadeStartedFromTheCallbackRuns) {
    fade->FadeIn([this] {
        done.push_back("in");
        fade->FadeOut(Note("out"));
    });
    driver.Step(4);
    EXPECT_EQ(done, std::vector<std::string>{"in"});
    EXPECT_TRUE(fade->isFadingOut);
    EXPECT_TRUE(fade->enabled());
    driver.Step(2);
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    driver.Step(2);
    EXPECT_EQ(done, (std::vector<std::string>{"in", "out"}));
    EXPECT_FALSE(fade->enabled());
}

// Elapsed time divided by such a duration gives no usable share: 0.25 / -1 is -0.25 and would not
// reach 1. The fade must count as finished instead, though on the next frame and not inside the
// call.
TEST_F(CanvasFadeTest, ADurationOfZeroOrLessEndsOnTheFirstFrame) {
    for (float duration : {0.0f, -1.0f}) {
        SCOPED_TRACE(duration);
        done.clear();
        fade->animationDuration = duration;
        fade->FadeOut(Note("out"));
        driver.Step();
        EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
        EXPECT_EQ(done, std::vector<std::string>{"out"});
        fade->FadeIn(Note("in"));
        driver.Step();
        EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
        EXPECT_EQ(done, (std::vector<std::string>{"out", "in"}));
    }
}

// Deactivating ends a fade instead of pausing it. The callback runs inside SetActive, so whoever
// waits for it is not left waiting, and alpha stays at 0.5 because no end value is applied.
TEST_F(CanvasFadeTest, DeactivatingMidFadeEndsItWhereItWas) {
    fade->FadeIn(Note("in"));
    driver.Step(2);
    panel->SetActive(false);
    EXPECT_EQ(done, std::vector<std::string>{"in"});
    EXPECT_FALSE(fade->IsAnimating());
    EXPECT_TRUE(group->interactable());
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    panel->SetActive(true);
    driver.Step(4);
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f) << "nothing resumes";
    EXPECT_EQ(done.size(), 1u);
}

// 1/72 has no exact binary form, so 72 added frame times may fall just short of 1. The end test
// has to tolerate that, yet still not fire on frame 71.
TEST(FadeClockTest, ASecondAtSeventyTwoFramesEndsOnFrameSeventyTwo) {
    Testing::FrameDriver driver(1.0 / 72.0);
    auto* panel = Engine::GameObject::Create("Panel");
    auto* fade = UIKitFactory::AddFadeCanvasGroup(panel);
    int calls = 0;
    fade->FadeIn([&] { ++calls; });
    driver.Step(71);
    EXPECT_EQ(calls, 0);
    driver.Step();
    EXPECT_EQ(calls, 1) << "summed frame times must not push the end a frame late";
}

// With 0 and 1 in all four channels, a channel's value equals the progress of the fade.
class RendererFadeTest : public UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        fade = UIKitFactory::CreateFadeRenderer();
        fade->hiddenColor = Color(0, 0, 0, 0);
        fade->visibleColor = Color(1, 1, 1, 1);
    }
    Color Shown() const { return fade->Material()->color(); }

    FadeRenderer* fade = nullptr;
};

TEST_F(RendererFadeTest, ItWakesHiddenAndFadesTheMaterialColour) {
    EXPECT_EQ(Shown(), Color(0, 0, 0, 0));
    EXPECT_FALSE(fade->enabled());
    int calls = 0;
    fade->FadeIn([&] { ++calls; });
    driver.Step(2);
    EXPECT_EQ(Shown(), Color(0.5f, 0.5f, 0.5f, 0.5f));
    driver.Step(2);
    EXPECT_EQ(Shown(), Color(1, 1, 1, 1));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(fade->enabled());
    auto* renderer = fade->gameObject()->GetComponent<Engine::Renderer>();
    EXPECT_EQ(renderer->material(), fade->Material()) << "the renderer's own material";
}

// The start colour is set inside the call, before any frame: at half way in, the material jumps
// from 0.5 to 1. The repeated FadeOut keeps the running clock, so one frame before it and three
// after it complete the fade.
TEST_F(RendererFadeTest, AFadeJumpsToItsStartColourAtOnce) {
    fade->FadeIn({});
    driver.Step(2); // half way in
    int calls = 0;
    fade->FadeOut([&] { ++calls; });
    EXPECT_EQ(Shown(), Color(1, 1, 1, 1)) << "fade-out starts from visibleColor";
    driver.Step();
    EXPECT_EQ(Shown(), Color(0.75f, 0.75f, 0.75f, 0.75f));
    fade->FadeOut({}); // already fading out: only the callback changes
    driver.Step(3);
    EXPECT_EQ(Shown(), Color(0, 0, 0, 0));
    EXPECT_EQ(calls, 0) << "the replaced callback is dropped";
    fade->FadeIn({});
    EXPECT_EQ(Shown(), Color(0, 0, 0, 0));
}

// The fade-out begun in the callback must wait for its own frame. The first step therefore ends at
// the visible colour and the second at the hidden one.
TEST_F(RendererFadeTest, ACallbackFadeAndAZeroDurationWork) {
    fade->fadeDuration = 0;
    std::vector<std::string> done;
    fade->FadeIn([&] {
        done.push_back("in");
        fade->FadeOut([&] { done.push_back("out"); });
    });
    driver.Step();
    EXPECT_EQ(done, std::vector<std::string>{"in"});
    EXPECT_EQ(Shown(), Color(1, 1, 1, 1));
    driver.Step();
    EXPECT_EQ(done, (std::vector<std::string>{"in", "out"}));
    EXPECT_EQ(Shown(), Color(0, 0, 0, 0));
}

TEST_F(RendererFadeTest, ACopyFadesItsOwnRenderer) {
    // The scene switch copies a prepared sphere; the copy must not fade the template.
    auto* holder = Engine::GameObject::Create("Templates");
    holder->SetActive(false);
    FadeRenderer* original = UIKitFactory::CreateFadeRenderer(holder, "Sphere");
    Engine::GameObject* copy = Engine::GameObject::Instantiate(*original->gameObject());
    auto* copied = copy->GetComponent<FadeRenderer>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->renderer.Get(), copy->GetComponent<Engine::Renderer>());
    copied->FadeIn({});
    driver.Step(4);
    EXPECT_EQ(copied->Material()->color(), Color(1, 1, 1, 1));
    // The copy also ends at white, so comparing colours alone would not show that the two use
    // separate materials.
    EXPECT_NE(original->Material(), copied->Material());
    EXPECT_EQ(original->Material()->color(), Color::white) << "the template was never touched";
}

} // namespace
