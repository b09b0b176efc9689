#pragma once
// The local participant's seat as the rest of the session follows it: the
// guide's stream sphere stays centred on it. Implemented by the session
// scene's seat controller; found through
// Sessions::InstanceLocator<IPlayerPositionService>, null while no controller
// is in the scene. Main thread only.
#include "platform/engine/base/Event.h"
#include "platform/engine/math/Math.h"

namespace Corvane::Seats {

class IPlayerPositionService {
public:
    virtual ~IPlayerPositionService() = default;

    // The zero pose until a seat is assigned, the spectator pose for spectators.
    virtual Engine::Pose LocalPlayerPosition() const = 0;

    // Raised after LocalPlayerPosition changed.
    Engine::Event<> LocalPlayerPositionChanged;
};

} // namespace Corvane::Seats
