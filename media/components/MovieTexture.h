#pragma once
// Shows the player's video on the mesh renderer of its object: each new frame
// texture becomes the renderer's main texture, with the shader's projection
// settings for the video's format. With the headset's compositor overlay in
// use (the configuration's "disableOvrOverlay" false) the renderer stays off
// and the overlay, set up in the scene, shows the video. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "media/components/MovieUIComponent.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"

namespace Nuvok::VirtualTour {

class MovieTexture : public MovieUIComponent<Engine::Renderer> {
public:
    std::string_view TypeName() const override { return "MovieTexture"; }

    bool useOvrOverlay = false;
    // NuvokGallery's projection numbers.
    int videoProjectionFormat = 0;

    static inline const std::string ShowingVideo = "_ShowingVideo";

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Material* VideoMaterial();
    void OnVideoOut(bool value);
    void OnFrame(const std::shared_ptr<Engine::Texture2D>& texture);

    std::shared_ptr<Engine::Material> material;
    std::shared_ptr<Engine::Texture> initialTexture;
    std::vector<Engine::Connection> connections;
};

} // namespace Nuvok::VirtualTour
