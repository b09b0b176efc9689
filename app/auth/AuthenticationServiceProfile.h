#pragma once
#include <string>
#include <string_view>

#include "platform/framework/Profile.h"

namespace Corvane {

struct AuthenticationServiceProfile {
    static constexpr std::string_view ProfileName = "AuthenticationServiceProfile";

    // The display name of a guest who has not chosen one.
    std::string defaultGuestUsername = "Guest";

    void FromJson(const Framework::ProfileReader& reader) {
        reader.Read("defaultGuestUsername", defaultGuestUsername);
    }
};

} // namespace Corvane
