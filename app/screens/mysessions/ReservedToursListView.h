#pragma once
// The horizontal row of session cards of the my-sessions screen, bound by the
// tour browser controller with the reserved sessions. A rebind replaces
// exactly the cards the view made before (whatever their active state), so
// no old card survives a reload. When the session-code panel has just added
// a session and the row holds five or more, the row scrolls to it 0.8 s
// after the bind (the cards' layout settles first).
//
// Main thread only.
#include <memory>
#include <string_view>
#include <vector>

#include "app/screens/browser/IReservedToursListView.h"
#include "data/models/CorvaneSession.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/Task.h"
#include "platform/ui/ScrollRect.h"

namespace Nuvok::VirtualTour {
class UICarouselBehavior;
}

namespace Corvane::Sessions::UI {

class UISessionCard;

class ReservedToursListView final
    : public Engine::ComponentT<ReservedToursListView, Nuvok::VirtualTour::IReservedToursListView> {
public:
    using SessionPtr = std::shared_ptr<Core::Models::CorvaneSession>;

    // Seconds between a bind and the scroll to the session just added.
    static constexpr double scrollDelaySeconds = 0.8;
    // More sessions than this, and the row scrolls to the one just added.
    static constexpr std::size_t sessionsWithoutScrolling = 4;

    ReservedToursListView() = default;
    // A copy keeps the settings (re-pointed by RemapReferences), not the cards
    // or sessions of the original.
    ReservedToursListView(const ReservedToursListView& other);

    std::string_view TypeName() const override { return "ReservedToursListView"; }

    // ---- Scene settings ----
    Engine::Ref<Engine::GameObject> reservedTourViewTemplate;
    Engine::Ref<Engine::GameObject> reservedToursContainer;
    Engine::Ref<Nuvok::VirtualTour::UICarouselBehavior> carousel;
    Engine::Ref<Engine::UI::ScrollRect> scrollList;

    // ---- State ----
    std::vector<SessionPtr> tourSessions;
    float scrolPercentage = 0.0f;
    // The last list view created; nothing reads it.
    static inline Engine::Ref<ReservedToursListView> Instance;

    void Bind(const std::vector<SessionPtr>& sessions) override;
    void moveToSessionDirect(bool delayed);
    void delayedUpdateScrol();

    // The cards of the last bind, in order (destroyed ones read null).
    const std::vector<Engine::Ref<UISessionCard>>& Cards() const { return cards; }

    void Awake() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    Engine::Task<void> DelayedUpdateScrol(double seconds);

    std::vector<Engine::Ref<UISessionCard>> cards;
};

} // namespace Corvane::Sessions::UI
