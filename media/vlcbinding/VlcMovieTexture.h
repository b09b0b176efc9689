#pragma once
// Puts the texture of a VlcMediaPlayer on this object's mesh, with the
// projection settings of the player's video format. With the headset's
// compositor overlay in use (the configuration's default) the mesh renderer
// stays off and the overlay shows the video instead.
//
// Threads: main thread; a component its GameObject owns. It listens to its
// player only while enabled.
#include <memory>
#include <string>

#include "media/vlcbinding/VlcMediaPlayer.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Nuvok::Video::Vlc {

class VlcMovieTexture : public Engine::ComponentT<VlcMovieTexture> {
public:
    std::string_view TypeName() const override { return "VlcMovieTexture"; }

    // True until it starts; then the opposite of the configuration's "disableOvrOverlay".
    bool useOvrOverlay = true;
    // 2 stereo top-bottom 360, 3 stereo left-right 180, anything else mono 360.
    int videoProjectionFormat = 0;
    Engine::Ref<VlcMediaPlayer> vlcPlayer;

    // How the log line names a texture.
    static std::string Describe(const std::shared_ptr<Engine::Texture2D>& texture);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTextureChanged(const std::shared_ptr<Engine::Texture2D>& texture);

    Engine::Connection textureConnection;
};

} // namespace Nuvok::Video::Vlc
