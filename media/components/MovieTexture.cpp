/*
 * Puts the player's frame textures into the renderer's material while enabled, and puts the
 * texture found at enabling back on disabling. Start hides the renderer, and OnFrame shows it
 * again once there is a picture, unless the overlay is in use.
 */
#include "media/components/MovieTexture.h"

#include <fmt/format.h>

#include "media/VideoProjection.h"
#include "media/core/NuvokConfig.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/Transform.h"

namespace Nuvok::VirtualTour {

namespace {
// For the log only: an unnamed 1920 by 1080 texture gives "Texture2D (1920x1080)".
std::string Describe(const std::shared_ptr<Engine::Texture2D>& texture) {
    if (!texture)
        return "null";
    return fmt::format("{0} ({1}x{2})", texture->name().empty() ? "Texture2D" : texture->name(),
                       texture->width(), texture->height());
}
} // namespace

// The first material found is kept, so OnDisable restores the texture on the same material
// OnEnable read it from. While there is no renderer this returns null, and the next call looks
// again.
Engine::Material* MovieTexture::VideoMaterial() {
    if (!material) {
        if (auto* renderer = Target())
            material = renderer->material();
    }
    return material.get();
}

void MovieTexture::Start() {
    useOvrOverlay = !NuvokConfig::get().disableOvrOverlay;
    if (auto* renderer = Target())
        renderer->SetEnabled(false);
}

void MovieTexture::OnEnable() {
    auto* videoMaterial = VideoMaterial();
    if (videoMaterial)
        initialTexture = videoMaterial->mainTexture();
    if (auto* player = vlcPlayer.Get()) {
        connections.push_back(player->onFrame.Subscribe([this](auto texture) { OnFrame(texture); }));
        connections.push_back(player->onVideoOut.Subscribe([this](bool value) { OnVideoOut(value); }));
    }
    if (videoMaterial)
        videoMaterial->SetInt(ShowingVideo, 1);
}

void MovieTexture::OnDisable() {
    connections.clear();
    if (auto* videoMaterial = VideoMaterial())
        videoMaterial->SetMainTexture(initialTexture);
}

void MovieTexture::OnVideoOut(bool) {
    if (auto* videoMaterial = VideoMaterial())
        videoMaterial->SetInt(ShowingVideo, 1);
}

void MovieTexture::OnFrame(const std::shared_ptr<Engine::Texture2D>& texture) {
    Engine::Debug::Log(fmt::format("VLC texture updated: {0}", Describe(texture)));
    auto* renderer = Target();
    // With the overlay in use the renderer stays off, yet the material below still receives the
    // texture and the projection.
    if (renderer && !useOvrOverlay)
        renderer->SetEnabled(true);
    Engine::Debug::Log("Using video texture for VLC playback");
    // An absolute half turn about z, so setting it again with each frame does not add up.
    transform()->SetLocalEulerAngles({0.0f, 0.0f, 180.0f});
    auto* videoMaterial = VideoMaterial();
    if (!videoMaterial)
        return;
    videoMaterial->SetMainTexture(texture);
    videoMaterial->SetInt(ShowingVideo, 1);
    ApplyVideoProjection(*videoMaterial, videoProjectionFormat);
}

} // namespace Nuvok::VirtualTour
