// The demo's asset pictures decode back as real JPEGs of their sizes, and the
// panorama is the guide's equirectangular grid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "platform/engine/images/ImageConversion.h"
#include "tools/guide/DemoPictures.h"

namespace {

int Brightness(const Engine::DecodedImage& image, int x, int y) {
    const auto* p = image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    return p[0] + p[1] + p[2];
}

TEST(DemoPictures, DecodeAsPicturesOfTheirSizesAndThePanoramaShowsItsEquator) {
    const auto flat = Engine::ImageConversion::Decode(Guide::DemoPictures::Flat());
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->width, 1280);
    EXPECT_EQ(flat->height, 720);
    EXPECT_GT(Brightness(*flat, 700, 420), Brightness(*flat, 700, 20)) << "the sky is lit at the horizon";

    const auto panorama = Engine::ImageConversion::Decode(Guide::DemoPictures::Panorama(1024, 512));
    ASSERT_TRUE(panorama);
    EXPECT_EQ(panorama->width, 1024);
    EXPECT_EQ(panorama->height, 512);
    // The equator runs across the middle row, brighter than the dark sky a little above it.
    EXPECT_GT(Brightness(*panorama, 100, 256), Brightness(*panorama, 100, 230) + 100);
}

TEST(DemoPictures, AreWrittenIntoAFolderUnderTheirNames) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("corvane-demo-pictures-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    Guide::DemoPictures::WriteTo(folder / "made");
    EXPECT_GT(std::filesystem::file_size(folder / "made" / Guide::DemoPictures::FlatName), 1000u);
    EXPECT_GT(std::filesystem::file_size(folder / "made" / Guide::DemoPictures::PanoramaName), 1000u);
    std::filesystem::remove_all(folder);
}

} // namespace
