#pragma once
// The avatar provider's settings as prepared with the project; the settings
// file may override each member. "avatars" is a list of
// {"enabled": bool, "avatarUrl": text, "avatarThumbnail": address of a PNG or
// JPEG picture}; the pictures are downloaded with the models.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/interfaces/AvatarProfile.h"
#include "platform/framework/Profile.h"

namespace Corvane::Avatars {

struct ReadyPlayerMeAvatarProviderProfile {
    static constexpr std::string_view ProfileName = "ReadyPlayerMeAvatarProviderProfile";

    // Render layer of every pooled model.
    int avatarLayer = 0;
    std::uint8_t initialPoolSize = 5;
    bool useSimulatedEyeRotation = false;
    bool useMouthAnimation = false;
    bool showAvatarHands = true;
    std::vector<AvatarProfile> avatars;
    // The thumbnails' addresses, one per entry of avatars (empty: none).
    std::vector<std::string> avatarThumbnailUrls;

    // An entry that is not an object, or whose members have the wrong type,
    // is logged and left out.
    void FromJson(const Framework::ProfileReader& reader);
};

} // namespace Corvane::Avatars
