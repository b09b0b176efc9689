#include "app/core/UIRectExtensions.h"

#include "platform/ui/RectTransform.h"

namespace Nuvok::VirtualTour {

void UIRectExtensions::SetLeft(Engine::UI::RectTransform& rt, float left) {
    rt.SetOffsetMin({left, rt.offsetMin().y});
}

void UIRectExtensions::SetRight(Engine::UI::RectTransform& rt, float right) {
    rt.SetOffsetMax({-right, rt.offsetMax().y});
}

void UIRectExtensions::SetTop(Engine::UI::RectTransform& rt, float top) {
    rt.SetOffsetMax({rt.offsetMax().x, -top});
}

void UIRectExtensions::SetBottom(Engine::UI::RectTransform& rt, float bottom) {
    rt.SetOffsetMin({rt.offsetMin().x, bottom});
}

void UIRectExtensions::copyRect(const Engine::UI::RectTransform& rectOrigin,
                                Engine::UI::RectTransform& rectTarget) {
    rectTarget.SetOffsetMin(rectOrigin.offsetMin());
    rectTarget.SetOffsetMax(rectOrigin.offsetMax());
    rectTarget.SetAnchorMin(rectOrigin.anchorMin());
    rectTarget.SetAnchorMax(rectOrigin.anchorMax());
    rectTarget.SetPivot(rectOrigin.pivot());
}

} // namespace Nuvok::VirtualTour
