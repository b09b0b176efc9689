// The older typists that write into one field or label, the placeholder
// switch, the Tab order and the form helper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/keyboard/AdvancedInputHelper.h"
#include "app/ui/keyboard/KeyboardInput.h"
#include "app/ui/keyboard/KeyboardInputField.h"
#include "app/ui/keyboard/KeyboardInputText.h"
#include "app/ui/keyboard/TabNavigator.h"
#include "app/ui/keyboard/TabNavigatorIndex.h"
#include "app/ui/keyboard/VrInputField.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/framework/input/Keyboard.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "testing/FrameDriver.h"

using namespace Corvane::UI;
using Engine::GameObject;
using Engine::UI::InputField;
using Engine::UI::Text;
using Framework::Input::Keyboard;
using Framework::Input::KeyCode;

namespace {

// Gives each test an event system to hold the selection, and a clean key state. The state in
// Keyboard is static, so it is reset before and after, or a key left down would leak into the next
// test.
class TypistTest : public ::testing::Test {
protected:
    void SetUp() override {
        Keyboard::Reset();
        eventSystem = GameObject::Create("EventSystem")->AddComponent<Engine::UI::EventSystem>();
    }
    void TearDown() override { Keyboard::Reset(); }

    std::vector<Engine::Ref<GameObject>> MakeGroups(int count) {
        std::vector<Engine::Ref<GameObject>> groups;
        for (int i = 0; i < count; ++i)
            groups.emplace_back(GameObject::Create("Group" + std::to_string(i)));
        return groups;
    }
    static std::vector<bool> Shown(const std::vector<Engine::Ref<GameObject>>& groups) {
        std::vector<bool> shown;
        for (const auto& g : groups)
            shown.push_back(g->activeSelf());
        return shown;
    }
    void TypeAll(KeyboardInput* typist, const std::vector<std::string>& tokens) {
        for (const auto& t : tokens)
            typist->HandleClick(t);
    }

    Testing::FrameDriver driver{0.1};
    Engine::UI::EventSystem* eventSystem = nullptr;
};

} // namespace

TEST_F(TypistTest, KeyboardInputKeepsTheFieldsLimitOnItsTrimmedText) {
    auto* typist = GameObject::Create("Typist")->AddComponent<KeyboardInput>();
    auto* field = GameObject::Create("Field")->AddComponent<InputField>();
    // The typist is given the field alone; the limit is found through this component on the
    // field's own object.
    auto* limit = field->gameObject()->AddComponent<KeyboardInputField>();
    typist->inputText = field;
    struct Case {
        const char* what;
        int maxLength;
        std::string before;
        std::string after; // after typing "x"
    };
    // The trimmed text is measured before the key, but the key is added to the untrimmed text.
    // "abcd   " counts 4, below 5, so x goes in after the blanks; the result would count 8, as the
    // blanks are now inside. Lengths are in UTF-16 units: two Japanese characters are 2 and leave
    // room under 3, while one emoji is 2 and fills a limit of 2. A limit of -1 switches the check
    // off.
    const Case cases[] = {
        {"room left", 5, "abcd", "abcdx"},
        {"full", 5, "abcde", "abcde"},
        {"trailing blanks do not count", 5, "abcd   ", "abcd   x"},
        {"full with trailing blanks", 5, "abcde  ", "abcde  "},
        {"leading blanks do not count", 5, "  abcd", "  abcdx"},
        {"Japanese counts one a character", 3, "\u65e5\u672c", "\u65e5\u672cx"},
        {"an emoji counts two", 2, "\U0001F600", "\U0001F600"},
        {"unlimited", -1, std::string(200, 'a'), std::string(200, 'a') + "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        limit->SetMaxLength(c.maxLength);
        field->SetText(c.before);
        typist->HandleClick("x");
        EXPECT_EQ(field->text(), c.after);
    }

    limit->SetMaxLength(5);
    field->SetText("");
    TypeAll(typist, {"a", "b", "c", "d", "e", "f", "g"});
    EXPECT_EQ(field->text(), "abcde");
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), field->gameObject()) << "typing focuses the field";
    EXPECT_TRUE(field->isFocused());
}

