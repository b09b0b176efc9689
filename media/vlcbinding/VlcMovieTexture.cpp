/*
 * Feeds the player's texture-changed events into this object's renderer. Start settles from the
 * configuration whether the renderer or the overlay shows the video. OnEnable subscribes and
 * OnDisable disconnects, so the handler runs only between the two.
 */
#include "media/vlcbinding/VlcMovieTexture.h"

#include <fmt/format.h>

#include "media/VideoProjection.h"
#include "media/core/NuvokConfig.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/scene/Transform.h"

namespace Nuvok::Video::Vlc {

// Null gives an empty string, so the log line then ends after its colon.
std::string VlcMovieTexture::Describe(const std::shared_ptr<Engine::Texture2D>& texture) {
    if (!texture)
        return {};
    return fmt::format("Texture2D {0}x{1}", texture->width(), texture->height());
}

void VlcMovieTexture::Start() {
    useOvrOverlay = !VirtualTour::NuvokConfig::get().disableOvrOverlay;
    if (auto* renderer = GetComponent<Engine::Renderer>())
        renderer->SetEnabled(!useOvrOverlay);
}

void VlcMovieTexture::OnEnable() {
    if (auto* player = vlcPlayer.Get())
        textureConnection = player->TextureChanged.Subscribe(
            [this](VlcMediaPlayer*, std::shared_ptr<Engine::Texture2D> texture) {
                OnTextureChanged(texture);
            });
}

void VlcMovieTexture::OnDisable() {
    textureConnection.Disconnect();
}

void VlcMovieTexture::OnTextureChanged(const std::shared_ptr<Engine::Texture2D>& texture) {
    Engine::Debug::Log(fmt::format("VLC texture updated: {0}", Describe(texture)));
    auto* renderer = GetComponent<Engine::Renderer>();
    // In overlay mode the renderer keeps the state Start gave it, though its material still
    // receives the texture below.
    if (renderer && !useOvrOverlay)
        renderer->SetEnabled(true);
    // Set outright rather than added, so repeated texture changes leave the same half turn.
    transform()->SetLocalEulerAngles(Engine::Vector3(0.0f, 0.0f, 180.0f));
    if (!renderer)
        return;
    auto material = renderer->material();
    material->SetMainTexture(texture);
    VirtualTour::ApplyVideoProjection(*material, videoProjectionFormat);
}

} // namespace Nuvok::Video::Vlc
