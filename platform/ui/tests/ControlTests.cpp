#include "UiFixture.h"
#include "platform/ui/Animator.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace UiTesting;
using Framework::Input::Keyboard;

namespace {

class ControlTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas("Canvas", {0, 0, 0}, {800, 400});
    }
    Canvas* canvas = nullptr;
};

// Counts a control's value events and keeps the last value.
template <typename T> struct Changes {
    int count = 0;
    T last{};
    Connection connection;
    template <typename E> void Watch(E& event) {
        connection = event.Subscribe([this](T v) {
            ++count;
            last = v;
        });
    }
};

} // namespace

TEST_F(ControlTest, ButtonClickedDirectlyOnlyWhileActiveAndInteractable) {
    int clicks = 0;
    auto* button = MakeButton("Button", canvas->gameObject(), {0, 0}, {50, 50}, &clicks);
    EXPECT_TRUE(button->Click());
    button->SetInteractable(false);
    EXPECT_FALSE(button->Click());
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
    button->SetInteractable(true);
    button->gameObject()->SetActive(false);
    EXPECT_FALSE(button->Click());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlTest, ToggleSetWithoutNotifyRaisesNothing) {
    auto* toggle = MakeRect("Toggle", canvas->gameObject(), {0, 0}, {40, 40})->AddComponent<Toggle>();
    auto* check = MakeImage("Check", toggle->gameObject(), {0, 0}, {20, 20});
    toggle->SetGraphic(check);
    Changes<bool> changes;
    changes.Watch(toggle->onValueChanged);

    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(check->canvasRendererAlpha(), 1.0f) << "the checkmark still follows the value";
    toggle->SetIsOn(true);
    EXPECT_EQ(changes.count, 0) << "no change, no event";
    toggle->SetIsOn(false);
    EXPECT_EQ(changes.count, 1);
    EXPECT_FALSE(changes.last);
    EXPECT_EQ(check->canvasRendererAlpha(), 0.0f);
    EXPECT_TRUE(toggle->Click());
    EXPECT_EQ(changes.count, 2);
    EXPECT_TRUE(changes.last);
}

TEST_F(ControlTest, ToggleGroupKeepsOneOn) {
    auto* groupObject = MakeRect("Group", canvas->gameObject(), {0, 0}, {200, 50});
    auto* group = groupObject->AddComponent<ToggleGroup>();
    Toggle* toggles[3];
    Changes<bool> changes[3];
    for (int i = 0; i < 3; ++i) {
        toggles[i] =
            MakeRect("T" + std::to_string(i), groupObject, {i * 50.0f, 0}, {40, 40})->AddComponent<Toggle>();
        toggles[i]->SetGroup(group);
        changes[i].Watch(toggles[i]->onValueChanged);
    }
    driver.Step(); // the group starts: one toggle is turned on
    EXPECT_TRUE(toggles[0]->isOn());
    toggles[2]->SetIsOn(true);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_EQ(changes[0].count, 2) << "on at start, then off";
    toggles[2]->SetIsOn(false);
    EXPECT_TRUE(toggles[2]->isOn()) << "the last toggle on stays on";
    EXPECT_EQ(changes[2].count, 1);
    group->SetAllowSwitchOff(true);
    toggles[2]->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
    toggles[1]->SetIsOnWithoutNotify(true);
    toggles[0]->SetIsOnWithoutNotify(true);
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_EQ(changes[1].count, 0) << "turned off without notify as well";
    EXPECT_EQ(group->GetFirstActiveToggle(), toggles[0]);
}

