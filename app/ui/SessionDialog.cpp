#include "app/ui/SessionDialog.h"

#include <string>

#include "app/core/InstanceLocator.h"
#include "app/localization/LocaleControl.h"
#include "app/ui/UIPopupDialog.h"

namespace Corvane::UI {

namespace {
std::string Localized(std::string_view key) {
    if (auto* locale = Localization::LocaleControl::Instance())
        return locale->GetLocalizedString(key);
    return std::string(key);
}
} // namespace

void SessionDialog::ShowConfirm(std::string_view titleKey, std::string_view messageKey,
                                std::string_view confirmKey) {
    auto* dialog = UIPopupDialog::Instance();
    if (!dialog)
        return;
    dialog->SetTitle(Localized(titleKey));
    dialog->SetMessage(Localized(messageKey));
    dialog->SetConfirmText(Localized(confirmKey));
    dialog->SetMode(DialogMode::Confirm);
    dialog->SetClicked({});
    dialog->SetClickCanceled({});
    dialog->SetTargetObject(nullptr);
    dialog->Show();
}

void SessionDialog::ShowCancelAndConfirm(std::string_view titleKey, std::string_view messageKey,
                                         std::string_view cancelKey, std::function<void()> cancel,
                                         std::string_view confirmKey, std::function<void()> confirm) {
    auto* dialog = UIPopupDialog::Instance();
    if (!dialog)
        return;
    dialog->SetMode(DialogMode::CancelAndConfirm);
    dialog->SetCancelText(Localized(cancelKey));
    dialog->SetClickCanceled(std::move(cancel));
    dialog->SetClicked(std::move(confirm));
    dialog->SetConfirmText(Localized(confirmKey));
    dialog->SetTitle(Localized(titleKey));
    dialog->SetMessage(Localized(messageKey));
    dialog->SetTargetObject(nullptr);
    dialog->Show();
}

void SessionDialog::Install() {
    static SessionDialog instance;
    Sessions::InstanceLocator<Sessions::ISessionDialog>::SetFinder(
        []() -> Sessions::ISessionDialog* { return &instance; });
}

} // namespace Corvane::UI
