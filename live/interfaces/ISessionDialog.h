#pragma once
// The scene's shared dialog (UIPopupDialog) as the live session's parts reach
// it: a notice with one confirm button, or a question with cancel and
// confirm, its texts given by localization key.
// Found through Sessions::InstanceLocator<ISessionDialog>, null where no
// dialog is installed. Main thread only.
#include <functional>
#include <string_view>

namespace Corvane::Sessions {

class ISessionDialog {
public:
    virtual ~ISessionDialog() = default;
    // Title, message and button label are looked up in the localization table.
    virtual void ShowConfirm(std::string_view titleKey, std::string_view messageKey,
                             std::string_view confirmKey) = 0;
    // A question with a cancel and a confirm button, each calling its action
    // (either may be empty). A dialog that cannot ask shows the notice instead.
    virtual void ShowCancelAndConfirm(std::string_view titleKey, std::string_view messageKey,
                                      std::string_view cancelKey, std::function<void()> cancel,
                                      std::string_view confirmKey, std::function<void()> confirm) {
        (void)cancelKey;
        (void)cancel;
        (void)confirm;
        ShowConfirm(titleKey, messageKey, confirmKey);
    }
};

} // namespace Corvane::Sessions
