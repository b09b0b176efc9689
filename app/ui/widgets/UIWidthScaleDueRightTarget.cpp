#include "app/ui/widgets/UIWidthScaleDueRightTarget.h"

#include <cmath>

namespace Nuvok::VirtualTour {

void UIWidthScaleDueRightTarget::Update() {
    auto* own = rectCurr.Get();
    auto* target = rightTarget.Get();
    auto* parent = own ? own->parentRect() : nullptr;
    if (!own || !target || !parent)
        return;
    totalWidth = parent->rect().width;
    anchorX = own->anchoredPosition().x;
    const float width = totalWidth - anchorX - target->rect().width - std::fabs(target->anchoredPosition().x);
    own->SetSizeWithCurrentAnchors(Engine::UI::RectAxis::Horizontal, width);
}

} // namespace Nuvok::VirtualTour
