#pragma once
// Reading a render texture back into an ordinary texture.
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {
class RenderTexture;
class Texture2D;
} // namespace Engine

namespace Nuvok::VirtualTour {

struct RenderTextureExtensions {
    // The whole render texture in a new readable RGBA texture of the same
    // size and row order; the current render target is left as it was.
    static std::shared_ptr<Engine::Texture2D> ToTexture2D(const std::shared_ptr<Engine::RenderTexture>& rt);
    // The render texture encoded as JPEG at quality 100, straight from its
    // pixels: the bytes a screenshot stores. Empty without a render texture.
    static std::vector<std::uint8_t> ToBytes(const std::shared_ptr<Engine::RenderTexture>& rt);
};

} // namespace Nuvok::VirtualTour
