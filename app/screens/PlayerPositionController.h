#pragma once
// The session scene's seat controller, as far as the playspace needs it: the
// local participant's pose (the zero pose until a seat is assigned, the
// spectator pose for spectators) and the event raised when it changes.
// The seat assignment itself (requests through the conference, the seat map)
// builds on this class. The live session reaches it as IPlayerPositionService.
#include <string_view>

#include "app/core/InstanceLocator.h"
#include "app/core/SingletonComponent.h"
#include "live/interfaces/IPlayerPositionService.h"
#include "platform/engine/math/Math.h"

namespace Corvane {

class PlayerPositionController : public Nuvok::VirtualTour::SingletonComponent<PlayerPositionController>,
                                 public Seats::IPlayerPositionService {
public:
    std::string_view TypeName() const override { return "PlayerPositionController"; }

    Engine::Pose LocalPlayerPosition() const override { return localPlayerPosition; }
    // Sets the local pose and raises LocalPlayerPositionChanged.
    void SetLocalPlayerPosition(Engine::Pose pose) {
        localPlayerPosition = pose;
        LocalPlayerPositionChanged.Invoke();
    }

    // Makes the scene's controller the one InstanceLocator<IPlayerPositionService> finds.
    static void Install() {
        Sessions::InstanceLocator<Seats::IPlayerPositionService>::SetFinder(
            []() -> Seats::IPlayerPositionService* { return Instance(); });
    }

private:
    Engine::Pose localPlayerPosition = Engine::Pose::identity;
};

} // namespace Corvane
