#include "data/models/Asset.h"

#include "data/core/Text.h"

namespace Corvane::Core::Models {

std::optional<std::string> Asset::FileName() const {
    if (!S3Key)
        return std::nullopt;
    const auto slash = S3Key->rfind('/');
    return slash == std::string::npos ? *S3Key : S3Key->substr(slash + 1);
}

bool Asset::IsHls() const {
    return MimeType && Text::EqualsIgnoreCase(*MimeType, "application/x-mpegURL");
}

bool Asset::IsVideo() const {
    return (MimeType && Text::StartsWithIgnoreCase(*MimeType, "video")) || IsHls();
}

bool Asset::IsImage() const {
    return MimeType && Text::StartsWithIgnoreCase(*MimeType, "image");
}

bool Asset::Is2D() const {
    return Layout && Text::EqualsIgnoreCase(*Layout, Layout2D);
}

bool Asset::Is360() const {
    return Layout && Text::EqualsIgnoreCase(*Layout, Layout360);
}

} // namespace Corvane::Core::Models
