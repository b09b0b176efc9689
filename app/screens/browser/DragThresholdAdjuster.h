#pragma once
// Scales the UI event system's drag threshold with the display density once,
// when it starts, so that a drag needs the same physical distance on a dense
// display; the threshold never shrinks.
#include <string_view>

#include "platform/engine/scene/Component.h"

namespace Nuvok::VirtualTour::UI {

class DragThresholdAdjuster : public Engine::ComponentT<DragThresholdAdjuster> {
public:
    std::string_view TypeName() const override { return "DragThresholdAdjuster"; }

    // Dots per inch of the display. The platform layer reports no display
    // density, so the scene sets it; 160 (the reference density) keeps the
    // threshold as it is.
    float screenDpi = 160.0f;

    void Start() override;
};

} // namespace Nuvok::VirtualTour::UI
