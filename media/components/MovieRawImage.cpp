/*
 * Swaps the image's texture for the player's frames and sets the material's ShowingVideo value to
 * 1 or 0 to match. The image's own texture is remembered on enable and put back when the video
 * output goes or the component is disabled.
 */
#include "media/components/MovieRawImage.h"

#include "media/components/MovieTexture.h"

namespace Nuvok::VirtualTour {

Engine::Material* MovieRawImage::ImageMaterial() {
    // Fetched once and then kept, so later calls write to the same material even if the image is
    // given another.
    if (!material) {
        if (auto* image = Target())
            material = image->material();
    }
    return material.get();
}

void MovieRawImage::OnEnable() {
    auto* image = Target();
    // Taken before subscribing, so a video frame cannot be remembered as the image's own texture.
    if (image)
        initialTexture = image->texture();
    auto* player = vlcPlayer.Get();
    const bool videoOut = player && player->videoOut();
    if (auto* imageMaterial = ImageMaterial())
        imageMaterial->SetFloat(MovieTexture::ShowingVideo, videoOut ? 1.0f : 0.0f);
    if (player) {
        connections.push_back(player->onFrame.Subscribe([this](auto texture) { OnFrame(texture); }));
        connections.push_back(player->onVideoOut.Subscribe([this](bool value) { OnVideoOut(value); }));
    }
    // With video already out, the image keeps its own texture until the next onFrame brings a
    // picture.
    OnVideoOut(videoOut);
}

void MovieRawImage::OnDisable() {
    connections.clear();
    if (auto* image = Target())
        image->SetTexture(initialTexture);
}

void MovieRawImage::OnVideoOut(bool value) {
    if (auto* imageMaterial = ImageMaterial())
        imageMaterial->SetFloat(MovieTexture::ShowingVideo, value ? 1.0f : 0.0f);
    if (!value) {
        if (auto* image = Target())
            image->SetTexture(initialTexture);
    }
}

void MovieRawImage::OnFrame(const std::shared_ptr<Engine::Texture2D>& texture) {
    if (auto* image = Target())
        image->SetTexture(texture);
}

} // namespace Nuvok::VirtualTour
