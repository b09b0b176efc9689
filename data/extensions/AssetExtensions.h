#pragma once
#include <string_view>

#include "data/models/Asset.h"

namespace Corvane::Core::Extensions::AssetExtensions {

inline constexpr std::string_view ASSET_TYPE_2D = "2D";
inline constexpr std::string_view ASSET_TYPE_360 = "360";

// asset.Is2D(), or Type is exactly "2D" (with case).
bool Is2D(const Models::Asset& asset);
// asset.Is360(), or Type is exactly "360".
bool Is360(const Models::Asset& asset);
// asset.IsImage(), else "." + one of png, jpg, jpeg, tif occurs anywhere in Url or
// LocalFilePath, ignoring case. A substring search on purpose: addresses such as
// ".../photos.PNG/view" count.
bool IsImage(const Models::Asset& asset);
// asset.IsVideo(), else the same search for mp4, m3u8, mov.
bool IsVideo(const Models::Asset& asset);

} // namespace Corvane::Core::Extensions::AssetExtensions
