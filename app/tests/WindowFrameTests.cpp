// The window frame's bars: the title cut, the shared click cooldown, the
// playback bar against a user who drags its slider, and the frame's size and
// layout.
#include <string>
#include <vector>

#include "app/ui/window/UIDragAwareSlider.h"
#include "app/ui/window/UIWindow.h"
#include "app/ui/window/UIWindowHeaderPlaybackControls.h"
#include "app/ui/window/UIWindowHeaderTitleBar.h"
#include "platform/engine/audio/Audio.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/tests/UiFixture.h"

using namespace UiTesting;
using namespace Corvane::UI;

namespace {

class WindowFrameTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        AudioSource::ClearAllPlayed();
        canvas = MakeCanvas("Canvas", {0, 0, 0}, {800, 600});
    }
    void TearDown() override {
        AudioSource::ClearAllPlayed();
        UiTest::TearDown();
    }

    // A title bar with its four buttons, built inactive and woken with its fields set.
    UIWindowHeaderTitleBar* MakeTitleBar(GameObject* parent) {
        auto* bar = MakeRect("TitleBar", parent, {0, 0}, {400, 30});
        bar->SetActive(false);
        auto* title = bar->AddComponent<UIWindowHeaderTitleBar>();
        title->titleText = MakeRect("Title", bar, {-100, 0}, {200, 30})->AddComponent<Text>();
        title->minimizeMaximizeButton = MakeButton("MinMax", bar, {110, 0}, {30, 30}, nullptr);
        title->minimizeMaximizeImage = title->minimizeMaximizeButton->image();
        title->minimizeIcon = std::make_shared<Sprite>(nullptr, Rect{}, Vector2{});
        title->maximizeIcon = std::make_shared<Sprite>(nullptr, Rect{}, Vector2{});
        title->saveButton = MakeButton("Save", bar, {140, 0}, {30, 30}, nullptr);
        title->shareButton = MakeButton("Share", bar, {170, 0}, {30, 30}, nullptr);
        title->closeButton = MakeButton("Close", bar, {200, 0}, {30, 30}, nullptr);
        title->clickSFX = click;
        bar->SetActive(true);
        return title;
    }

    // A playback bar whose slider track is 200 units wide, centred at the canvas centre.
    UIWindowHeaderPlaybackControls* MakePlaybackBar(GameObject* parent) {
        auto* bar = MakeRect("PlaybackBar", parent, {0, 0}, {400, 40});
        bar->SetActive(false);
        auto* controls = bar->AddComponent<UIWindowHeaderPlaybackControls>();
        controls->playPauseButton = MakeButton("PlayPause", bar, {-180, 0}, {30, 30}, nullptr);
        controls->playPauseImage = controls->playPauseButton->image();
        controls->playIcon = std::make_shared<Sprite>(nullptr, Rect{}, Vector2{});
        controls->pauseIcon = std::make_shared<Sprite>(nullptr, Rect{}, Vector2{});
        auto* track = MakeImage("TimeSlider", bar, {0, 0}, {200, 20});
        track->gameObject()->AddComponent<Slider>();
        controls->playbackTimeSlider = track->gameObject()->AddComponent<UIDragAwareSlider>();
        controls->currentTimeText = MakeRect("CurrentTime", bar, {-130, 0}, {40, 20})->AddComponent<Text>();
        controls->durationText = MakeRect("Duration", bar, {130, 0}, {40, 20})->AddComponent<Text>();
        controls->clickSFX = click;
        bar->SetActive(true);
        return controls;
    }

    Canvas* canvas = nullptr;
    std::shared_ptr<AudioClip> click = AudioClip::Create("click", 0.05f);
};

std::string Repeat(const std::string& unit, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += unit;
    return s;
}

} // namespace

