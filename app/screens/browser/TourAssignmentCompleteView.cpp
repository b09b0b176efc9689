#include "app/screens/browser/TourAssignmentCompleteView.h"

#include "platform/engine/scene/GameObject.h"

namespace Nuvok::VirtualTour {

void TourAssignmentCompleteView::Show() {
    gameObject()->SetActive(true);
}

void TourAssignmentCompleteView::OnOkPress() {
    gameObject()->SetActive(false);
    if (auto* parent = gameObject()->parent())
        parent->SetActive(false);
}

} // namespace Nuvok::VirtualTour
