#pragma once
// Shows the player's video on the raw UI image of its object while the player
// has a video output; without one the image shows its own texture again.
// Main thread.
#include <memory>
#include <vector>

#include "media/components/MovieUIComponent.h"
#include "platform/ui/Image.h"

namespace Nuvok::VirtualTour {

class MovieRawImage : public MovieUIComponent<Engine::UI::RawImage> {
public:
    std::string_view TypeName() const override { return "MovieRawImage"; }

    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Material* ImageMaterial();
    void OnVideoOut(bool value);
    void OnFrame(const std::shared_ptr<Engine::Texture2D>& texture);

    std::shared_ptr<Engine::Material> material;
    std::shared_ptr<Engine::Texture> initialTexture;
    std::vector<Engine::Connection> connections;
};

} // namespace Nuvok::VirtualTour
