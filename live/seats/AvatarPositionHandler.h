#pragma once
// Puts the room's avatars on their seats: on every seat change the controller
// reports and, as a safety net for members whose avatar could not spawn yet,
// for every member of the room every periodicPositionCheckTime seconds. It
// holds the switch that shows or hides every avatar rig, which new rigs take
// as they spawn. Main thread only; one per session scene.
#include <memory>
#include <string_view>

#include "app/core/SingletonComponent.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/Routine.h"

namespace Room {
class Player;
}

namespace Corvane::Seats {

class PlayerPositionController;

class AvatarPositionHandler final : public Nuvok::VirtualTour::SingletonComponent<AvatarPositionHandler> {
public:
    std::string_view TypeName() const override { return "AvatarPositionHandler"; }

    // Set with the scene; the scene's controller when unset as it is enabled.
    Engine::Ref<PlayerPositionController> controller;
    double periodicPositionCheckTime = 5;

    bool ShowAvatars() const { return showAvatars; }
    void SetShowAvatars(bool value);

    // Seats the member's avatar, spawning its rig when it can.
    void PlayerPositionChanged(const std::shared_ptr<Room::Player>& member);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine PeriodicPositionCheck();

    bool showAvatars = true;
    Engine::Connection positionChanged;
    Engine::Connection avatarSpawned;
};

} // namespace Corvane::Seats
