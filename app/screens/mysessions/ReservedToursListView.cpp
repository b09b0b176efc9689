/*
 * Rebuilds the row of session cards on each bind and scrolls it to the session the code panel has
 * just added. Bind clears the old cards, tells the carousel the new count, makes one copy of the
 * template per session, then hands over to moveToSessionDirect. That step turns the panel's last
 * added session into scrolPercentage, which the carousel gets after the delay.
 */
#include "app/screens/mysessions/ReservedToursListView.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/core/LogDetail.h"
#include "app/screens/mysessions/UIEnterSessionCode.h"
#include "app/screens/mysessions/UISessionCard.h"
#include "app/ui/widgets/UICarouselBehavior.h"
#include "data/extensions/CorvaneSessionExtensions.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/tasks/FrameWaits.h"

namespace Corvane::Sessions::UI {

// The card list starts empty on purpose: Bind destroys whatever it holds, so copied entries would
// let a clone delete the original's cards.
ReservedToursListView::ReservedToursListView(const ReservedToursListView& other)
    : ComponentT(other), reservedTourViewTemplate(other.reservedTourViewTemplate),
      reservedToursContainer(other.reservedToursContainer), carousel(other.carousel),
      scrollList(other.scrollList) {}

// Every reference the copy constructor takes over needs a line here, or the clone keeps pointing
// at the original's object.
void ReservedToursListView::RemapReferences(const Engine::InstantiateMap& map) {
    reservedTourViewTemplate = map.Map(reservedTourViewTemplate.Get());
    reservedToursContainer = map.Map(reservedToursContainer.Get());
    carousel = map.Map(carousel.Get());
    scrollList = map.Map(scrollList.Get());
}

void ReservedToursListView::Awake() {
    Instance = this;
}

void ReservedToursListView::Bind(const std::vector<SessionPtr>& sessions) {
    tourSessions = sessions;

    // Only what this view made: the list is rebound while it is hidden, so a
    // search of the active cards would leave the old ones in the row.
    for (auto& card : cards)
        if (auto* existing = card.Get())
            Engine::GameObject::DestroyImmediate(existing->gameObject());
    cards.clear();

    // Set for an empty list too, so the carousel's count drops to 0 along with the cards.
    if (auto* pager = carousel.Get())
        pager->SetTourCount(static_cast<float>(tourSessions.size()));

    auto* cardTemplate = reservedTourViewTemplate.Get();
    auto* container = reservedToursContainer.Get();
    // An empty list needs no template, so a missing one is an error only when there is something
    // to show.
    const bool canMakeCards = cardTemplate && container;
    if (!tourSessions.empty() && !canMakeCards)
        Engine::Debug::LogError("ReservedToursListView | No card template or container is set.");
    for (std::size_t i = 0; canMakeCards && i < tourSessions.size(); ++i) {
        const auto& session = tourSessions[i];
        auto* object = Engine::GameObject::Instantiate(*cardTemplate, container);
        object->SetActive(true);
        auto* card = object->GetComponent<UISessionCard>();
        if (!card) {
            Engine::Debug::LogError("ReservedToursListView | The card template has no UISessionCard.");
            Engine::GameObject::DestroyImmediate(object);
            // All cards come from the same template, so the next copy would fail in the same way.
            break;
        }
        cards.emplace_back(card);
        card->Bind(session);
        // The card narrates itself on the console; this line, counted from 0,
        // is for the log file.
        if (session) {
            Nuvok::VirtualTour::LogDetail::Scope detail;
            Engine::Debug::Log(fmt::format("UIMySessions | card {0}: {1} {2}", i,
                                           Core::Extensions::CorvaneSessionExtensions::Title(*session),
                                           UISessionCard::FormatStartTime(session->StartsAt)));
        }
        // Runs once, after the last card; an empty list leaves the scroll position as it was.
        if (i + 1 == tourSessions.size())
            if (auto* view = scrollList.Get())
                view->SetHorizontalNormalizedPosition(0.0f);
    }

    moveToSessionDirect(true);
}

void ReservedToursListView::moveToSessionDirect(bool delayed) {
    auto* entry = UIEnterSessionCode::Instance();
    if (!entry || !entry->LastAddedSession())
        return;
    if (tourSessions.size() > sessionsWithoutScrolling) {
        const auto& added = entry->LastAddedSession();
        // Stays -1 when the session is not in the list, which the clamp below turns into 0. With
        // duplicate ids the last match wins.
        int index = -1;
        for (std::size_t i = 0; i < tourSessions.size(); ++i)
            if (tourSessions[i] && tourSessions[i]->Id == added->Id)
                index = static_cast<int>(i);
        // With 5 sessions and the added one at index 4 this is 4 / 5 = 0.8.
        scrolPercentage =
            std::clamp(static_cast<float>(index) / static_cast<float>(tourSessions.size()), 0.0f, 1.0f);
        if (delayed)
            Engine::FireAndForget(DelayedUpdateScrol(scrollDelaySeconds));
        else
            delayedUpdateScrol();
    }
    // Cleared even when the row is too short to scroll, so a later bind does not scroll to the
    // same session again.
    entry->SetLastAddedSession(nullptr);
}

void ReservedToursListView::delayedUpdateScrol() {
    if (auto* pager = carousel.Get())
        pager->move2ScrollPos(scrolPercentage);
}

Engine::Task<void> ReservedToursListView::DelayedUpdateScrol(double seconds) {
    // A delayed call, not a routine: it must run while the list is still hidden.
    Engine::Ref<ReservedToursListView> self = this;
    // The view may be destroyed during the wait, so it is reached only through self afterwards.
    // scrolPercentage is read then, not now: a newer bind's value wins.
    co_await Engine::WaitForSeconds(seconds);
    if (auto* view = self.Get())
        view->delayedUpdateScrol();
}

} // namespace Corvane::Sessions::UI
