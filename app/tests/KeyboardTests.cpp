// The shared in-world keyboard: what each key token does, and how screens
// open, close and focus it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/keyboard/KeyGroup.h"
#include "app/ui/keyboard/UIVirtualKeyboard.h"
#include "app/ui/keyboard/VRKeyboard.h"
#include "app/ui/keyboard/VRKeyboardKey.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "testing/FrameDriver.h"

using namespace Corvane::UI;
using Engine::GameObject;
using Engine::Quaternion;
using Engine::Vector3;

namespace {

// A keyboard root with the key model as its child and three key groups under the model.
class VirtualKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The singleton and the list of played sounds are static and outlive a test, so both are
        // emptied before the objects are made.
        UIVirtualKeyboard::ResetForTests();
        Engine::AudioSource::ClearAllPlayed();
        root = GameObject::Create("VirtualKeyboard");
        root->transform()->SetPosition({0, 1, 0});
        // Kept inactive until the fields below are set, so the keyboard wakes at SetActive(true)
        // with its model and groups in place.
        root->SetActive(false);
        auto* model = GameObject::Create("Keyboard", root);
        keyboard = root->AddComponent<UIVirtualKeyboard>();
        keyboard->keyboard = model->AddComponent<VRKeyboard>();
        // The order must match the KeyGroup values, because ShownGroup returns an index into this
        // list and the tests compare it with the enum cast to int.
        for (const char* name : {"Uppercase", "Lowercase", "Symbols"}) {
            auto* group = GameObject::Create(name, model);
            group->SetActive(false);
            keyboard->keygroups.emplace_back(group);
        }
        keyboard->keyPressSFX = click;
        root->SetActive(true);
        // The three events land in one list, so a test sees their order and count as well as their
        // kind. The prefix keeps typed text such as "submit" apart from the submit event.
        subscriptions.push_back(
            keyboard->KeyPressed.Subscribe([this](const std::string& t) { events.push_back("key:" + t); }));
        subscriptions.push_back(
            keyboard->BackspacePressed.Subscribe([this] { events.push_back("backspace"); }));
        subscriptions.push_back(keyboard->Submit.Subscribe([this] { events.push_back("submit"); }));
    }
    void TearDown() override { Engine::AudioSource::ClearAllPlayed(); }

    // Gives the index of the group that is switched on, or -1 if none is. Two at once fail the
    // test, and the later index is returned. activeSelf ignores the parents, so this also works
    // while the model is hidden.
    int ShownGroup() const {
        int shown = -1;
        for (std::size_t i = 0; i < keyboard->keygroups.size(); ++i)
            if (keyboard->keygroups[i]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "one group at a time";
                shown = static_cast<int>(i);
            }
        return shown;
    }
    void Press(const std::string& token) { keyboard->keyboard->PressKey(token); }

    // No test here steps it, so the effects checked below happen within the calls themselves, not
    // in a later frame.
    Testing::FrameDriver driver{0.1};
    GameObject* root = nullptr;
    UIVirtualKeyboard* keyboard = nullptr;
    std::shared_ptr<Engine::AudioClip> click = Engine::AudioClip::Create("key", 0.03f);
    std::vector<std::string> events;
    // Declared after events, so the connections are destroyed before the list their callbacks
    // write to.
    std::vector<Engine::Connection> subscriptions;
};

} // namespace

TEST_F(VirtualKeyboardTest, WakesAsTheHiddenUppercaseSingleton) {
    EXPECT_EQ(UIVirtualKeyboard::Instance(), keyboard);
    EXPECT_FALSE(keyboard->keyboard->gameObject()->activeSelf());
    EXPECT_FALSE(keyboard->IsOpen());
    EXPECT_EQ(ShownGroup(), static_cast<int>(KeyGroup::Uppercase));
    Press("a");
    EXPECT_TRUE(events.empty()) << "a hidden keyboard cannot be pressed";
}

