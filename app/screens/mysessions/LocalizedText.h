#pragma once
// The text of a localization key for the my-sessions screens: the scene's
// locale control answers; without one the key itself is shown, as the
// control does for a key it lacks.
#include <string>
#include <string_view>

#include "app/localization/LocaleControl.h"

namespace Corvane::Sessions::UI {

inline std::string Localized(std::string_view key) {
    if (auto* locale = Localization::LocaleControl::Instance())
        return locale->GetLocalizedString(key);
    return std::string(key);
}

} // namespace Corvane::Sessions::UI
