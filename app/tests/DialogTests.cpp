/*
 * Drives the popup dialog on a stepped clock and checks the order in which it reports opening,
 * button clicks and closing. Request fills the fields and calls Show; a test then steps frames,
 * clicks a button and compares the events vector, which the two subscriptions and the callbacks
 * append to. A fade takes four driver steps. Buttons refuse clicks until the fade-in ends, and
 * after a click the reset and Closed wait for the end of the fade-out. The last test stays outside
 * the fixture and builds its own driver, because it needs the singleton place to be free.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogKitFixture.h"
#include "app/ui/UIFadeCanvasGroup.h"
#include "app/ui/UIKitFactory.h"
#include "app/ui/UIPopupDialog.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"

using namespace Corvane::UI;
using DialogKitTesting::UIKitTest;

namespace {

// Subscriptions and button callbacks write to one vector, so a single comparison checks what ran,
// how often and in which order.
class DialogTest : public UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        dialog = UIKitFactory::CreatePopupDialog();
        // A place away from the origin lets the button test tell a click sound played at the
        // dialog from one played at a default position.
        dialog->transform()->SetPosition({1, 2, 3});
        opened = dialog->Opened.Subscribe([this] { events.push_back("Opened"); });
        closed = dialog->Closed.Subscribe([this] { events.push_back("Closed"); });
        // The target that Request falls back to. Tests compare it by pointer to see whose request
        // the dialog is serving.
        requester = Engine::GameObject::Create("Requester");
    }

    // What a requester does: every field, then Show.
    void Request(const std::string& title, DialogMode mode, std::string clickedName = "clicked",
                 Engine::GameObject* target = nullptr) {
        dialog->SetTitle(title);
        // Derived from the title, so a request titled "second" has the message "second message"
        // and either label tells which request is showing.
        dialog->SetMessage(title + " message");
        dialog->SetConfirmText("Button.Ok");
        dialog->SetCancelText("Button.Cancel");
        dialog->SetMode(mode);
        // The name is captured by copy because the callback runs frames after Request has
        // returned; a reference to the parameter would dangle by then.
        dialog->SetClicked([this, clickedName] { events.push_back(clickedName); });
        dialog->SetClickCanceled([this] { events.push_back("canceled"); });
        // A null target means the fixture's requester, so a test passes one only when it has to
        // tell two requests apart.
        dialog->SetTargetObject(target ? target : requester);
        // Show comes last so that the dialog opens with the fields of this request already in
        // place.
        dialog->Show();
    }
    // The state a closed dialog must have, both fresh from the factory and after a close: default
    // mode with its two buttons active, the ok button inactive, no callbacks and no target. The
    // texts are left out on purpose, since labels survive the reset.
    void ExpectReset() const {
        EXPECT_EQ(dialog->Mode(), DialogMode::CancelAndConfirm);
        EXPECT_FALSE(dialog->Clicked());
        EXPECT_FALSE(dialog->ClickCanceled());
        EXPECT_EQ(dialog->TargetObject(), nullptr);
        EXPECT_FALSE(dialog->IsOpen());
        EXPECT_TRUE(dialog->confirmButton->gameObject()->activeSelf());
        EXPECT_TRUE(dialog->cancelButton->gameObject()->activeSelf());
        EXPECT_FALSE(dialog->okButton->gameObject()->activeSelf());
    }
    // Reads the fade component directly, so it needs a dialog whose animation is still set.
    bool FadingOut() const { return dialog->animation->isFadingOut; }

    UIPopupDialog* dialog = nullptr;
    Engine::GameObject* requester = nullptr;
    std::vector<std::string> events;
    Engine::Connection opened, closed;
};

// No frame is stepped here: the registration and the reset state must hold as soon as the factory
// has returned.
TEST_F(DialogTest, TheBuiltDialogIsTheClosedSingleton) {
    EXPECT_EQ(UIPopupDialog::Instance(), dialog);
    EXPECT_EQ(dialog->TypeName(), "UIPopupDialog");
    ExpectReset();
}

// With nothing shown there is nothing to fade, so Closed must come inside the Hide call itself and
// not on a later frame.
TEST_F(DialogTest, HideOnAClosedDialogRaisesClosedAtOnce) {
    dialog->Hide();
    EXPECT_EQ(events, std::vector<std::string>{"Closed"});
    EXPECT_FALSE(dialog->animation->IsAnimating());
}

// One full round for each button, all on the same dialog. A round therefore also relies on the
// reset the previous one left: the ok case, for instance, follows two rounds in the other mode.
TEST_F(DialogTest, EachButtonCallsItsCallbackThenTheDialogFadesOutAndResets) {
    struct Case {
        DialogMode mode;
        const char* button;
        const char* expected;
    };
    for (const Case& c : {Case{DialogMode::CancelAndConfirm, "confirm", "clicked"},
                          Case{DialogMode::CancelAndConfirm, "cancel", "canceled"},
                          Case{DialogMode::Confirm, "ok", "clicked"}}) {
        SCOPED_TRACE(c.button);
        events.clear();
        // The list of played sounds is static and would grow from round to round, which would
        // break the check for exactly one sound below.
        Engine::AudioSource::ClearAllPlayed();
        Request("Dialog.Title.CheckConnection", c.mode);
        EXPECT_TRUE(dialog->IsOpen());
        Engine::UI::Button* button = std::string(c.button) == "confirm"  ? dialog->confirmButton.Get()
                                     : std::string(c.button) == "cancel" ? dialog->cancelButton.Get()
                                                                         : dialog->okButton.Get();
        // Three of the four fade-in frames: the dialog counts as open, yet a click must return
        // false and run no callback.
        driver.Step(3);
        EXPECT_FALSE(button->Click()) << "the buttons wait for the fade-in";
        EXPECT_TRUE(events.empty());
        driver.Step();
        EXPECT_EQ(events, std::vector<std::string>{"Opened"});

        // An assertion, because the checks after it make no sense if the click was refused.
        ASSERT_TRUE(button->Click());
        EXPECT_EQ(events, (std::vector<std::string>{"Opened", c.expected}));
        // The count of one also shows that the refused click during the fade-in made no sound. The
        // size is asserted first because the next lines index the list.
        ASSERT_EQ(Engine::AudioSource::AllPlayed().size(), 1u);
        EXPECT_EQ(Engine::AudioSource::AllPlayed()[0].clip, dialog->clickSFX);
        EXPECT_EQ(Engine::AudioSource::AllPlayed()[0].position, (Engine::Vector3{1, 2, 3}));
        // The callback is already in events at this point while the reset is still to come, so a
        // callback can rely on the fields of its own request.
        EXPECT_TRUE(FadingOut());
        EXPECT_EQ(dialog->TargetObject(), requester) << "the target stays until the fade ends";
        // Three frames leave the dialog open and the fourth brings Closed and the reset, so the
        // close is neither early nor late.
        driver.Step(3);
        EXPECT_TRUE(dialog->IsOpen());
        driver.Step();
        EXPECT_EQ(events, (std::vector<std::string>{"Opened", c.expected, "Closed"}));
        ExpectReset();
        EXPECT_EQ(dialog->Title(), "Dialog.Title.CheckConnection") << "labels keep their texts";
        EXPECT_EQ(dialog->ConfirmText(), "Button.Ok");
    }
}

// The dialog is not shown here, so mode and texts must take effect without Show or a frame. The
// confirm text is set twice so that an ok label stuck on the first value would read "Button.Retry"
// and fail.
TEST_F(DialogTest, ConfirmModeShowsOnlyTheOkButtonWithTheLastConfirmText) {
    dialog->SetConfirmText("Button.Retry");
    dialog->SetConfirmText("Button.Ok");
    dialog->SetMode(DialogMode::Confirm);
    EXPECT_TRUE(dialog->okButton->gameObject()->activeSelf());
    EXPECT_FALSE(dialog->confirmButton->gameObject()->activeSelf());
    EXPECT_FALSE(dialog->cancelButton->gameObject()->activeSelf());
    EXPECT_EQ(dialog->textOkButton->text(), "Button.Ok");
    EXPECT_EQ(dialog->ConfirmText(), "Button.Ok");
    dialog->SetMode(DialogMode::CancelAndConfirm);
    EXPECT_FALSE(dialog->okButton->gameObject()->activeSelf());
    EXPECT_TRUE(dialog->confirmButton->gameObject()->activeSelf());
}

// The second Show arrives with two fade-out frames still to go. It must cancel that fade, because
// its end would clear the mode, callback and target the second request has just set.
TEST_F(DialogTest, AShowDuringTheFadeOutKeepsTheNewRequestOpen) {
    Request("first", DialogMode::CancelAndConfirm);
    driver.Step(4);
    dialog->confirmButton->Click();
    driver.Step(2); // half way out
    auto* second = Engine::GameObject::Create("SecondRequester");
    Request("second", DialogMode::Confirm, "second clicked", second);
    // The old fade-out had two frames left, so three frames without Closed show that it was
    // dropped. The new fade-in runs its full four frames, and Opened comes on the next step.
    driver.Step(3);
    EXPECT_EQ(events, (std::vector<std::string>{"Opened", "clicked"}));
    driver.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"Opened", "clicked", "Opened"}))
        << "the fade-out's reset and Closed never happen";
    EXPECT_EQ(dialog->Mode(), DialogMode::Confirm);
    EXPECT_EQ(dialog->TargetObject(), second);
    // Twice the length of a fade, to catch a reset that would come late.
    driver.Step(8);
    EXPECT_TRUE(dialog->IsOpen());
    dialog->okButton->Click();
    EXPECT_EQ(events.back(), "second clicked");
}

// The follow-up is requested from inside the click callback. Its Show must win over the close that
// a click otherwise leads to, so the events hold two Opened with no Closed between them.
TEST_F(DialogTest, ACallbackThatAsksAgainKeepsTheDialogOpen) {
    auto* follower = Engine::GameObject::Create("FollowUp");
    // Set field by field instead of through Request, because this callback has to check the target
    // and then ask again.
    dialog->SetTitle("Leave?");
    dialog->SetTargetObject(requester);
    dialog->SetClickCanceled(nullptr);
    dialog->SetClicked([this, follower] {
        EXPECT_EQ(dialog->TargetObject(), requester) << "its own request, still";
        Request("Sure?", DialogMode::Confirm, "follow-up clicked", follower);
    });
    dialog->Show();
    driver.Step(4);
    dialog->confirmButton->Click();
    // Three fade lengths, enough for the follow-up's fade-in and for any stray fade-out to show
    // itself.
    driver.Step(12);
    EXPECT_EQ(events, (std::vector<std::string>{"Opened", "Opened"}));
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_EQ(dialog->Title(), "Sure?");
    EXPECT_EQ(dialog->TargetObject(), follower);
    EXPECT_EQ(dialog->Mode(), DialogMode::Confirm);
    dialog->okButton->Click();
    driver.Step(4);
    EXPECT_EQ(events, (std::vector<std::string>{"Opened", "Opened", "follow-up clicked", "Closed"}));
    ExpectReset();
}

// Runs the same two requests with the fade and then without it. The faded pass has to come first,
// because the other one clears the animation pointer and does not restore it.
TEST_F(DialogTest, TheCallbackReadsItsRequestersTargetWithAndWithoutAFade) {
    for (const bool faded : {true, false}) {
        if (!faded)
            dialog->animation = nullptr;
        Engine::GameObject* seen = nullptr;
        dialog->SetTargetObject(requester);
        dialog->SetClickCanceled(nullptr);
        dialog->SetClicked([&] { seen = dialog->TargetObject(); });
        dialog->Show();
        driver.Step(4);
        // The callback runs inside Click, so seen is set before any frame passes, even without a
        // fade.
        dialog->confirmButton->Click();
        EXPECT_EQ(seen, requester) << (faded ? "faded" : "no fade");
        driver.Step(12);
        EXPECT_EQ(dialog->TargetObject(), nullptr) << (faded ? "faded" : "no fade");
        EXPECT_FALSE(dialog->IsOpen());

        // A callback that asks again keeps the follow-up's target.
        auto* follower = Engine::GameObject::Create("FollowUp");
        dialog->SetTargetObject(requester);
        dialog->SetClicked([&, follower] {
            seen = dialog->TargetObject();
            dialog->SetTargetObject(follower);
            dialog->Show();
        });
        dialog->Show();
        driver.Step(4);
        dialog->confirmButton->Click();
        driver.Step(12);
        EXPECT_EQ(seen, requester);
        EXPECT_TRUE(dialog->IsOpen()) << (faded ? "faded" : "no fade");
        EXPECT_EQ(dialog->TargetObject(), follower) << (faded ? "faded" : "no fade");
        // The previous callback is still set and would ask again on the next click, keeping the
        // dialog open. Clearing it lets this click close the dialog, so the next pass starts from
        // a closed one and no callback refers to this pass's seen.
        dialog->SetClicked(nullptr);
        dialog->confirmButton->Click();
        driver.Step(12);
    }
}

// Hide comes two frames into the fade-in, but the fade-out still takes its full four frames and
// not just two. Opened is not raised, because the fade-in that would have raised it was cut off.
TEST_F(DialogTest, HideDuringTheFadeInClosesWithoutOpened) {
    Request("first", DialogMode::CancelAndConfirm);
    driver.Step(2);
    dialog->Hide();
    driver.Step(3);
    EXPECT_TRUE(events.empty());
    driver.Step();
    EXPECT_EQ(events, std::vector<std::string>{"Closed"});
    ExpectReset();
}

// Here the first request is fully open when the second arrives. The dialog does not close in
// between: Opened comes again after another four frames, no Closed is raised for the first
// request, and its callback is dropped.
TEST_F(DialogTest, ASecondRequestReplacesTheTextsAndCallbacksOfTheOpenOne) {
    Request("first", DialogMode::CancelAndConfirm);
    driver.Step(4);
    Request("second", DialogMode::CancelAndConfirm, "second clicked");
    EXPECT_EQ(dialog->Message(), "second message");
    driver.Step(4);
    dialog->confirmButton->Click();
    driver.Step(4);
    EXPECT_EQ(events, (std::vector<std::string>{"Opened", "Opened", "second clicked", "Closed"}));
}

TEST_F(DialogTest, ASecondDialogRemovesItselfAndTheFirstStays) {
    UIPopupDialog* extra = UIKitFactory::CreatePopupDialog(nullptr, "Extra");
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error,
                         "Trying to instantiate a second instance of singleton class "
                         "UIPopupDialog. Additional Instance was destroyed"));
    // Fetched before the step, because the component is gone after it while its object remains.
    Engine::GameObject* extraObject = extra->gameObject();
    driver.Step();
    EXPECT_EQ(extraObject->GetComponent<UIPopupDialog>(), nullptr);
    EXPECT_EQ(UIPopupDialog::Instance(), dialog);
}

// Stays outside the fixture because the fixture's dialog would already be the singleton. The
// instance is static, so it is reset at both ends to keep other tests apart from this one.
TEST(DialogCopyTest, ACopiedDialogWorksOnItsOwnChildren) {
    UIPopupDialog::ResetForTests();
    Testing::FrameDriver driver(DialogKitTesting::kFrame);
    auto* templates = Engine::GameObject::Create("Templates");
    // Under an inactive parent the template does not take the singleton place, which leaves it
    // free for the copy.
    templates->SetActive(false);
    UIPopupDialog* original = UIKitFactory::CreatePopupDialog(templates);
    Engine::GameObject* copyObject = Engine::GameObject::Instantiate(*original->gameObject());
    auto* copy = copyObject->GetComponent<UIPopupDialog>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(UIPopupDialog::Instance(), copy);
    // The copied reference must lead to the copy's own panel; one copied unchanged would still
    // point into the template.
    EXPECT_EQ(copy->mainPanel->parent(), copyObject);
    int clicks = 0;
    copy->SetClicked([&] { ++clicks; });
    copy->SetTitle("copy");
    copy->Show();
    driver.Step(4);
    EXPECT_TRUE(copy->confirmButton->Click());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(original->Title(), "") << "the template's labels are its own";
    driver.Step(4);
    EXPECT_FALSE(copy->IsOpen());
    UIPopupDialog::ResetForTests();
}

} // namespace
