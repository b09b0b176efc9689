#pragma once
// The session scene's seat controller: sends the local participant's seat
// requests to the server side of the conference, applies the server's seat
// broadcasts to the scene's seats one entry at a time, and tells the session
// when the local seat pose changed (the playspace and the guide's stream
// sphere follow it) or a remote member's seat did. The seats themselves come
// from the active provider; assignments change only by broadcasts.
//
// The conference's dispatcher reaches it as IPlayerPositionController, the
// rest of the session as IPlayerPositionService (Install sets both finders).
// Main thread only; one per session scene.
#include <memory>
#include <string>
#include <string_view>

#include "app/core/SingletonComponent.h"
#include "live/interfaces/IPlayerPositionController.h"
#include "live/interfaces/IPlayerPositionService.h"
#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class Transform;
}
namespace Corvane::Sessions {
class ISessionService;
}

namespace Corvane::Seats {

class PlayerPositionController final
    : public Nuvok::VirtualTour::SingletonComponent<PlayerPositionController>,
      public IPlayerPositionController,
      public IPlayerPositionService {
public:
    static constexpr int unassignedPositionIdentifier = -1;

    std::string_view TypeName() const override { return "PlayerPositionController"; }

    // Set with the scene: the pose spectators take.
    Engine::Ref<Engine::Transform> spectatorPosition;

    IPlayerPositionProvider* ActivePlayerPositionProvider() const override { return activeProvider; }
    void SetActivePlayerPositionProvider(IPlayerPositionProvider* provider) override {
        activeProvider = provider;
    }
    Engine::Pose LocalPlayerPosition() const override { return localPlayerPosition; }
    std::vector<PlayerPosition*> Positions() const override;
    void RequestPositionChange(const Room::Player& member, int positionId) override;
    bool TryGetPosition(const Room::Player& member, PlayerPosition*& position) const override;

    void HandlePositionMapUpdate(const PlayerPositionMapData& data) override;
    void HandlePositionMapError(const std::string& text) override;

    // Makes the scene's controller the one both InstanceLocators find.
    static void Install();

    void Start() override;

private:
    // Seats the member (or frees its seat when position is null) and tells who follows it.
    void UpdatePositionAssignment(const std::shared_ptr<Room::Player>& member, PlayerPosition* position);
    bool IsSpectator() const;
    // Logs the local seat and raises LocalPlayerPositionChanged.
    void AnnounceLocalPlayerPosition();

    IPlayerPositionProvider* activeProvider = nullptr;
    Sessions::ISessionService* sessionService = nullptr;
    Engine::Pose localPlayerPosition = Engine::Pose::identity;
    bool applyingBroadcast = false;
};

} // namespace Corvane::Seats