TEST_F(WindowFrameTest, LongTitlesAreCutAtThirtyUnitsWithoutSplittingACharacter) {
    auto* bar = MakeTitleBar(canvas->gameObject());
    const std::string emoji = "\U0001F600"; // two UTF-16 units
    struct Case {
        const char* what;
        std::string title;
        std::string shown;
    };
    const Case cases[] = {
        {"31 characters", Repeat("a", 31), Repeat("a", 30) + "..."},
        {"30 characters", Repeat("a", 30), Repeat("a", 30)},
        {"40 blanks", Repeat(" ", 40), Repeat(" ", 40)},
        {"empty", "", ""},
        {"an emoji across the boundary goes whole", Repeat("a", 29) + emoji + "b", Repeat("a", 29) + "..."},
        {"an emoji that ends on the boundary stays", Repeat("a", 28) + emoji + "b",
         Repeat("a", 28) + emoji + "..."},
        {"Japanese counts one unit a character", Repeat("\u3042", 31), Repeat("\u3042", 30) + "..."},
        {"31 Japanese blanks are blank", Repeat("\u3000", 31), Repeat("\u3000", 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bar->SetTitle(c.title);
        EXPECT_EQ(bar->Title(), c.shown);
        EXPECT_EQ(bar->titleText->text(), c.shown);
    }
}

TEST_F(WindowFrameTest, TheFourButtonsShareOneCooldownAndClickOnce) {
    auto* bar = MakeTitleBar(canvas->gameObject());
    std::vector<std::string> raised;
    auto c1 = bar->MinimizeMaximize.Subscribe([&] { raised.push_back("minmax"); });
    auto c2 = bar->Close.Subscribe([&] { raised.push_back("close"); });
    auto c3 = bar->Save.Subscribe([&] { raised.push_back("save"); });
    auto c4 = bar->Share.Subscribe([&] { raised.push_back("share"); });

    bar->closeButton->Click();
    bar->closeButton->Click(); // a double press
    driver.StepSeconds(0.1);
    bar->saveButton->Click(); // 0.1 s after close: still cooling down
    EXPECT_EQ(raised, (std::vector<std::string>{"close"}));
    driver.StepSeconds(0.15);
    bar->shareButton->Click();
    driver.StepSeconds(0.25);
    bar->minimizeMaximizeButton->Click();
    driver.StepSeconds(0.25);
    bar->Save_Click();
    EXPECT_EQ(raised, (std::vector<std::string>{"close", "share", "minmax", "save"}));

    const auto& played = AudioSource::AllPlayed();
    ASSERT_EQ(played.size(), 4u) << "one click sound per accepted click";
    EXPECT_EQ(played[0].clip, click);
    EXPECT_TRUE(Vector3::Approximately(played[0].position, bar->transform()->position()));

    // Without subscribers a click is still taken: sound and cooldown.
    c1.Disconnect();
    driver.StepSeconds(0.25);
    bar->minimizeMaximizeButton->Click();
    EXPECT_EQ(raised.size(), 4u);
    EXPECT_EQ(played.size(), 5u);
    EXPECT_GT(bar->currentClickCooldown, 0.0f);
}

TEST_F(WindowFrameTest, TitleBarOptionsShowHideAndLockTheirParts) {
    auto* bar = MakeTitleBar(canvas->gameObject());
    bar->SetHasSaveOption(false);
    bar->SetHasTitle(false);
    bar->SetCanClose(false);
    EXPECT_FALSE(bar->HasSaveOption());
    EXPECT_FALSE(bar->saveButton->gameObject()->activeSelf());
    EXPECT_FALSE(bar->HasTitle());
    EXPECT_TRUE(bar->HasShareOption());
    EXPECT_TRUE(bar->HasCloseOption());
    EXPECT_FALSE(bar->CanClose());
    EXPECT_TRUE(bar->CanShare());

    int closes = 0;
    auto c = bar->Close.Subscribe([&] { ++closes; });
    bar->closeButton->Click();
    EXPECT_EQ(closes, 0) << "a button that cannot be pressed raises nothing";

    bar->SetIsMinimized(true);
    EXPECT_EQ(bar->minimizeMaximizeImage->sprite(), bar->maximizeIcon);
    bar->SetIsMinimized(false);
    EXPECT_EQ(bar->minimizeMaximizeImage->sprite(), bar->minimizeIcon);
}

TEST_F(WindowFrameTest, ADraggedTimeSliderIgnoresTheOwnerAndReportsWhereTheUserLetGo) {
    auto* controls = MakePlaybackBar(canvas->gameObject());
    Slider* slider = controls->playbackTimeSlider->Slider();
    ASSERT_NE(slider, nullptr);
    std::vector<float> changed;
    auto c = controls->PlaybackTimeChanged.Subscribe([&](float v) { changed.push_back(v); });
    int sliderNotifications = 0;
    auto n = slider->onValueChanged.Subscribe([&](float) { ++sliderNotifications; });

    controls->SetPlaybackTime(0.25f);
    EXPECT_FLOAT_EQ(controls->PlaybackTime(), 0.25f);
    EXPECT_EQ(sliderNotifications, 0) << "the owner's writes do not notify";

    // The user presses at 60 % of the track and drags to 80 %; the video's
    // periodic update keeps writing meanwhile.
    Point(RayTo(canvas, {20, 0}), true);
    Point(RayTo(canvas, {25, 0}), true);
    EXPECT_TRUE(controls->IsSeeking());
    controls->SetPlaybackTime(0.3f);
    Point(RayTo(canvas, {60, 0}), true);
    controls->SetPlaybackTime(0.31f);
    EXPECT_NEAR(controls->PlaybackTime(), 0.8f, 1e-4f) << "the slider stays where the user holds it";
    EXPECT_TRUE(changed.empty()) << "intermediate values raise nothing";

    Point(RayTo(canvas, {60, 0}), false);
    EXPECT_FALSE(controls->IsSeeking());
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_NEAR(changed[0], 0.8f, 1e-4f);

    controls->SetPlaybackTime(0.82f);
    EXPECT_FLOAT_EQ(controls->PlaybackTime(), 0.82f) << "after the drag the owner writes again";
}

TEST_F(WindowFrameTest, PlaybackBarPartsAndCooldown) {
    auto* controls = MakePlaybackBar(canvas->gameObject());
    controls->SetCurrentTime("01:05");
    controls->SetDuration("12:00");
    EXPECT_EQ(controls->CurrentTime(), "01:05");
    EXPECT_EQ(controls->durationText->text(), "12:00");

    controls->SetHasPlaybackTimeSlider(false);
    EXPECT_FALSE(controls->HasPlaybackTimeSlider());
    EXPECT_FALSE(controls->currentTimeText->gameObject()->activeSelf());
    EXPECT_FALSE(controls->durationText->gameObject()->activeSelf());
    EXPECT_TRUE(controls->playPauseButton->gameObject()->activeSelf()) << "play/pause stays";
    controls->SetHasPlaybackTimeSlider(true);
    EXPECT_TRUE(controls->HasPlaybackTimeSlider());

    controls->SetIsPlaying(true);
    EXPECT_EQ(controls->playPauseImage->sprite(), controls->pauseIcon);
    controls->SetIsPlaying(false);
    EXPECT_EQ(controls->playPauseImage->sprite(), controls->playIcon);

    controls->SetIsInteractable(false);
    EXPECT_FALSE(controls->IsInteractable());
    EXPECT_FALSE(controls->playbackTimeSlider->Slider()->interactable());
    controls->SetIsInteractable(true);

    int presses = 0;
    auto c = controls->PlayPause.Subscribe([&] { ++presses; });
    controls->playPauseButton->Click();
    controls->playPauseButton->Click();
    driver.StepSeconds(0.25);
    controls->playPauseButton->Click();
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(AudioSource::AllPlayed().size(), 2u);
}

TEST_F(WindowFrameTest, HidingTheSliderMidDragEndsTheDrag) {
    auto* controls = MakePlaybackBar(canvas->gameObject());
    std::vector<float> changed;
    auto c = controls->PlaybackTimeChanged.Subscribe([&](float v) { changed.push_back(v); });
    Point(RayTo(canvas, {20, 0}), true);
    Point(RayTo(canvas, {40, 0}), true);
    ASSERT_TRUE(controls->IsSeeking());

    controls->SetHasPlaybackTimeSlider(false);
    EXPECT_FALSE(controls->IsSeeking()) << "otherwise the owner could never write the time again";
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_NEAR(changed[0], 0.7f, 1e-4f);
    Point(RayTo(canvas, {40, 0}), false);
    controls->SetHasPlaybackTimeSlider(true);
    controls->SetPlaybackTime(0.1f);
    EXPECT_FLOAT_EQ(controls->PlaybackTime(), 0.1f);
}

TEST_F(WindowFrameTest, TheWindowSizesItsPartsAndRelaysOutWhenABarIsShownOrHidden) {
    auto* root = MakeRect("Window", canvas->gameObject(), {0, 0}, {400, 10});
    root->SetActive(false);
    auto* layout = root->AddComponent<VerticalLayoutGroup>();
    layout->SetChildForceExpandHeight(false);
    root->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    auto* window = root->AddComponent<UIWindow>();
    window->titleBar = MakeTitleBar(root);
    window->content = RectTransform::Of(MakeRect("Content", root, {0, 0}, {400, 200}));
    window->playbackControls = MakePlaybackBar(root);
    window->container = RectTransform::Of(root);
    root->SetActive(true);
    driver.Step();
    auto* container = window->container.Get();
    EXPECT_FLOAT_EQ(container->rect().height, 30 + 200 + 40);

    struct Case {
        float requested;
        float applied;
    };
    for (Case c : {Case{320, 320}, Case{0, 1}, Case{-5, 1}}) {
        SCOPED_TRACE(c.requested);
        window->SetWidth(c.requested);
        EXPECT_FLOAT_EQ(window->Width(), c.applied);
        window->SetHeight(c.requested);
        EXPECT_FLOAT_EQ(window->Height(), c.applied);
    }
    window->SetWidth(400);
    window->SetHeight(200);

    window->SetHasTitleBar(false);
    EXPECT_FALSE(window->HasTitleBar());
    // No frame has run: the layout was rebuilt at once.
    EXPECT_FLOAT_EQ(container->rect().height, 200 + 40);
    Rect content = window->Content()->RectInSpaceOf(container);
    EXPECT_FLOAT_EQ(content.yMax(), container->rect().yMax()) << "the content moved up into the bar's room";
    window->SetHasPlaybackControls(false);
    EXPECT_FALSE(window->HasPlaybackControls());
    EXPECT_FLOAT_EQ(container->rect().height, 200);
    window->SetHasTitleBar(true);
    EXPECT_TRUE(window->HasTitleBar());
    EXPECT_FLOAT_EQ(container->rect().height, 230);
    EXPECT_EQ(window->TitleBar(), window->titleBar.Get());
    EXPECT_EQ(window->PlaybackControls(), window->playbackControls.Get());
}

TEST_F(WindowFrameTest, ACopiedWindowWiresItsOwnButtons) {
    auto* templateRoot = MakeRect("Template", canvas->gameObject(), {0, 0}, {400, 100});
    templateRoot->SetActive(false);
    auto* window = templateRoot->AddComponent<UIWindow>();
    window->titleBar = MakeTitleBar(templateRoot);
    window->container = RectTransform::Of(templateRoot);

    auto* copy = GameObject::Instantiate(*templateRoot, canvas->gameObject());
    copy->SetActive(true);
    auto* copied = copy->GetComponent<UIWindow>();
    ASSERT_NE(copied->TitleBar(), nullptr);
    EXPECT_NE(copied->TitleBar(), window->TitleBar());
    int copyCloses = 0, templateCloses = 0;
    auto a = copied->TitleBar()->Close.Subscribe([&] { ++copyCloses; });
    auto b = window->TitleBar()->Close.Subscribe([&] { ++templateCloses; });
    copied->TitleBar()->closeButton->Click();
    EXPECT_EQ(copyCloses, 1);
    EXPECT_EQ(templateCloses, 0);
    EXPECT_NE(copied->TitleBar()->closeButton.Get(), window->TitleBar()->closeButton.Get());
}