TEST_F(ControlTest, ScrollPositionsOutsideZeroToOneAreClamped) {
    auto* viewport = MakeRect("Viewport", canvas->gameObject(), {0, 0}, {200, 100});
    auto* scroll = viewport->AddComponent<ScrollRect>();
    auto* content = RectTransform::Of(MakeRect("Content", viewport, {0, 0}, {600, 300}));
    content->SetAnchors({0, 1}, {0, 1});
    content->SetPivot({0, 1});
    scroll->SetContent(content);
    Changes<Vector2> changes;
    changes.Watch(scroll->onValueChanged);

    struct Case {
        Vector2 set;
        Vector2 expected;
    };
    const Case cases[] = {{{1.5f, -0.2f}, {1, 0}}, {{-3, 0.25f}, {0, 0.25f}}, {{0.5f, 7}, {0.5f, 1}}};
    for (const Case& c : cases) {
        scroll->SetNormalizedPosition(c.set);
        EXPECT_EQ(scroll->normalizedPosition(), c.expected);
        EXPECT_EQ(changes.last, c.expected) << "the event carries the clamped position";
    }
    EXPECT_EQ(changes.count, 3);
    scroll->SetHorizontalNormalizedPosition(2);
    EXPECT_EQ(scroll->horizontalNormalizedPosition(), 1.0f);
    scroll->SetVerticalNormalizedPosition(-1);
    EXPECT_EQ(scroll->verticalNormalizedPosition(), 0.0f);

    // At (1, 0) the content's right and bottom edges meet the viewport's.
    Rect inView = content->RectInSpaceOf(RectTransform::Of(viewport));
    Rect view = RectTransform::Of(viewport)->rect();
    EXPECT_FLOAT_EQ(inView.xMax(), view.xMax());
    EXPECT_FLOAT_EQ(inView.yMin(), view.yMin());
}

TEST_F(ControlTest, DraggingAScrollViewMovesItAndInertiaStopsAtTheEnd) {
    auto* viewport = MakeImage("Viewport", canvas->gameObject(), {0, 0}, {200, 100});
    auto* scroll = viewport->gameObject()->AddComponent<ScrollRect>();
    scroll->SetVertical(false);
    auto* content = RectTransform::Of(MakeRect("Content", viewport->gameObject(), {0, 0}, {600, 100}));
    content->SetAnchors({0, 1}, {0, 1});
    content->SetPivot({0, 1});
    scroll->SetContent(content);
    scroll->SetNormalizedPosition({0, 1});

    // Press at 50 and drag left by 100; the drag begins at 0 (past the
    // threshold) and moves the content from there: 50 of the 400 hidden units.
    for (float x : {50.0f, 0.0f, -50.0f}) {
        Point(RayTo(canvas, {x, 0}), true);
        driver.Step();
    }
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.125f, 1e-4f);
    EXPECT_LT(scroll->velocity().x, 0.0f) << "content moving left";
    Point(RayTo(canvas, {-50, 0}), false);
    EXPECT_FALSE(scroll->isDragging());
    float before = scroll->horizontalNormalizedPosition();
    driver.Step();
    EXPECT_GT(scroll->horizontalNormalizedPosition(), before) << "inertia carries it on";
    scroll->StopMovement();
    EXPECT_EQ(scroll->velocity(), Vector2::zero);

    scroll->SetVelocity({-100000, 0});
    driver.Step(3);
    EXPECT_EQ(scroll->horizontalNormalizedPosition(), 1.0f);
    EXPECT_EQ(scroll->velocity(), Vector2::zero) << "the end stops the movement";
}

TEST_F(ControlTest, SliderClampsAndTakesItsValueFromThePointer) {
    auto* track = MakeImage("Slider", canvas->gameObject(), {0, 0}, {200, 20});
    auto* slider = track->gameObject()->AddComponent<Slider>();
    slider->SetMinValue(10);
    slider->SetMaxValue(20);
    Changes<float> changes;
    changes.Watch(slider->onValueChanged);
    EXPECT_EQ(slider->value(), 10.0f);

    slider->SetValueWithoutNotify(15);
    EXPECT_EQ(slider->value(), 15.0f);
    EXPECT_EQ(changes.count, 0);
    slider->SetValue(99);
    EXPECT_EQ(slider->value(), 20.0f);
    EXPECT_EQ(changes.count, 1);
    slider->SetWholeNumbers(true);
    slider->SetValue(12.5f);
    EXPECT_EQ(slider->value(), 12.0f) << "halves round to even";

    int begins = 0, ends = 0;
    auto b = slider->onBeginDrag.Subscribe([&] { ++begins; });
    auto e = slider->onEndDrag.Subscribe([&] { ++ends; });
    Point(RayTo(canvas, {-46, 0}), true); // 27% along the track: 12.7
    EXPECT_EQ(slider->value(), 13.0f);
    Point(RayTo(canvas, {-44, 0}), true); // no drag threshold for sliders
    EXPECT_TRUE(slider->isDragging());
    Point(RayTo(canvas, {300, 0}), true); // beyond the end
    EXPECT_EQ(slider->value(), 20.0f);
    Point(RayTo(canvas, {300, 0}), false);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);

    slider->SetInteractable(false);
    Point(RayTo(canvas, {-100, 0}), true);
    Point(RayTo(canvas, {-90, 0}), true);
    Point(RayTo(canvas, {-90, 0}), false);
    EXPECT_EQ(slider->value(), 20.0f) << "a non-interactable slider keeps its value";
}

