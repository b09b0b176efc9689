#include "data/extensions/AssetExtensions.h"

#include <initializer_list>
#include <string>

#include "data/core/Text.h"

namespace Corvane::Core::Extensions::AssetExtensions {
namespace {

bool Mentions(const std::optional<std::string>& text, std::string_view extension) {
    return !Text::IsNullOrEmpty(text) && Text::ContainsIgnoreCase(*text, "." + std::string(extension));
}

bool MentionsAny(const Models::Asset& asset, std::initializer_list<std::string_view> extensions) {
    for (std::string_view extension : extensions)
        if (Mentions(asset.Url, extension) || Mentions(asset.LocalFilePath, extension))
            return true;
    return false;
}

} // namespace

bool Is2D(const Models::Asset& asset) {
    return asset.Is2D() || asset.Type == ASSET_TYPE_2D;
}

bool Is360(const Models::Asset& asset) {
    return asset.Is360() || asset.Type == ASSET_TYPE_360;
}

bool IsImage(const Models::Asset& asset) {
    return asset.IsImage() || MentionsAny(asset, {"png", "jpg", "jpeg", "tif"});
}

bool IsVideo(const Models::Asset& asset) {
    return asset.IsVideo() || MentionsAny(asset, {"mp4", "m3u8", "mov"});
}

} // namespace Corvane::Core::Extensions::AssetExtensions
