/*
 * Samples single pixels of the drawn pictures, then encodes both videos into a temporary folder
 * and plays them back through the media player component. The pixel test needs neither encoder nor
 * player, while the playback test relies on the frame driver to pump until a first frame arrives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/scene/GameObject.h"
#include "platform/vlc/MediaPlayerComponent.h"
#include "testing/FrameDriver.h"
#include "testing/MediaFiles.h"
#include "tools/common/media/DemoVideos.h"

namespace {

TEST(DemoVideos, AFlatAndA360VideoOfKnownSizes) {
    const auto& videos = Tools::DemoVideos();
    ASSERT_EQ(videos.size(), 2u);
    EXPECT_EQ(videos[0].layout, "2D");
    EXPECT_EQ(videos[1].layout, "360");
    EXPECT_EQ(videos[1].width, 2 * videos[1].height) << "equirectangular";
    // The square crosses the flat picture; the 360 picture turns.
    const auto& flat = videos[0];
    // At mid-height, x = height / 8 lies under the white square in frame 0, and by the last frame
    // the square has moved off it.
    EXPECT_EQ(Tools::DemoVideoPixel(flat, 0, flat.height / 8, flat.height / 2), 0xffffffu);
    EXPECT_NE(Tools::DemoVideoPixel(flat, flat.frames - 1, flat.height / 8, flat.height / 2), 0xffffffu);
    const auto& sphere = videos[1];
    // Half the frames make half a turn; a frame near the end would be almost back at the starting
    // colours.
    EXPECT_NE(Tools::DemoVideoPixel(sphere, 0, 40, sphere.height * 2 / 5),
              Tools::DemoVideoPixel(sphere, sphere.frames / 2, 40, sphere.height * 2 / 5));
}

// Each video, encoded by libVLC, plays back at its size and length.
TEST(DemoVideos, EncodedVideosPlayBackAtTheirSizeAndLength) {
    Testing::FrameDriver driver(1.0 / 60.0);
    Testing::TemporaryMediaFolder folder;
    for (const auto& video : Tools::DemoVideos()) {
        SCOPED_TRACE(video.name);
        const auto file = folder.path() / "videos" / video.name;
        ASSERT_NO_THROW(Tools::WriteDemoVideo(video, file));
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".y4m")) << "the frames are not left behind";

        auto* object = Engine::GameObject::Create("Player");
        auto* player = object->AddComponent<Vlc::MediaPlayerComponent>();
        ASSERT_TRUE(player->OpenMedia(file.string(), true));
        ASSERT_TRUE(driver.PumpUntil(
            [&] {
                return player->TextureProducer() && player->TextureProducer()->GetTextureFrameCount() > 0;
            },
            30.0));
        EXPECT_EQ(player->Info()->GetVideoWidth(), video.width);
        EXPECT_EQ(player->Info()->GetVideoHeight(), video.height);
        // The cast keeps the fraction: 60 frames at 25 a second give 2.4, where integer division
        // would give 2.
        EXPECT_NEAR(player->Info()->GetDuration(), static_cast<double>(video.frames) / video.fps, 0.2);
        player->CloseMedia();
        Engine::GameObject::DestroyImmediate(object);
    }
}

} // namespace
