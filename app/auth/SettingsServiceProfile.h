#pragma once
#include <string_view>

#include "platform/framework/Profile.h"

namespace Corvane {

struct SettingsServiceProfile {
    static constexpr std::string_view ProfileName = "SettingsServiceProfile";

    bool useAvatarVisibilityLODs = false;
    bool enablePlayerPositionChange = false;

    void FromJson(const Framework::ProfileReader& reader) {
        reader.Read("useAvatarVisibilityLODs", useAvatarVisibilityLODs);
        reader.Read("enablePlayerPositionChange", enablePlayerPositionChange);
    }
};

} // namespace Corvane
