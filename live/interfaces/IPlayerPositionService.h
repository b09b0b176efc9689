#pragma once
// The session scene's seat controller as the rest of the session follows and
// drives it: the local participant's seat pose (the playspace and the guide's
// stream sphere stay on it), the seats with who sits where, the events raised
// when a seat changes, and the seat request. Implemented by
// PlayerPositionController; found through
// Sessions::InstanceLocator<IPlayerPositionService>, null while no controller
// is in the scene. Main thread only.
#include <memory>
#include <vector>

#include "platform/engine/base/Event.h"
#include "platform/engine/math/Math.h"

namespace Room {
class Player;
}

namespace Corvane::Seats {

// A seat of the scene (a component of the live session); its object's world
// pose is the seat pose.
class PlayerPosition;
// The scene's list of seats.
class IPlayerPositionProvider;

class IPlayerPositionService {
public:
    virtual ~IPlayerPositionService() = default;

    // The provider whose seats the controller applies the broadcasts to; none
    // leaves every broadcast without a seat to apply.
    virtual IPlayerPositionProvider* ActivePlayerPositionProvider() const = 0;
    virtual void SetActivePlayerPositionProvider(IPlayerPositionProvider* provider) = 0;
    // The zero pose until a seat is assigned, the spectator pose for spectators.
    virtual Engine::Pose LocalPlayerPosition() const = 0;
    // The provider's seats in order; none without a provider.
    virtual std::vector<PlayerPosition*> Positions() const = 0;
    // Asks the server side of the conference for that seat for the member;
    // nothing changes locally until the server's broadcast arrives.
    virtual void RequestPositionChange(const Room::Player& member, int positionId) = 0;
    // The seat the member sits on; false and null when it sits nowhere.
    virtual bool TryGetPosition(const Room::Player& member, PlayerPosition*& position) const = 0;

    // Raised after LocalPlayerPosition changed.
    Engine::Event<> LocalPlayerPositionChanged;
    // Raised when a remote member's seat changed (also for the local member of a spectator).
    Engine::Event<const std::shared_ptr<Room::Player>&> PlayerPositionChanged;
};

} // namespace Corvane::Seats
