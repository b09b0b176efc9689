#include <gtest/gtest.h>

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
    dialog->SetClicked([&] { earlierClicked = true; });
    dialog->SetClickCanceled([&] { earlierClicked = true; });
    SessionDialog::Install();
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
    Corvane::Sessions::InstanceLocator<Corvane::Sessions::ISessionDialog>::Reset();
}

} // namespace
