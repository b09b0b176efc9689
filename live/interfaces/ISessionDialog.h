#pragma once
// The scene's shared dialog (UIPopupDialog) as the live session's parts reach
// it: a notice with one confirm button, its texts given by localization key.
// Found through Sessions::InstanceLocator<ISessionDialog>, null where no
// dialog is installed. Main thread only.
#include <string_view>

namespace Corvane::Sessions {

class ISessionDialog {
public:
    virtual ~ISessionDialog() = default;
    // Title, message and button label are looked up in the localization table.
    virtual void ShowConfirm(std::string_view titleKey, std::string_view messageKey,
                             std::string_view confirmKey) = 0;
};

} // namespace Corvane::Sessions
