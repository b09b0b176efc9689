#pragma once
// The scene's list of seats, as the seat controller reads and changes it.
// Implemented by DefaultPlayerPositionProvider. Main thread only.
#include <memory>
#include <vector>

namespace Room {
class Player;
}

namespace Corvane::Seats {

class PlayerPosition;

class IPlayerPositionProvider {
public:
    virtual ~IPlayerPositionProvider() = default;

    virtual std::vector<PlayerPosition*> Positions() const = 0;
    // The first seat with that number.
    virtual bool TryGetPosition(int positionId, PlayerPosition*& position) const = 0;
    // The first occupied seat whose sitter has the member's actor number.
    virtual bool TryGetPosition(const Room::Player& member, PlayerPosition*& position) const = 0;
    // The first numbered seat that nobody sits on.
    virtual bool TryGetFreePosition(PlayerPosition*& position) const = 0;
    // Seats the member, unless another member who is still active sits there.
    virtual void AssignPosition(const std::shared_ptr<Room::Player>& member, PlayerPosition& position) = 0;
    // Empties the member's seat, if any.
    virtual void ClearPosition(const Room::Player& member) = 0;
};

} // namespace Corvane::Seats