TEST_F(VirtualKeyboardTest, EachTokenSwitchesTheGroupOrRaisesOneEventWithAClick) {
    keyboard->Open();
    struct Case {
        const char* token;
        KeyGroup groupAfter;
        const char* event; // null: none
    };
    // The rows run in order on one keyboard and the shown group carries over: UP stands before LOW
    // so that LOW has a change to make, and from DEL on Lowercase must simply stay.
    const Case cases[] = {
        {"sym", KeyGroup::Symbols, nullptr},
        {"abc", KeyGroup::Lowercase, nullptr},
        {"UP", KeyGroup::Uppercase, nullptr},
        {"LOW", KeyGroup::Lowercase, nullptr},
        {"DEL", KeyGroup::Lowercase, "backspace"},
        {"BACK", KeyGroup::Lowercase, "backspace"},
        {"DONE", KeyGroup::Lowercase, "submit"},
        {"a", KeyGroup::Lowercase, "key:a"},
        {".com", KeyGroup::Lowercase, "key:.com"},
        {"up", KeyGroup::Lowercase, "key:up"},     // tokens compare with case
        {"Done", KeyGroup::Lowercase, "key:Done"}, // so this one is text
        {"\u3042", KeyGroup::Lowercase, "key:\u3042"},
    };
    std::size_t sounds = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        events.clear();
        Press(c.token);
        EXPECT_EQ(ShownGroup(), static_cast<int>(c.groupAfter));
        EXPECT_EQ(events, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
        const auto& played = Engine::AudioSource::AllPlayed();
        // gtest evaluates its arguments once, so the count grows by one per row. This is an ASSERT
        // because back() below needs a list that is not empty.
        ASSERT_EQ(played.size(), ++sounds) << "every key clicks once";
        EXPECT_EQ(played.back().clip, click);
        EXPECT_TRUE(Vector3::Approximately(played.back().position, {0, 1, 0}));
    }
    EXPECT_EQ(UIVirtualKeyboard::alternativeLowercaseGroupSymbol, "abc");
}

TEST_F(VirtualKeyboardTest, KeysAreButtonsOnTheModel) {
    // The key gets no pointer to the keyboard; being a child of the model is what ties them
    // together.
    auto* keyObject = GameObject::Create("Key_Q", keyboard->keyboard->gameObject());
    auto* button = keyObject->AddComponent<Engine::UI::Button>();
    keyObject->AddComponent<VRKeyboardKey>()->token = "Q";
    keyboard->Open();
    button->Click();
    EXPECT_EQ(events, std::vector<std::string>{"key:Q"});
}

TEST_F(VirtualKeyboardTest, OpensAtTheAnchorAndKeepsItsGroupAcrossClose) {
    auto* anchor = GameObject::Create("Anchor")->transform();
    anchor->SetPosition({0.5f, 1.2f, 0.8f});
    anchor->SetRotation(Quaternion::Euler(20, 30, 0));

    keyboard->Open(*anchor, 0.5f);
    EXPECT_TRUE(keyboard->IsOpen());
    EXPECT_EQ(root->transform()->localScale(), Vector3::one * 0.5f) << "the keyboard's parent is scaled";
    auto* model = keyboard->keyboard->transform();
    EXPECT_TRUE(Vector3::Approximately(model->position(), anchor->position()));
    EXPECT_TRUE(Vector3::Approximately(model->forward(), anchor->forward()));
    Press("sym");
    // The local position is kept because Close sets the root's scale back to one, which shifts the
    // model in the world. With the root at (0, 1, 0) and scale 0.5, the anchor's (0.5, 1.2, 0.8)
    // is local (1.0, 0.4, 1.6); at scale one the same local position is (1.0, 1.4, 1.6) in the
    // world.
    Vector3 placed = model->localPosition();

    keyboard->Close();
    EXPECT_FALSE(keyboard->IsOpen());
    EXPECT_EQ(root->transform()->localScale(), Vector3::one);
    keyboard->Open();
    EXPECT_EQ(ShownGroup(), static_cast<int>(KeyGroup::Symbols)) << "the group stays across Close and Open";
    EXPECT_EQ(model->localPosition(), placed) << "opened where it was";
}

TEST_F(VirtualKeyboardTest, FocusingAFieldSelectsAndActivatesIt) {
    auto* eventSystem = GameObject::Create("EventSystem")->AddComponent<Engine::UI::EventSystem>();
    auto* field = GameObject::Create("Field")->AddComponent<Engine::UI::InputField>();
    // Selection is held by the event system, so one is created first. The keyboard itself is still
    // closed here: focusing does not need it open.
    keyboard->SetInputFocus(field);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), field->gameObject());
    EXPECT_TRUE(field->isFocused());
    keyboard->SetInputFocus(nullptr); // nothing to focus: nothing happens
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), field->gameObject());
}
