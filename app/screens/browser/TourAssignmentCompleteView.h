#pragma once
// The panel that confirms a reservation; OK closes it together with the
// panel that holds it.
#include <string_view>

#include "platform/engine/scene/Component.h"

namespace Nuvok::VirtualTour {

class TourAssignmentCompleteView : public Engine::ComponentT<TourAssignmentCompleteView> {
public:
    std::string_view TypeName() const override { return "TourAssignmentCompleteView"; }

    void Show();
    void OnOkPress();
};

} // namespace Nuvok::VirtualTour
