#include "app/core/RenderTextureExtensions.h"

#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/images/Texture.h"

namespace Nuvok::VirtualTour {

std::shared_ptr<Engine::Texture2D>
RenderTextureExtensions::ToTexture2D(const std::shared_ptr<Engine::RenderTexture>& rt) {
    if (!rt)
        return nullptr;
    // One copy of the whole target in its own row order; the active target is never switched.
    return Engine::Texture2D::Create(rt->width(), rt->height(), rt->format(), rt->rowOrder(),
                                     Engine::ByteBuffer::CopyOf(rt->GetRawTextureData()));
}

std::vector<std::uint8_t> RenderTextureExtensions::ToBytes(const std::shared_ptr<Engine::RenderTexture>& rt) {
    if (!rt)
        return {};
    // The encoder reads the target's rows as they are stored: no read-back copy.
    return Engine::ImageConversion::EncodeToJPG(*rt, 100);
}

} // namespace Nuvok::VirtualTour
