#pragma once
// The session scene's seat map and its header, built closed: the in-session
// coordinator opens and closes them (until it does, tests open them).
namespace Engine {
class SceneBuildContext;
}

namespace Corvane::Seats {

class UIPlayerPositionsMiniMap;
class UIPlayerPositionMiniMapHeader;

struct SeatMapObjects {
    UIPlayerPositionsMiniMap* map = nullptr;
    UIPlayerPositionMiniMapHeader* header = nullptr;
};

SeatMapObjects BuildSeatMap(Engine::SceneBuildContext& ctx);

} // namespace Corvane::Seats
