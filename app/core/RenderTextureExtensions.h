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
    // size; the render target that was current before is current again after.
    static std::shared_ptr<Engine::Texture2D> ToTexture2D(const std::shared_ptr<Engine::RenderTexture>& rt);
    // ToTexture2D encoded as JPEG at quality 100: the bytes a screenshot
    // stores. Empty without a render texture.
    static std::vector<std::uint8_t> ToBytes(const std::shared_ptr<Engine::RenderTexture>& rt);
};

} // namespace Nuvok::VirtualTour
