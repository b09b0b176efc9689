#pragma once
// Preference keys of a guide's sign-in form. The guest application stores
// nothing under them; they are kept so that shared scenes resolve.
#include <string_view>

#include "platform/engine/scene/Component.h"

namespace Nuvok::VirtualTour {

class ConstantsPreferenceKeys final : public Engine::ComponentT<ConstantsPreferenceKeys> {
public:
    std::string_view TypeName() const override { return "ConstantsPreferenceKeys"; }

    static constexpr std::string_view EmailKey = "TourGuideEmail";
    static constexpr std::string_view PasswordKey = "TourGuidePassword";
    static constexpr std::string_view SavePasswordKey = "TourGuideSavePassword";
};

} // namespace Nuvok::VirtualTour
