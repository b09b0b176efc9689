#include "app/screens/browser/MyTicketsOverlay.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "app/screens/browser/VirtualTourBrowserController.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace Nuvok::VirtualTour {

MyTicketsOverlay::MyTicketsOverlay(const MyTicketsOverlay& other)
    : ComponentT(other), showTicketsButton(other.showTicketsButton), ticketsCount(other.ticketsCount),
      nextTourInfo(other.nextTourInfo), isCollapsed(other.isCollapsed),
      reservedToursListView(other.reservedToursListView) {}

void MyTicketsOverlay::RemapReferences(const Engine::InstantiateMap& map) {
    showTicketsButton = map.Map(showTicketsButton);
    ticketsCount = map.Map(ticketsCount);
    nextTourInfo = map.Map(nextTourInfo);
    reservedToursListView = map.Map(reservedToursListView.Get());
}

Engine::GameObject* MyTicketsOverlay::ListObject() const {
    auto* list = reservedToursListView.Get();
    if (!list)
        return nullptr;
    auto* parent = list->gameObject()->parent();
    return parent ? parent : list->gameObject();
}

void MyTicketsOverlay::ApplyCollapsed() {
    if (auto* animator = GetComponent<Engine::UI::Animator>())
        animator->SetBool("Collapsed", isCollapsed);
}

void MyTicketsOverlay::ToggleList() {
    auto* list = ListObject();
    if (!list)
        return;
    list->SetActive(!list->activeSelf());
    isCollapsed = list->activeSelf();
    ApplyCollapsed();
}

void MyTicketsOverlay::Start() {
    if (auto* list = ListObject())
        list->SetActive(false);
    if (ticketsCount)
        ticketsCount->SetText("0");
    if (nextTourInfo)
        nextTourInfo->SetText("");
    if (showTicketsButton) {
        showTicketsButton->onClick.Clear();
        buttonClicked = showTicketsButton->onClick.Subscribe([this] { ToggleList(); });
    }
    auto* list = ListObject();
    isCollapsed = list && list->activeSelf();
    ApplyCollapsed();
}

void MyTicketsOverlay::OnEnable() {
    ApplyCollapsed();
}

void MyTicketsOverlay::Refresh() {
    auto* controller = VirtualTourBrowserController::Instance();
    static const std::vector<VirtualTourBrowserController::SessionPtr> none;
    const auto& reserved = controller ? controller->ReservedTours() : none;
    if (ticketsCount)
        ticketsCount->SetText(std::to_string(reserved.size()));
    if (nextTourInfo)
        nextTourInfo->SetText(GetNextTourInfo());
    if (auto* list = reservedToursListView.Get())
        list->Bind(reserved);
}

std::string MyTicketsOverlay::GetNextTourInfo() const {
    auto* controller = VirtualTourBrowserController::Instance();
    if (!controller)
        return "";
    const auto& reserved = controller->ReservedTours();
    // The first of the earliest start times, as a stable ascending sort puts it.
    auto next = std::min_element(reserved.begin(), reserved.end(),
                                 [](const auto& a, const auto& b) { return a->StartsAt < b->StartsAt; });
    if (next == reserved.end())
        return "";
    const auto& session = **next;
    const std::string title = session.Tour ? session.Tour->Title.value_or("") : "";
    return fmt::format("{0} {1}", title, session.StartsAt.Format("t"));
}

} // namespace Nuvok::VirtualTour