TEST_F(ControlTest, InputFieldTakesTypedTextWhileFocused) {
    auto* box = MakeImage("Field", canvas->gameObject(), {0, 0}, {200, 40});
    auto* field = box->gameObject()->AddComponent<InputField>();
    auto* label = MakeRect("Text", box->gameObject(), {0, 0}, {200, 40})->AddComponent<Text>();
    label->SetRaycastTarget(false);
    auto* placeholder = MakeRect("Placeholder", box->gameObject(), {0, 0}, {200, 40})->AddComponent<Text>();
    placeholder->SetRaycastTarget(false);
    field->SetTextComponent(label);
    field->SetPlaceholder(placeholder);
    field->SetCharacterLimit(5);
    std::vector<std::string> events;
    auto c1 = field->onSelect.Subscribe([&](const std::string& t) { events.push_back("select:" + t); });
    auto c2 = field->onValueChanged.Subscribe([&](const std::string& t) { events.push_back("value:" + t); });
    auto c3 = field->onSubmit.Subscribe([&](const std::string& t) { events.push_back("submit:" + t); });
    auto c4 = field->onEndEdit.Subscribe([&](const std::string& t) { events.push_back("end:" + t); });

    Keyboard::Type("ignored");
    driver.Step();
    EXPECT_EQ(field->text(), "") << "not focused";

    ClickAt(RayTo(canvas, {0, 0}));
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(placeholder->enabled()) << "shown while the text is empty";
    Keyboard::Type("ab\bcdéfg");
    driver.Step();
    EXPECT_FALSE(placeholder->enabled());
    EXPECT_EQ(field->text(), "acdéf") << "stops at the limit of 5";
    EXPECT_EQ(label->text(), "acdéf");
    EXPECT_EQ(field->caretPosition(), 5);
    Keyboard::Type("\n");
    driver.Step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(events.front(), "select:");
    EXPECT_EQ(events.back(), "end:acdéf");
    EXPECT_EQ(events[events.size() - 2], "submit:acdéf");

    field->SetText("a longer text");
    EXPECT_EQ(field->text(), "a lon");
    field->SetTextWithoutNotify("");
    EXPECT_TRUE(placeholder->enabled());

    ClickAt(RayTo(canvas, {300, 150})); // elsewhere: the field gives up the selection
    field->Select();
    EXPECT_TRUE(field->isFocused()) << "selecting activates";
    ClickAt(RayTo(canvas, {300, 150}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(events.back(), "end:");
}

TEST_F(ControlTest, AnimatorRecordsTriggersAndParameters) {
    auto* animator = GameObject::Create("Animated")->AddComponent<Animator>();
    animator->SetTrigger("Text Grow");
    animator->SetTrigger("Text Grow");
    EXPECT_TRUE(animator->IsTriggerSet("Text Grow"));
    animator->ResetTrigger("Text Grow");
    EXPECT_FALSE(animator->IsTriggerSet("Text Grow"));
    EXPECT_EQ(animator->triggerHistory(), (std::vector<std::string>{"Text Grow", "Text Grow"}));
    animator->SetBool("Open", true);
    animator->SetInteger("Index", 3);
    animator->SetFloat("Speed", 0.5f);
    EXPECT_TRUE(animator->GetBool("Open"));
    EXPECT_EQ(animator->GetInteger("Index"), 3);
    EXPECT_EQ(animator->GetFloat("Speed"), 0.5f);
    EXPECT_FALSE(animator->GetBool("Missing"));
}

TEST_F(ControlTest, RichTextShowsItsTextWithoutTags) {
    auto* text = MakeRect("Label", canvas->gameObject(), {0, 0}, {100, 20})->AddComponent<Text>();
    text->SetText("<b>Hi</b> <sprite=3>a < b");
    EXPECT_EQ(text->GetParsedText(), "Hi a < b");
    text->SetRichText(false);
    EXPECT_EQ(text->GetParsedText(), "<b>Hi</b> <sprite=3>a < b");
}
