#pragma once
// Reading a render texture back into an ordinary texture.
#include <memory>

namespace Engine {
class RenderTexture;
class Texture2D;
} // namespace Engine

namespace Nuvok::VirtualTour {

struct RenderTextureExtensions {
    // The whole render texture in a new readable RGBA texture of the same
    // size; the render target that was current before is current again after.
    static std::shared_ptr<Engine::Texture2D> ToTexture2D(const std::shared_ptr<Engine::RenderTexture>& rt);
};

} // namespace Nuvok::VirtualTour
