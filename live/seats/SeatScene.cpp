/*
 * Computes the ring of seat poses around the origin, where the guide is, and builds the seat
 * objects from it. The controller is created first because the avatar handler needs a pointer to
 * it.
 */
#include "live/seats/SeatScene.h"

#include <cmath>
#include <fmt/format.h>
#include <numbers>

#include "data/webrtc/SeatMap.h"
#include "live/seats/AvatarPositionHandler.h"
#include "live/seats/DefaultPlayerPositionProvider.h"
#include "live/seats/PlayerPosition.h"
#include "live/seats/PlayerPositionController.h"
#include "live/seats/SeatMapScene.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"

namespace Corvane::Seats {

// Seat 0 lies at (0, 0, -2.5). A quarter of the way round the ring is (2.5, 0, 0) and halfway is
// (0, 0, 2.5).
std::vector<Engine::Pose> SeatLayout() {
    constexpr int count = Core::WebRTC::SeatMap::SeatCount;
    std::vector<Engine::Pose> seats;
    seats.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Evaluated from the left in double, so i / count is never an integer division, which
        // would give 0 for each seat.
        const double angle = 2 * std::numbers::pi * i / count;
        const Engine::Vector3 position{static_cast<float>(SeatCircleRadius * std::sin(angle)), 0,
                                       static_cast<float>(-SeatCircleRadius * std::cos(angle))};
        // The negated position points from the seat to the origin; the radius keeps it from being
        // a zero vector.
        seats.push_back({position, Engine::Quaternion::LookRotation(-position)});
    }
    return seats;
}

void BuildSeats(Engine::SceneBuildContext& ctx) {
    auto* controllerObject = ctx.CreateObject("PlayerPositionController");
    auto* controller = controllerObject->AddComponent<PlayerPositionController>();
    // Spectators stand behind the ring of seats, facing the guide.
    auto* spectator = Engine::GameObject::Create("SpectatorPosition", controllerObject);
    // This is z = -5, so 2.5 m behind seat 0. The rotation is left as created.
    spectator->transform()->SetPosition({0, 0, -2 * SeatCircleRadius});
    controller->spectatorPosition = spectator->transform();

    auto* seatsObject = ctx.CreateObject("PlayerPositions");
    auto* provider = seatsObject->AddComponent<DefaultPlayerPositionProvider>();
    const auto layout = SeatLayout();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        auto* seat = Engine::GameObject::Create(fmt::format("PlayerPosition {0}", i), seatsObject);
        seat->transform()->SetPosition(layout[i].position);
        seat->transform()->SetRotation(layout[i].rotation);
        // Pushed in layout order, so positions[i] has the pose of layout[i] and the number i in
        // its name.
        provider->positions.push_back(seat->AddComponent<PlayerPosition>());
    }

    auto* handler = ctx.CreateObject("AvatarPositionHandler")->AddComponent<AvatarPositionHandler>();
    handler->controller = controller;
    BuildSeatMap(ctx);
}

} // namespace Corvane::Seats
