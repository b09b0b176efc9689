#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "app/ui/widgets/ButtonIconDisabledDisplay.h"
#include "app/ui/widgets/ButtonStates.h"
#include "app/ui/widgets/ButtonToggle.h"
#include "app/ui/widgets/HUDButtonToggle.h"
#include "app/ui/widgets/UIColorToggle.h"
#include "app/ui/widgets/UIToggleSwapImage.h"
#include "app/ui/widgets/UIToggleValueChangedHandler.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NamedHandlers.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Toggle.h"
#include "testing/FrameDriver.h"

using namespace Nuvok::VirtualTour;
using Engine::Color;
using Engine::GameObject;
namespace UI = Engine::UI;

namespace {

// A receiver of messages by name: notes each argument and, at that moment,
// which of the watched buttons were selected.
struct MessageReceiver : Engine::ComponentT<MessageReceiver>, UI::NamedHandlers {
    MessageReceiver() { ExposeHandler("OnPicked", &MessageReceiver::OnPicked); }
    void OnPicked(const std::any& argument) {
        arguments.push_back(argument);
        std::vector<bool> states;
        for (auto* b : watched)
            states.push_back(b->isSelected);
        selectionWhenCalled.push_back(states);
    }
    std::vector<std::any> arguments;
    std::vector<ButtonStates*> watched;
    std::vector<std::vector<bool>> selectionWhenCalled;
};

class ButtonStatesTest : public ::testing::Test {
protected:
    // group / background{Image, Animator} / label{ButtonStates}
    ButtonStates* MakeButton(const std::string& name, GameObject* group) {
        auto* background = GameObject::Create(name, group);
        background->AddComponent<UI::Image>();
        background->AddComponent<UI::Animator>();
        auto* b = GameObject::Create(name + "Label", background)->AddComponent<ButtonStates>();
        b->defaultColor = Color(0.2f, 0.2f, 0.2f, 1);
        b->currColor = b->defaultColor;
        b->selectedColor = Color(1, 1, 1, 1);
        b->disabledColor = Color(0.5f, 0, 0, 1);
        b->callMethod = "OnPicked";
        return b;
    }
    static UI::Image* Background(ButtonStates* b) {
        return b->gameObject()->parent()->GetComponent<UI::Image>();
    }

    Testing::FrameDriver driver{0.1};
};

} // namespace

TEST_F(ButtonStatesTest, ARadioButtonDeselectsItsSiblingsBeforeItSends) {
    auto* group = GameObject::Create("group");
    auto* first = MakeButton("first", group);
    auto* second = MakeButton("second", group);
    auto* receiverObject = GameObject::Create("receiver");
    auto* receiver = receiverObject->AddComponent<MessageReceiver>();
    receiver->watched = {first, second};
    for (auto* b : {first, second}) {
        b->shouldSetSelectedState = true;
        b->callObj = receiverObject;
    }
    first->commandType = ButonCommandType::INT;
    first->commandTypeIntVariable = 7;
    driver.Step(); // Start

    first->OnOVRPressed();
    second->OnOVRPressed();
    ASSERT_EQ(receiver->selectionWhenCalled.size(), 2u);
    EXPECT_EQ(receiver->selectionWhenCalled[0], (std::vector<bool>{true, false}));
    EXPECT_EQ(receiver->selectionWhenCalled[1], (std::vector<bool>{false, true}))
        << "the first button was already deselected when the second one's message arrived";
    EXPECT_EQ(std::any_cast<int>(receiver->arguments[0]), 7);
    EXPECT_FALSE(receiver->arguments[1].has_value()) << "DEFAULT sends sendObject, unset here";
}

