/*
 * Keeps the scene's seats and answers searches over them by number, by sitter or for a free one.
 * The searches walk Positions() in scene order and return the first match, setting the out pointer
 * to null when there is none. Start numbers the seats before it hands this provider to the
 * controller, so the controller does not get it with unnumbered seats.
 */
#include "live/seats/DefaultPlayerPositionProvider.h"

#include "live/seats/PlayerPosition.h"
#include "live/seats/PlayerPositionController.h"
#include "platform/room/Player.h"

namespace Corvane::Seats {

std::vector<PlayerPosition*> DefaultPlayerPositionProvider::Positions() const {
    std::vector<PlayerPosition*> seats;
    seats.reserve(positions.size());
    // References to seats that are gone are skipped, so an index in this list may differ from the
    // seat's number.
    for (const auto& seat : positions)
        if (auto* p = seat.Get())
            seats.push_back(p);
    return seats;
}

bool DefaultPlayerPositionProvider::TryGetPosition(int positionId, PlayerPosition*& position) const {
    position = nullptr;
    for (auto* seat : Positions())
        if (seat->Id() == positionId) {
            position = seat;
            return true;
        }
    return false;
}

bool DefaultPlayerPositionProvider::TryGetPosition(const Room::Player& member,
                                                   PlayerPosition*& position) const {
    position = nullptr;
    for (auto* seat : Positions()) {
        // Player() drops an inactive sitter as it is asked, so a member who has gone inactive no
        // longer holds a seat here.
        auto sitter = seat->Player();
        if (sitter && sitter->ActorNumber() == member.ActorNumber()) {
            position = seat;
            return true;
        }
    }
    return false;
}

bool DefaultPlayerPositionProvider::TryGetFreePosition(PlayerPosition*& position) const {
    position = nullptr;
    for (auto* seat : Positions())
        if (seat->Id() != PlayerPosition::InvalidPlayerPositionId && !seat->IsOccupied()) {
            position = seat;
            return true;
        }
    return false;
}

void DefaultPlayerPositionProvider::AssignPosition(const std::shared_ptr<Room::Player>& member,
                                                   PlayerPosition& position) {
    auto sitter = position.Player();
    // Only a different active member blocks the seat. The same actor number passes, which replaces
    // the stored player object with the one given.
    if (sitter && member && sitter->ActorNumber() != member->ActorNumber())
        return;
    position.SetPlayer(member);
}

void DefaultPlayerPositionProvider::ClearPosition(const Room::Player& member) {
    PlayerPosition* seat = nullptr;
    if (TryGetPosition(member, seat))
        seat->SetPlayer(nullptr);
}

void DefaultPlayerPositionProvider::Start() {
    // Numbers come from the slot, empty ones included: with three slots and the middle one empty,
    // the seats get 0 and 2.
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (auto* seat = positions[i].Get())
            seat->SetId(static_cast<int>(i));
    if (auto* controller = PlayerPositionController::Instance())
        controller->SetActivePlayerPositionProvider(this);
}

void DefaultPlayerPositionProvider::OnDestroy() {
    // The controller keeps a plain pointer to its provider: never leave it one that is gone.
    auto* controller = PlayerPositionController::Instance();
    // Withdraws only while this provider is still the active one, so a successor that has already
    // registered stays in place.
    if (controller && controller->ActivePlayerPositionProvider() == this)
        controller->SetActivePlayerPositionProvider(nullptr);
}

} // namespace Corvane::Seats
