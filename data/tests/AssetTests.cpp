#include <gtest/gtest.h>

#include "data/extensions/AssetExtensions.h"
#include "data/models/Asset.h"

using Corvane::Core::Models::Asset;
namespace AssetExt = Corvane::Core::Extensions::AssetExtensions;

TEST(Asset, MimeTypeFlags) {
    struct Case {
        std::optional<std::string> mime;
        bool hls, video, image;
    };
    const Case cases[] = {
        {"video/mp4", false, true, false},
        {"Video/MP4", false, true, false},
        {"VIDEO/quicktime", false, true, false},
        {"application/x-mpegURL", true, true, false},
        {"application/x-mpegurl", true, true, false},
        {"APPLICATION/X-MPEGURL", true, true, false},
        {"application/x-mpegURL; charset=utf-8", false, false, false},
        {"image/jpeg", false, false, true},
        {"Image/PNG", false, false, true},
        {"application/pdf", false, false, false},
        {"", false, false, false},
        {std::nullopt, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mime.value_or("<null>"));
        Asset asset;
        asset.MimeType = c.mime;
        EXPECT_EQ(asset.IsHls(), c.hls);
        EXPECT_EQ(asset.IsVideo(), c.video);
        EXPECT_EQ(asset.IsImage(), c.image);
    }
}

TEST(Asset, LayoutAndTypeFlags) {
    struct Case {
        std::optional<std::string> layout;
        std::optional<std::string> type;
        bool assetIs2D, assetIs360, extIs2D, extIs360;
    };
    const Case cases[] = {
        {"2D", std::nullopt, true, false, true, false},
        {"2d", std::nullopt, true, false, true, false},
        {"360", std::nullopt, false, true, false, true},
        {std::nullopt, "2d", false, false, false, false}, // the Type test keeps case
        {std::nullopt, "2D", false, false, true, false},
        {std::nullopt, "360", false, false, false, true},
        {"360", "2D", false, true, true, true},
        {"3D", "flat", false, false, false, false},
        {std::nullopt, std::nullopt, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout.value_or("<null>") + " / " + c.type.value_or("<null>"));
        Asset asset;
        asset.Layout = c.layout;
        asset.Type = c.type;
        EXPECT_EQ(asset.Is2D(), c.assetIs2D);
        EXPECT_EQ(asset.Is360(), c.assetIs360);
        EXPECT_EQ(AssetExt::Is2D(asset), c.extIs2D);
        EXPECT_EQ(AssetExt::Is360(asset), c.extIs360);
    }
    EXPECT_EQ(Asset::Layout2D, AssetExt::ASSET_TYPE_2D);
    EXPECT_EQ(Asset::Layout360, AssetExt::ASSET_TYPE_360);
}

TEST(AssetExtensions, ImageAndVideoFallBackToASubstringSearch) {
    struct Case {
        const char* name;
        std::optional<std::string> mime;
        std::optional<std::string> url;
        std::optional<std::string> localPath;
        bool image, video;
    };
    const Case cases[] = {
        {"extension inside an address", std::nullopt, "https://cdn/x/photos.PNG/view", std::nullopt, true,
         false},
        {"no such extension", std::nullopt, "https://cdn/x/photo.jpe", std::nullopt, false, false},
        {"jpeg", std::nullopt, "https://cdn/a.JPEG", std::nullopt, true, false},
        {"tif also matches tiff", std::nullopt, "scan.tiff", std::nullopt, true, false},
        {"extension without a dot", std::nullopt, "https://cdn/png", std::nullopt, false, false},
        {"local path only", std::nullopt, std::nullopt, "/data/clip.movie", false, true},
        {"hls playlist", std::nullopt, "https://cdn/live/index.m3u8?sig=1", std::nullopt, false, true},
        {"mp4 on the url, png on the path", std::nullopt, "a.mp4", "b.png", true, true},
        {"empty texts are skipped", std::nullopt, "", "", false, false},
        {"mime decides first", "image/png", "clip.mp4", std::nullopt, true, true},
        {"video mime", "video/mp4", std::nullopt, std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Asset asset;
        asset.MimeType = c.mime;
        asset.Url = c.url;
        asset.LocalFilePath = c.localPath;
        EXPECT_EQ(AssetExt::IsImage(asset), c.image);
        EXPECT_EQ(AssetExt::IsVideo(asset), c.video);
    }
}

TEST(Asset, FileNameIsThePartAfterTheLastSlash) {
    struct Case {
        std::optional<std::string> key;
        std::optional<std::string> fileName;
    };
    const Case cases[] = {
        {"public/5f1a/ab12cd-photo.jpg", "ab12cd-photo.jpg"},
        {"ab12cd-photo.jpg", "ab12cd-photo.jpg"},
        {"public/folder/", ""},
        {"/root.png", "root.png"},
        {"", ""},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.value_or("<null>"));
        Asset asset;
        asset.S3Key = c.key;
        EXPECT_EQ(asset.FileName(), c.fileName);
    }
}