TEST_F(ButtonStatesTest, SendsToEveryWiredObjectAndLaterFallsBackToTheDefaultColour) {
    auto* group = GameObject::Create("group");
    auto* button = MakeButton("button", group);
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    auto* silent = GameObject::Create("silent"); // no receiver: nothing is logged or thrown
    auto* ra = a->AddComponent<MessageReceiver>();
    auto* rb = b->AddComponent<MessageReceiver>();
    auto* payload = GameObject::Create("payload");
    button->callObj = a;
    button->callObjects = {b, silent};
    button->initSendObject = payload;
    button->shouldSetSelectedState = true;
    button->set2DefaultColorAfterClick = true;
    driver.Step(); // Start: sendObject becomes initSendObject
    EXPECT_EQ(Background(button)->color(), button->defaultColor);

    button->OnOVRPressed();
    ASSERT_EQ(ra->arguments.size(), 1u);
    ASSERT_EQ(rb->arguments.size(), 1u);
    EXPECT_EQ(std::any_cast<Engine::Ref<GameObject>>(rb->arguments[0]).Get(), payload);
    EXPECT_TRUE(button->isSelected);

    driver.Step(); // the press: "Text Grow" once, easing toward the selected colour
    auto* animator = button->gameObject()->parent()->GetComponent<UI::Animator>();
    EXPECT_EQ(animator->triggerHistory(), (std::vector<std::string>{"Text Grow"}));
    driver.Step();
    EXPECT_EQ(animator->triggerHistory().size(), 1u);
    EXPECT_TRUE(button->isSelected);

    driver.StepSeconds(0.3);
    EXPECT_FALSE(button->isSelected);
    driver.Step();
    EXPECT_EQ(Background(button)->color(), button->defaultColor);
}

TEST_F(ButtonStatesTest, EasesTowardItsColourAndShowsTheDisabledOne) {
    auto* button = MakeButton("button", GameObject::Create("group"));
    button->isSelected = true;
    driver.Step(); // Start, then the first frame's easing
    Color expected = Color::Lerp(button->defaultColor, button->selectedColor, 0.1f);
    EXPECT_FLOAT_EQ(Background(button)->color().r, expected.r);
    button->setEnabled(false);
    driver.Step();
    EXPECT_EQ(Background(button)->color(), button->disabledColor);
}

TEST_F(ButtonStatesTest, APressCanArriveByName) {
    auto* button = MakeButton("button", GameObject::Create("group"));
    auto* toggle = GameObject::Create("toggle")->AddComponent<UI::Toggle>();
    auto* flipper = button->gameObject()->AddComponent<ButtonToggle>();
    flipper->toggle = toggle;
    driver.Step();
    EXPECT_EQ(UI::SendMessage(button->gameObject(), "OnOVRPressed"), 2) << "both components answer";
    EXPECT_TRUE(button->buttonStatePressed);
    EXPECT_TRUE(toggle->isOn());
    flipper->OnOVRPressed();
    EXPECT_FALSE(toggle->isOn());
}

namespace {

class ToggleWidgetsTest : public ::testing::Test {
protected:
    static std::shared_ptr<UI::Sprite> MakeSprite(const std::string& name) {
        auto sprite = UI::Sprite::Create(nullptr, UI::Rect(0, 0, 1, 1));
        sprite->SetName(name);
        return sprite;
    }
    Testing::FrameDriver driver{0.1};
    std::shared_ptr<UI::Sprite> on = MakeSprite("on");
    std::shared_ptr<UI::Sprite> off = MakeSprite("off");
};

} // namespace

TEST_F(ToggleWidgetsTest, HudToggleFlipsOnClickOnlyWhileInteractable) {
    for (auto source : {HUDButtonToggle::IconSource::CHILD_ICON, HUDButtonToggle::IconSource::OWN_OBJECT}) {
        SCOPED_TRACE(static_cast<int>(source));
        auto* object = GameObject::Create("hud");
        auto* ownImage = object->AddComponent<UI::Image>();
        auto* childImage = GameObject::Create("Icon", object)->AddComponent<UI::Image>();
        auto* button = object->AddComponent<UI::Button>();
        auto* hud = object->AddComponent<HUDButtonToggle>();
        hud->onImage = on;
        hud->offImage = off;
        hud->loadIcon = source;
        driver.Step(); // Start
        auto* icon = source == HUDButtonToggle::IconSource::CHILD_ICON ? childImage : ownImage;
        EXPECT_EQ(hud->icon.Get(), icon);

        UI::PointerEventData click;
        hud->OnPointerClick(click);
        EXPECT_FALSE(hud->GetToggleValue());
        EXPECT_EQ(icon->sprite(), off);
        button->SetInteractable(false);
        hud->OnPointerClick(click);
        EXPECT_FALSE(hud->GetToggleValue()) << "a click on a disabled button changes nothing";
        hud->ToggleOnOff();
        EXPECT_TRUE(hud->GetToggleValue());
        EXPECT_EQ(icon->sprite(), on);
        hud->SetToggleValue(false);
        EXPECT_EQ(icon->sprite(), off);
    }
}

