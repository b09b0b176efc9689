#include "app/screens/browser/DragThresholdAdjuster.h"

#include <algorithm>

#include "platform/ui/EventSystem.h"

namespace Nuvok::VirtualTour::UI {

void DragThresholdAdjuster::Start() {
    auto* eventSystem = Engine::UI::EventSystem::current();
    if (!eventSystem)
        return;
    const int threshold = eventSystem->pixelDragThreshold();
    const int scaled = static_cast<int>(screenDpi * static_cast<float>(threshold) / 160.0f);
    eventSystem->SetPixelDragThreshold(std::max(threshold, scaled));
}

} // namespace Nuvok::VirtualTour::UI
