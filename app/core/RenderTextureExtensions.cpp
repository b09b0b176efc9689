#include "app/core/RenderTextureExtensions.h"

#include "platform/engine/ImageConversion.h"
#include "platform/engine/Texture.h"

namespace Nuvok::VirtualTour {

std::shared_ptr<Engine::Texture2D>
RenderTextureExtensions::ToTexture2D(const std::shared_ptr<Engine::RenderTexture>& rt) {
    if (!rt)
        return nullptr;
    auto texture = Engine::Texture2D::Create(rt->width(), rt->height());
    auto previous = Engine::RenderTexture::active();
    Engine::RenderTexture::SetActive(rt);
    texture->ReadPixels({0, 0, rt->width(), rt->height()}, 0, 0);
    texture->Apply();
    Engine::RenderTexture::SetActive(previous);
    return texture;
}

std::vector<std::uint8_t> RenderTextureExtensions::ToBytes(const std::shared_ptr<Engine::RenderTexture>& rt) {
    auto texture = ToTexture2D(rt);
    if (!texture)
        return {};
    return Engine::ImageConversion::EncodeToJPG(*texture, 100);
}

} // namespace Nuvok::VirtualTour
