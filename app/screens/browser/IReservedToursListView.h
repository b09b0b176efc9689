#pragma once
// What the tour browser needs of the my-sessions screen's list of reserved
// sessions: a component that shows a sequence of sessions. The list view of
// the my-sessions screen derives from it (through Engine::ComponentT<Derived,
// IReservedToursListView>), so the browser holds it as a checked Ref and never
// depends on the screen's own classes.
#include <memory>
#include <vector>

#include "data/models/CorvaneSession.h"
#include "platform/engine/scene/Component.h"

namespace Nuvok::VirtualTour {

class IReservedToursListView : public Engine::Component {
public:
    // Replaces what the list shows with these sessions, in this order. The
    // sessions are shared with the browser's cache; the view must not change
    // the sequence it is given (it may keep its own copy).
    virtual void
    Bind(const std::vector<std::shared_ptr<Corvane::Core::Models::CorvaneSession>>& tourSessions) = 0;
};

} // namespace Nuvok::VirtualTour
