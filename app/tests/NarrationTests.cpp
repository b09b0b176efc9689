#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogKitFixture.h"
#include "app/ui/Narration.h"
#include "app/ui/UIKitFactory.h"
#include "app/ui/UIPopupDialog.h"
#include "app/ui/UIToast.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace Corvane::UI;
using DialogKitTesting::UIKitTest;
using Engine::GameObject;

namespace {

class NarrationTest : public UIKitTest {
protected:
    // The narration lines so far, without their prefix.
    std::vector<std::string> Said() const {
        std::vector<std::string> out;
        for (const auto& line : logs.Lines(Engine::LogLevel::Info))
            if (line.rfind(Narration::Prefix, 0) == 0)
                out.push_back(line.substr(Narration::Prefix.size()));
        return out;
    }
};

Engine::UI::Text* Label(GameObject* parent, std::string text, const char* name = "Label") {
    auto* label = GameObject::Create(name, parent)->AddComponent<Engine::UI::Text>();
    label->SetText(std::move(text));
    return label;
}

} // namespace

TEST(NarrationQuote, TextFromOutsideStaysOnOneLineAndCannotCloseItsQuotes) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    for (const auto& c : std::vector<Case>{
             {"Harbour Lights", "\"Harbour Lights\""},
             {"", "\"\""},
             {"say \"hi\"", "\"say \\\"hi\\\"\""},
             {"a\\b", "\"a\\\\b\""},
             {"two\nlines\r", "\"two\\nlines\\r\""},
             {std::string("bell\x07", 5), "\"bell\\x07\""},
             {"インターネット", "\"インターネット\""},
         })
        EXPECT_EQ(Narration::Quote(c.text), c.quoted) << c.text;
}

TEST_F(NarrationTest, ADialogSaysItsTextsWhenShownItsPressedButtonAndItsClose) {
    auto* dialog = UIKitFactory::CreatePopupDialog();
    driver.Step();
    EXPECT_TRUE(Said().empty()) << "a dialog that was never shown does not say it closed";

    dialog->SetMode(DialogMode::CancelAndConfirm);
    dialog->SetTitle("No Internet Connection");
    dialog->SetMessage("Please check your internet connection and try again.");
    dialog->SetConfirmText("Retry");
    dialog->SetCancelText("Quit");
    dialog->Show();
    ASSERT_EQ(Said(), (std::vector<std::string>{"dialog: \"No Internet Connection\" \"Please check your "
                                                "internet connection and try again.\" [Quit] [Retry]"}))
        << "said at once, with the buttons that show";
    driver.StepSeconds(2);

    dialog->Confirm_Click();
    driver.StepSeconds(2);
    EXPECT_EQ(Said().size(), 3u);
    EXPECT_EQ(Said()[1], "dialog: \"Retry\" pressed");
    EXPECT_EQ(Said()[2], "dialog closed");

    // One button in Confirm mode; a follow-up Show in the callback keeps it open (no close line).
    logs.Clear();
    dialog->SetMode(DialogMode::Confirm);
    dialog->SetTitle("Something Went Wrong");
    dialog->SetMessage("x");
    dialog->SetConfirmText("Retry");
    dialog->SetClicked([dialog] {
        dialog->SetMessage("again");
        dialog->Show();
    });
    dialog->Show();
    driver.StepSeconds(2);
    dialog->Confirm_Click();
    driver.StepSeconds(2);
    EXPECT_EQ(Said(), (std::vector<std::string>{"dialog: \"Something Went Wrong\" \"x\" [Retry]",
                                                "dialog: \"Retry\" pressed",
                                                "dialog: \"Something Went Wrong\" \"again\" [Retry]"}));
}

TEST_F(NarrationTest, AToastSaysEachMessageAndItsClose) {
    auto* toast = UIKitFactory::CreateToast();
    driver.Step();
    toast->Show("Reconnecting...");
    toast->Show("Reconnected");
    driver.StepSeconds(5);
    EXPECT_EQ(Said(), (std::vector<std::string>{"toast: \"Reconnecting...\"", "toast: \"Reconnected\"",
                                                "toast closed"}));

    // Kept up by a Show every frame, as the watchdog keeps its message: one
    // line; the same text after the toast closed is said again.
    logs.Clear();
    for (int frame = 0; frame < 30; ++frame) {
        toast->Show("Reconnecting...");
        driver.Step();
    }
    driver.StepSeconds(5);
    toast->Show("Reconnecting...");
    EXPECT_EQ(Said(), (std::vector<std::string>{"toast: \"Reconnecting...\"", "toast closed",
                                                "toast: \"Reconnecting...\""}));
}

TEST_F(NarrationTest, APanelSaysWhatItShowsOnceAFrameWhenItChangesAndWhenItCloses) {
    auto* row = GameObject::Create("Row");
    std::vector<GameObject*> cards;
    for (const char* title : {"Old Harbour", "Morning Walk"}) {
        auto* card = GameObject::Create("Card", row);
        auto* narrated = card->AddComponent<UINarratedPanel>();
        narrated->title = "card";
        narrated->numbered = true;
        Label(card, title, "Title");
        Label(card, "", "Empty");
        auto* button = GameObject::Create("JoinButton", card);
        button->AddComponent<Engine::UI::Button>();
        Label(button, "Join", "Text");
        cards.push_back(card);
    }
    auto* panelObject = GameObject::Create("CodePanel");
    panelObject->SetActive(false);
    panelObject->AddComponent<UINarratedPanel>()->title = "session code panel";
    auto* status = Label(panelObject, "");

    driver.Step();
    EXPECT_EQ(Said(), (std::vector<std::string>{"card 1: \"Old Harbour\" [Join]",
                                                "card 2: \"Morning Walk\" [Join]"}));
    driver.Step(3);
    EXPECT_EQ(Said().size(), 2u) << "nothing changed, nothing said";

    logs.Clear();
    cards[0]->SetActive(false);
    panelObject->SetActive(true);
    status->SetText("Adding...");
    status->SetText("Joining..."); // within one frame: only the end of the frame is said
    driver.Step();
    EXPECT_EQ(Said(), (std::vector<std::string>{"card 1 closed", "card 1: \"Morning Walk\" [Join]",
                                                "session code panel: \"Joining...\""}))
        << "the second card is now the first of the row";

    // Hiding the row closes each card under the number it was said with.
    logs.Clear();
    cards[0]->SetActive(true);
    driver.Step();
    logs.Clear();
    row->SetActive(false);
    EXPECT_EQ(Said(), (std::vector<std::string>{"card 1 closed", "card 2 closed"}));
    logs.Clear();

    panelObject->SetActive(false);
    EXPECT_EQ(Said(), (std::vector<std::string>{"session code panel closed"}));

    // Keys are no reading matter: the keyboard only says that it opened and closed.
    logs.Clear();
    auto* keyboard = GameObject::Create("Keyboard");
    auto* narrated = keyboard->AddComponent<UINarratedPanel>();
    narrated->title = "virtual keyboard";
    narrated->listTexts = false;
    auto* key = GameObject::Create("Key", keyboard);
    key->AddComponent<Engine::UI::Button>();
    Label(key, "A", "Text");
    driver.Step();
    keyboard->SetActive(false);
    EXPECT_EQ(Said(), (std::vector<std::string>{"virtual keyboard opened", "virtual keyboard closed"}));
}
