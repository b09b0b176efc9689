#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/models/VirtualTourEntity.h"

namespace Corvane::Core::Models {

// A shared picture or video. FileName and the Is... flags are derived on every
// call; the flags compare without regard to case and are false for a missing
// MimeType or Layout.
struct Asset : VirtualTourEntity {
    static constexpr std::string_view Layout2D = "2D";
    static constexpr std::string_view Layout360 = "360";

    std::optional<std::string> Name;
    std::optional<std::string> S3Key;
    // Download address (a signed link).
    std::optional<std::string> Url;
    std::optional<std::string> MimeType;
    std::int32_t Size = 0;
    bool IsPublic = false;
    // Thumbnail address, or its object-store key before signing.
    std::optional<std::string> ThumbnailUrl;
    // "2D" or "360".
    std::optional<std::string> Layout;
    std::optional<std::string> HostId;
    std::optional<std::string> AccountId;
    // Kind as the asset record names it.
    std::optional<std::string> Type;
    std::optional<std::string> LocalFilePath;

    // The part of S3Key after its last "/" (all of it without one; none without a key).
    std::optional<std::string> FileName() const;
    // MimeType is "application/x-mpegURL".
    bool IsHls() const;
    // MimeType starts with "video", or IsHls().
    bool IsVideo() const;
    // MimeType starts with "image".
    bool IsImage() const;
    bool Is2D() const;
    bool Is360() const;
};

} // namespace Corvane::Core::Models