TEST_F(TypistTest, KeyboardInputTypesDoneAndSwitchesGroups) {
    auto* typist = GameObject::Create("Typist")->AddComponent<KeyboardInput>();
    // No KeyboardInputField on the field: unlimited.
    auto* field = GameObject::Create("Field")->AddComponent<InputField>();
    typist->inputText = field;
    typist->keygroups = MakeGroups(2);
    // DONE is not a command for this typist: it is typed like other text. The result has 6 + 40 =
    // 46 characters, so a field without the limit component takes long text and a long token
    // whole.
    TypeAll(typist, {"H", "i", "DONE", std::string(40, '-')});
    EXPECT_EQ(field->text(), "HiDONE" + std::string(40, '-'));

    // UP, LOW and sym choose list indexes 0, 1 and 2. The chosen group is shown and the others are
    // hidden, so sym with two groups leaves none shown.
    typist->HandleClick("LOW");
    EXPECT_EQ(Shown(typist->keygroups), (std::vector<bool>{false, true}));
    typist->HandleClick("sym"); // no third group in the list
    EXPECT_EQ(Shown(typist->keygroups), (std::vector<bool>{false, false}));
    typist->HandleClick("UP");
    EXPECT_EQ(Shown(typist->keygroups), (std::vector<bool>{true, false}));
    EXPECT_EQ(field->text(), "HiDONE" + std::string(40, '-')) << "group keys type nothing";
}

TEST_F(TypistTest, KeyboardInputBackspaceTakesAWholeCharacterOrAWholeOneDigitPictureTag) {
    auto* typist = GameObject::Create("Typist")->AddComponent<KeyboardInput>();
    auto* label = GameObject::Create("Label")->AddComponent<Text>();
    typist->richInputText = label;
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    };
    // A picture tag with one digit at the very end goes as a unit, 10 characters at once.
    // Otherwise one code point is removed: a two-digit tag loses just its closing bracket, and
    // Japanese or an emoji goes whole instead of losing a byte. A flag made of two code points
    // therefore takes two presses.
    const Case cases[] = {
        {"one-digit tag", "Hi<sprite=3>", "Hi"},
        {"the tag alone", "<sprite=7>", ""},
        {"two-digit tag", "Hi<sprite=12>", "Hi<sprite=12"},
        {"a tag after Japanese", "\u3053\u3093<sprite=1>", "\u3053\u3093"},
        {"an earlier tag", "<sprite=1>ab", "<sprite=1>a"},
        {"Japanese", "\u3053\u3093\u306b\u3061\u306f", "\u3053\u3093\u306b\u3061"},
        {"an emoji", "ok\U0001F600", "ok"},
        {"a flag is two code points", "\U0001F1EF\U0001F1F5", "\U0001F1EF"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        label->SetText(c.before);
        typist->HandleClick("DEL");
        EXPECT_EQ(label->text(), c.after);
    }

    // The label target keeps the limit of a KeyboardInputField on its own object.
    label->gameObject()->AddComponent<KeyboardInputField>()->SetMaxLength(3);
    // "ab " trims to 2, below 3, so c is added. "ab c" then counts 4, because the blank is now
    // inside, and d is refused.
    label->SetText("ab ");
    typist->HandleClick("c");
    typist->HandleClick("d");
    EXPECT_EQ(label->text(), "ab c");
}

