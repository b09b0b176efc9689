#include "platform/ui/Image.h"

#include "platform/ui/RectTransform.h"

namespace Engine::UI {

void Image::SetNativeSize() {
    if (!imageSprite)
        return;
    Rect r = imageSprite->rect();
    auto* rt = rectTransform();
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({r.width, r.height});
}

void RawImage::SetNativeSize() {
    if (!tex)
        return;
    auto* rt = rectTransform();
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(
        {static_cast<float>(tex->width()) * uv.width, static_cast<float>(tex->height()) * uv.height});
}

} // namespace Engine::UI