TEST_F(ToggleWidgetsTest, SwapImageFollowsTheToggleEveryFrame) {
    auto* object = GameObject::Create("toggle");
    auto* toggle = object->AddComponent<UI::Toggle>();
    auto* image = GameObject::Create("image", object)->AddComponent<UI::Image>();
    auto* swap = object->AddComponent<UIToggleSwapImage>();
    swap->image = image;
    swap->onSprite = on;
    swap->offSprite = off;
    driver.Step();
    EXPECT_EQ(image->sprite(), off);
    toggle->SetIsOn(true);
    driver.Step();
    EXPECT_EQ(image->sprite(), on);
}

TEST_F(ToggleWidgetsTest, ValueChangedHandlerRaisesTheCurrentStateAtWakeAndEachChange) {
    auto* object = GameObject::Create("toggle");
    object->SetActive(false); // wired as a scene is, before it wakes
    auto* toggle = object->AddComponent<UI::Toggle>();
    toggle->SetIsOnWithoutNotify(true);
    auto* handler = object->AddComponent<UIToggleValueChangedHandler>();
    std::vector<std::string> raised;
    auto onConnection = handler->toggleOn.Subscribe([&] { raised.push_back("on"); });
    auto offConnection = handler->toggleOff.Subscribe([&] { raised.push_back("off"); });
    object->SetActive(true);
    EXPECT_EQ(raised, (std::vector<std::string>{"on"}));
    toggle->SetIsOn(false);
    toggle->SetIsOn(false); // no change, no event
    toggle->SetIsOn(true);
    EXPECT_EQ(raised, (std::vector<std::string>{"on", "off", "on"}));
}

TEST_F(ToggleWidgetsTest, ColourToggleGivesItsSwatchColour) {
    auto* object = GameObject::Create("red");
    auto* colorToggle = object->AddComponent<UIColorToggle>();
    EXPECT_EQ(colorToggle->Color(), Color::clear);
    colorToggle->toggle = object->AddComponent<UI::Toggle>();
    auto* swatch = GameObject::Create("swatch", object)->AddComponent<UI::Image>();
    swatch->SetColor(Color::red);
    colorToggle->colorImage = swatch;
    EXPECT_EQ(colorToggle->Color(), Color::red);
    EXPECT_EQ(colorToggle->Toggle(), object->GetComponent<UI::Toggle>());
}

TEST_F(ToggleWidgetsTest, IconGreysOutWhileTheButtonCannotBeUsed) {
    auto* object = GameObject::Create("button");
    object->SetActive(false);
    auto* button = object->AddComponent<UI::Button>();
    auto* icon = GameObject::Create("icon", object)->AddComponent<UI::Image>();
    icon->SetColor(Color::cyan);
    auto* display = object->AddComponent<ButtonIconDisabledDisplay>();
    display->uiObject = button;
    display->iconImage = icon;
    display->disabledColor = Color::gray;
    object->SetActive(true); // wakes: cyan is the enabled colour
    EXPECT_EQ(display->defaultEnabledColor, Color::cyan);

    button->SetInteractable(false);
    driver.Step(2); // 0.2 s: not yet checked
    EXPECT_EQ(icon->color(), Color::cyan);
    driver.Step(1); // past 0.25 s
    EXPECT_EQ(icon->color(), Color::gray);
    button->SetInteractable(true);
    driver.Step(3);
    EXPECT_EQ(icon->color(), Color::cyan);
}
