#pragma once
// One seat of the session scene: its number and the room member sitting on
// it. The seat pose is the world position and rotation of its object. A
// member that has become inactive in the room is dropped the next time the
// seat is read, so an inactive sitter never shows. Main thread only; owned by
// its object in the session scene.
#include <memory>
#include <string_view>

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"

namespace Room {
class Player;
}

namespace Corvane::Seats {

class PlayerPosition final : public Engine::ComponentT<PlayerPosition> {
public:
    static constexpr int InvalidPlayerPositionId = -1;

    std::string_view TypeName() const override { return "PlayerPosition"; }

    int Id() const { return id; }
    void SetId(int value) { id = value; }
    // The sitter; none when free (an inactive sitter is dropped here).
    std::shared_ptr<Room::Player> Player();
    void SetPlayer(std::shared_ptr<Room::Player> member) { player = std::move(member); }
    bool IsOccupied() { return Player() != nullptr; }
    // The seat pose: the object's world position and rotation.
    Engine::Pose Pose() const;

private:
    int id = InvalidPlayerPositionId;
    std::shared_ptr<Room::Player> player;
};

} // namespace Corvane::Seats
