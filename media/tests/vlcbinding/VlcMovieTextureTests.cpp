/*
 * Checks how VlcMovieTexture puts a player's texture on a renderer's material, without decoding a
 * video. Build assembles a screen object with renderer, player and movie texture, and the tests
 * then invoke TextureChanged themselves and read the material back. NuvokConfig is shared state,
 * so the fixture saves the two settings it changes and restores them after the object is gone. The
 * overlay setting has to be chosen before Build, since the tests expect useOvrOverlay to follow it
 * from then on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/core/NuvokConfig.h"
#include "media/vlcbinding/VlcMediaPlayer.h"
#include "media/vlcbinding/VlcMovieTexture.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using Nuvok::Video::Vlc::VlcMediaPlayer;
using Nuvok::Video::Vlc::VlcMovieTexture;
using Nuvok::VirtualTour::NuvokConfig;

namespace {

// The texture side only: the player's TextureChanged is raised by hand.
class VlcMovieTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedArgs = NuvokConfig::get().vlcArgs;
        savedOverlay = NuvokConfig::get().disableOvrOverlay;
        NuvokConfig::get().vlcArgs = std::vector<std::string>{"--quiet"};
    }
    void TearDown() override {
        // Null when a test has already destroyed its object. The extra frame runs before the
        // settings are restored, so the object's teardown still sees the test's values.
        if (object)
            Engine::GameObject::DestroyImmediate(object);
        driver.Step();
        NuvokConfig::get().vlcArgs = savedArgs;
        NuvokConfig::get().disableOvrOverlay = savedOverlay;
    }
    void Build(int projection) {
        object = Engine::GameObject::Create("screen");
        // Kept inactive while the components are added, so that vlcPlayer and
        // videoProjectionFormat are in place before activation; the step after it gives the
        // components a frame to start.
        object->SetActive(false);
        renderer = object->AddComponent<Engine::Renderer>();
        player = object->AddComponent<VlcMediaPlayer>();
        movie = object->AddComponent<VlcMovieTexture>();
        movie->vlcPlayer = player;
        movie->videoProjectionFormat = projection;
        object->SetActive(true);
        driver.Step();
    }

    std::optional<std::vector<std::string>> savedArgs;
    bool savedOverlay = true;
    Testing::LogCapture logs;
    Testing::FrameDriver driver{1.0 / 60.0};
    Engine::GameObject* object = nullptr;
    Engine::Renderer* renderer = nullptr;
    VlcMediaPlayer* player = nullptr;
    VlcMovieTexture* movie = nullptr;
};

TEST_F(VlcMovieTextureTest, ATextureGoesOnTheMaterialWithTheProjectionOfItsFormat) {
    NuvokConfig::get().disableOvrOverlay = true;
    struct Case {
        int format;
        int imageType;
        int layout;
        float rotation;
    };
    // Format 2 gives layout 2 and format 3 gives image type 1, layout 1 and a rotation of 180.
    // Formats 0, 1 and the unknown 7 all end at 0, 0 and -90, the fallback.
    for (const Case c : {Case{2, 0, 2, -90.0f}, Case{3, 1, 1, 180.0f}, Case{0, 0, 0, -90.0f},
                         Case{1, 0, 0, -90.0f}, Case{7, 0, 0, -90.0f}}) {
        SCOPED_TRACE(c.format);
        Build(c.format);
        EXPECT_FALSE(movie->useOvrOverlay);
        auto texture = Engine::Texture2D::Create(4, 2);
        logs.Clear();
        player->TextureChanged.Invoke(player, texture);
        EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "VLC texture updated: Texture2D 4x2"));
        auto material = renderer->material();
        EXPECT_EQ(material->mainTexture(), texture);
        EXPECT_EQ(material->GetInt("_ImageType"), c.imageType);
        EXPECT_EQ(material->GetInt("_Layout"), c.layout);
        EXPECT_EQ(material->GetFloat("_Rotation"), c.rotation);
        const auto euler = object->transform()->localEulerAngles();
        // Compared with a tolerance, as the angles may pass through a rotation and come back
        // slightly off. The half turn about z is the same for every format.
        EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
        EXPECT_NEAR(euler.y, 0.0f, 1e-3f);
        EXPECT_NEAR(euler.z, 180.0f, 1e-3f);
        EXPECT_TRUE(renderer->enabled());

        // A reset clears the texture.
        player->TextureChanged.Invoke(player, nullptr);
        EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "VLC texture updated: "));
        // Read through the material fetched before the reset, so the texture was cleared on that
        // same material.
        EXPECT_EQ(material->mainTexture(), nullptr);
        Engine::GameObject::DestroyImmediate(object);
        // Lets the next round build its own object and keeps TearDown from destroying this one
        // twice.
        object = nullptr;
    }
}

// useOvrOverlay is the opposite of disableOvrOverlay. The renderer is off right after Build, and
// an arriving texture must not switch it on.
TEST_F(VlcMovieTextureTest, WithTheOverlayTheRendererStaysOff) {
    NuvokConfig::get().disableOvrOverlay = false;
    Build(0);
    EXPECT_TRUE(movie->useOvrOverlay);
    EXPECT_FALSE(renderer->enabled());
    auto texture = Engine::Texture2D::Create(4, 2);
    player->TextureChanged.Invoke(player, texture);
    EXPECT_FALSE(renderer->enabled());
    // The material is prepared all the same, for when the overlay is off.
    EXPECT_EQ(renderer->material()->mainTexture(), texture);
}

TEST_F(VlcMovieTextureTest, ItListensOnlyWhileEnabled) {
    NuvokConfig::get().disableOvrOverlay = true;
    Build(0);
    movie->SetEnabled(false);
    // Disabling has to drop the subscription itself, not just ignore the event; the count of zero
    // also shows that nothing else listens to this player.
    EXPECT_EQ(player->TextureChanged.HandlerCount(), 0u);
    player->TextureChanged.Invoke(player, Engine::Texture2D::Create(4, 2));
    EXPECT_EQ(renderer->material()->mainTexture(), nullptr);
    movie->SetEnabled(true);
    // A fresh texture, so the material can match only if enabling subscribed again.
    auto texture = Engine::Texture2D::Create(8, 8);
    player->TextureChanged.Invoke(player, texture);
    EXPECT_EQ(renderer->material()->mainTexture(), texture);
}

} // namespace
