#pragma once
// The shared dialog as the live session reaches it (ISessionDialog): a
// one-button notice or a two-button question with localized texts on the
// scene's UIPopupDialog, if there is one. Main thread only.
#include "live/interfaces/ISessionDialog.h"

namespace Corvane::UI {

class SessionDialog final : public Sessions::ISessionDialog {
public:
    void ShowConfirm(std::string_view titleKey, std::string_view messageKey,
                     std::string_view confirmKey) override;
    void ShowCancelAndConfirm(std::string_view titleKey, std::string_view messageKey,
                              std::string_view cancelKey, std::function<void()> cancel,
                              std::string_view confirmKey, std::function<void()> confirm) override;

    // Makes this the dialog InstanceLocator<ISessionDialog> finds.
    static void Install();
};

} // namespace Corvane::UI
