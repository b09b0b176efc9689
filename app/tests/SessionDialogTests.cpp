/*
 * Checks that SessionDialog, reached through InstanceLocator as the session code would reach it,
 * drives the kit's popup dialog. The tests ask through the ISessionDialog interface and read
 * texts, mode and clicks from the dialog itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "DialogKitFixture.h"
#include "app/core/InstanceLocator.h"
#include "app/ui/SessionDialog.h"
#include "app/ui/UIKitFactory.h"
#include "app/ui/UIPopupDialog.h"

using namespace Corvane::UI;
using DialogKitTesting::UIKitTest;

namespace {

TEST_F(UIKitTest, TheSessionsNoticeIsAOneButtonDialogThatDropsAnEarlierRequestersCallbacks) {
    auto* dialog = UIKitFactory::CreatePopupDialog();
    bool earlierClicked = false;
    // Both callbacks set the same flag, so either of them surviving the notice would be noticed.
    dialog->SetClicked([&] { earlierClicked = true; });
    dialog->SetClickCanceled([&] { earlierClicked = true; });
    SessionDialog::Install();
    // The notice is never given the dialog, yet the checks below read the dialog created above:
    // both must work on the same object.
    auto* notice = Corvane::Sessions::InstanceLocator<Corvane::Sessions::ISessionDialog>::Find();
    ASSERT_NE(notice, nullptr);

    notice->ShowConfirm("Dialog.Title.MutedByHost", "Dialog.Message.MutedByHost", "Button.Okay");
    // Without a string table the keys stand as they are.
    EXPECT_EQ(dialog->Title(), "Dialog.Title.MutedByHost");
    EXPECT_EQ(dialog->Message(), "Dialog.Message.MutedByHost");
    EXPECT_EQ(dialog->ConfirmText(), "Button.Okay");
    EXPECT_EQ(dialog->Mode(), DialogMode::Confirm);
    EXPECT_TRUE(dialog->IsOpen());
    dialog->Confirm_Click();
    EXPECT_FALSE(earlierClicked);
    // Install() filled a static slot, so it is emptied for whichever test comes next.
    Corvane::Sessions::InstanceLocator<Corvane::Sessions::ISessionDialog>::Reset();
}

TEST_F(UIKitTest, TheSessionsQuestionCallsTheActionOfTheButtonPressed) {
    auto* dialog = UIKitFactory::CreatePopupDialog();
    SessionDialog::Install();
    auto* question = Corvane::Sessions::InstanceLocator<Corvane::Sessions::ISessionDialog>::Find();
    ASSERT_NE(question, nullptr);
    std::string pressed;
    // Asked anew before each click, so each press answers its own question. The string grows to
    // "retry;" and then to "retry;cancel;", which would expose swapped buttons, a callback run
    // twice or both callbacks run by one click.
    auto ask = [&] {
        question->ShowCancelAndConfirm(
            "Dialog.Title.UnexpectedError", "Dialog.Message.ErrorLoadingSessionAssets", "Button.Cancel",
            [&] { pressed += "cancel;"; }, "Button.Retry", [&] { pressed += "retry;"; });
    };

    ask();
    EXPECT_EQ(dialog->Title(), "Dialog.Title.UnexpectedError");
    EXPECT_EQ(dialog->Message(), "Dialog.Message.ErrorLoadingSessionAssets");
    EXPECT_EQ(dialog->CancelText(), "Button.Cancel");
    EXPECT_EQ(dialog->ConfirmText(), "Button.Retry");
    EXPECT_EQ(dialog->Mode(), DialogMode::CancelAndConfirm);
    EXPECT_TRUE(dialog->IsOpen());
    dialog->Confirm_Click();
    ask();
    dialog->Cancel_Click();
    EXPECT_EQ(pressed, "retry;cancel;");
    Corvane::Sessions::InstanceLocator<Corvane::Sessions::ISessionDialog>::Reset();
}

} // namespace
