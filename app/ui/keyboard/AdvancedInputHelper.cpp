#include "app/ui/keyboard/AdvancedInputHelper.h"

#include "platform/ui/ScrollRect.h"

namespace Corvane::UI {

void AdvancedInputHelper::ScrollToTop() {
    if (auto* view = GetComponent<Engine::UI::ScrollRect>())
        view->SetVerticalNormalizedPosition(1.0f);
}

} // namespace Corvane::UI