TEST_F(TypistTest, KeyboardInputBackspaceOnAFieldAndTheFocusTarget) {
    auto* typist = GameObject::Create("Typist")->AddComponent<KeyboardInput>();
    auto* field = GameObject::Create("Field")->AddComponent<InputField>();
    field->SetText("\u65e5\u672c\u8a9e");
    typist->setFocusInput(field->gameObject());
    EXPECT_EQ(typist->inputText.Get(), field);
    EXPECT_TRUE(field->isFocused());
    // BACK and DEL do the same here. Three presses use up the three characters; the fourth meets
    // an empty field and must leave it empty.
    typist->HandleClick("BACK");
    EXPECT_EQ(field->text(), "\u65e5\u672c");
    typist->HandleClick("DEL");
    typist->HandleClick("DEL");
    typist->HandleClick("DEL");
    EXPECT_EQ(field->text(), "");

    typist->setFocusInput(GameObject::Create("NoField"));
    EXPECT_EQ(typist->inputText.Get(), field) << "an object without a field changes nothing";
}

TEST_F(TypistTest, KeyboardInputStartsOnItsInitialGroupAndRunsItsTestSwitches) {
    auto* object = GameObject::Create("Typist");
    object->SetActive(false);
    auto* typist = object->AddComponent<KeyboardInput>();
    typist->keygroups = MakeGroups(3);
    typist->initialKeyGroupIndex = 2;
    typist->richInputText = GameObject::Create("Label")->AddComponent<Text>();
    typist->richInputText->SetText("a<sprite=1>b");
    typist->richInputField = GameObject::Create("TestField")->AddComponent<InputField>();
    object->SetActive(true);
    // Both switches are set before the first frame, so a single step covers the start and the
    // switches. The label has 12 characters; leaving out the 8 of the tag opening gives 4.
    typist->editorTestInputLength = true;
    typist->editorTestAddTextSingle = true;
    driver.Step();
    EXPECT_EQ(Shown(typist->keygroups), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(typist->inputTextLength, 4) << "\"a1>b\" without the tag opening";
    EXPECT_FALSE(typist->editorTestInputLength) << "a switch is cleared once done";
    EXPECT_EQ(typist->richInputField->text(), "a");
    // The two delete switches have separate targets: this one takes the a from richInputField, the
    // next takes the b from richInputText. The tag is not at the end before that press, so it
    // stays whole.
    typist->editorTestRemove = true;
    typist->editorDelKey = true;
    driver.Step();
    EXPECT_EQ(typist->richInputField->text(), "");
    EXPECT_EQ(typist->richInputText->text(), "a<sprite=1>");
}

TEST_F(TypistTest, KeyboardInputTextCountsTheUntrimmedText) {
    auto* typist = GameObject::Create("Typist")->AddComponent<KeyboardInputText>();
    auto* label = GameObject::Create("Label")->AddComponent<Text>();
    typist->inputText = label;
    struct Case {
        const char* what;
        std::string before;
        std::string token;
        std::string after;
    };
    // The limit is 11, measured on the old text with its blanks: "abcdefghi  " is 9 + 2 = 11 and
    // takes no more. The result is not measured, so ".com" on 10 characters goes in whole and
    // gives 14.
    const Case cases[] = {
        {"the eleventh character", "abcdefghij", "k", "abcdefghijk"},
        {"a twelfth is refused", "abcdefghijk", "l", "abcdefghijk"},
        {"trailing blanks count", "abcdefghi  ", "x", "abcdefghi  "},
        {"a long token may pass the limit", "abcdefghij", ".com", "abcdefghij.com"},
        {"Japanese", "\u3042\u3044", "\u3046", "\u3042\u3044\u3046"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        label->SetText(c.before);
        typist->HandleClick(c.token);
        EXPECT_EQ(label->text(), c.after);
    }

    struct Del {
        std::string before, after;
    };
    // One press removes one code point, so a three-byte Japanese character or a four-byte emoji
    // goes whole, and empty text stays empty.
    for (const Del& d : {Del{"ab", "a"}, Del{"a", ""}, Del{"", ""}, Del{"\u65e5\u672c\u8a9e", "\u65e5\u672c"},
                         Del{"a\U0001F600", "a"}, Del{"\U0001F600", ""}}) {
        SCOPED_TRACE(d.before);
        label->SetText(d.before);
        typist->HandleClick("DEL");
        EXPECT_EQ(label->text(), d.after);
    }
}

TEST_F(TypistTest, KeyboardInputTextPrefersTheRichLabelAndRaisesDone) {
    auto* object = GameObject::Create("Typist");
    object->SetActive(false);
    auto* typist = object->AddComponent<KeyboardInputText>();
    auto* plain = GameObject::Create("Plain")->AddComponent<Text>();
    auto* rich = GameObject::Create("Rich")->AddComponent<Text>();
    typist->inputText = plain;
    typist->SetKeygroups(MakeGroups(2));
    typist->initialKeyGroupIndex = 5; // outside the list
    object->SetActive(true);
    driver.Step();
    EXPECT_EQ(Shown(typist->Keygroups()), (std::vector<bool>{false, false})) << "shows nothing";

    typist->SetInputText("  code  ");
    EXPECT_EQ(plain->text(), "  code  ") << "the plain label takes the value as it is";
    EXPECT_EQ(typist->InputText(), "  code  ");
    // Setting the rich label while the typist runs is enough to move reading and writing over to
    // it. Unlike the plain label, it gets the value trimmed.
    typist->inputTextRich = rich;
    typist->SetInputText("  code  ");
    EXPECT_EQ(rich->text(), "code");
    // Written past the typist, so the blanks really are in the label. InputText trims just what it
    // returns, and B is then added after the blank that is still there.
    rich->SetText(" A1 ");
    EXPECT_EQ(typist->InputText(), "A1");
    typist->HandleClick("B");
    EXPECT_EQ(rich->text(), " A1 B");
    EXPECT_EQ(plain->text(), "  code  ");

    int done = 0;
    auto c = typist->onDoneClick.Subscribe([&] { ++done; });
    typist->HandleClick("DONE");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(rich->text(), " A1 B") << "DONE types nothing here";
    // With two groups sym has nothing to show, as in KeyboardInput; abc picks the second group.
    typist->HandleClick("sym");
    EXPECT_EQ(Shown(typist->Keygroups()), (std::vector<bool>{false, false}));
    typist->HandleClick("abc");
    EXPECT_EQ(Shown(typist->Keygroups()), (std::vector<bool>{false, true}));

    // Without a list of groups, starting shows nothing and breaks nothing.
    auto* bare = GameObject::Create("Bare")->AddComponent<KeyboardInputText>();
    driver.Step();
    // Two paths run with nothing set up: a group key without groups, then text without a label.
    bare->HandleClick("UP");
    bare->HandleClick("x"); // no label either
}

TEST_F(TypistTest, PlaceholdersShowWhileTheirLabelIsEmpty) {
    auto* switcher = GameObject::Create("Field")->AddComponent<VrInputField>();
    switcher->inputText = GameObject::Create("Label")->AddComponent<Text>();
    switcher->inputPlaceHolder = GameObject::Create("Placeholder");
    auto* loose = GameObject::Create("LoosePlaceholder"); // a pair without a label
    switcher->richInputPlaceHolder = loose;
    // Hidden beforehand, so that it would appear if a missing label were taken for an empty one.
    loose->SetActive(false);
    driver.Step();
    EXPECT_TRUE(switcher->inputPlaceHolder->activeSelf());
    switcher->inputText->SetText("a");
    // The placeholder follows the label's text in the frame, not on SetText, so a step comes
    // before each check.
    driver.Step();
    EXPECT_FALSE(switcher->inputPlaceHolder->activeSelf());
    switcher->inputText->SetText("");
    driver.Step();
    EXPECT_TRUE(switcher->inputPlaceHolder->activeSelf());
    EXPECT_FALSE(loose->activeSelf()) << "left alone";
}

TEST_F(TypistTest, TabMovesThroughTheItemsInTabIndexOrderAndWraps) {
    auto* form = GameObject::Create("Form");
    // The form stays off until its items exist, so the navigator starts with the complete set
    // below it.
    form->SetActive(false);
    auto* navigator = form->AddComponent<TabNavigator>();
    std::vector<GameObject*> items; // by tab index 3, 1, 2 in hierarchy order
    for (int index : {3, 1, 2}) {
        auto* item = GameObject::Create("Item" + std::to_string(index), form);
        item->AddComponent<InputField>();
        item->AddComponent<TabNavigatorIndex>()->tabIndex = index;
        items.push_back(item);
    }
    // Index 0 would put this button first, so both the size and the first item checked below show
    // that it was skipped.
    auto* hidden = GameObject::Create("Hidden", form);
    hidden->AddComponent<Engine::UI::Button>();
    hidden->AddComponent<TabNavigatorIndex>()->tabIndex = 0;
    hidden->SetActive(false);
    GameObject *item3 = items[0], *item1 = items[1], *item2 = items[2];
    form->SetActive(true);
    driver.Step();
    ASSERT_EQ(navigator->tabNavigatorItems.size(), 3u) << "inactive items are left out";
    EXPECT_EQ(navigator->tabNavigatorItems[0]->gameObject(), item1);

    // Holds Tab for one frame, together with Shift if asked, and returns what is selected
    // afterwards. The second step sees the keys released, so the next call counts as a new press
    // and not as a held key.
    auto tab = [&](bool shift) {
        Keyboard::SetKey(KeyCode::LeftShift, shift);
        Keyboard::SetKey(KeyCode::Tab, true);
        driver.Step();
        Keyboard::SetKey(KeyCode::Tab, false);
        Keyboard::SetKey(KeyCode::LeftShift, false);
        driver.Step();
        return eventSystem->currentSelectedGameObject();
    };
    EXPECT_EQ(tab(false), item1) << "nothing selected: the first item";
    EXPECT_EQ(tab(false), item2);
    EXPECT_EQ(tab(false), item3);
    EXPECT_EQ(tab(false), item1) << "from index 3 Tab wraps to index 1";
    EXPECT_EQ(tab(true), item3) << "Shift+Tab from index 1 wraps to index 3";
    EXPECT_EQ(tab(true), item2);

    eventSystem->SetSelectedGameObject(GameObject::Create("Elsewhere"));
    EXPECT_EQ(tab(true), item1) << "a selection outside the items starts again at the first";

    form->SetActive(false);
    // Cleared so that the selection found below must come from the enabling. No frame is stepped
    // in between, so it happens within SetActive.
    eventSystem->SetSelectedGameObject(nullptr);
    form->SetActive(true);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), item1) << "enabling selects the first item";

    // A second navigator is now active when Tab is pressed. Having no items, it must leave the
    // selection alone, so that item 2 moves on to item 3.
    auto* empty = GameObject::Create("EmptyForm")->AddComponent<TabNavigator>();
    driver.Step();
    EXPECT_TRUE(empty->tabNavigatorItems.empty());
    eventSystem->SetSelectedGameObject(item2);
    tab(false);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), item3) << "the form's own navigator still works";
}

TEST_F(TypistTest, TheFormHelperScrollsToTheTopWhenItStarts) {
    auto* form = GameObject::Create("Form");
    form->SetActive(false);
    auto* view = form->AddComponent<Engine::UI::ScrollRect>();
    // 0 is the bottom and 1 the top, so starting from the bottom makes the helper's scroll
    // visible.
    view->SetVerticalNormalizedPosition(0);
    auto* helper = form->AddComponent<AdvancedInputHelper>();
    helper->formRect = Engine::UI::RectTransform::Of(form);
    form->SetActive(true);
    driver.Step();
    EXPECT_EQ(view->verticalNormalizedPosition(), 1.0f);
}
