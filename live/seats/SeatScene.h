#pragma once
// The session scene's seats: the seat layout around the guide, the spectator
// pose, the seat controller, its provider, the avatar positioning and the
// seat map.
#include <vector>

#include "platform/engine/math/Math.h"

namespace Engine {
class SceneBuildContext;
}

namespace Corvane::Seats {

// How far from the guide the seats stand, metres; they face the guide.
constexpr float SeatCircleRadius = 2.5f;

// The seat poses in seat order: SeatMap::SeatCount seats on one ring around the
// guide, seat 0 in front of it, each facing it.
std::vector<Engine::Pose> SeatLayout();

// Adds the seat objects to the session scene being built.
void BuildSeats(Engine::SceneBuildContext& ctx);

} // namespace Corvane::Seats
