#pragma once
// The session scene's seats in order: their order gives their numbers 0, 1,
// 2 ... when the provider starts, and then it becomes the seat controller's
// active provider. Main thread only; owned by its object in the session scene.
#include <string_view>
#include <vector>

#include "live/seats/IPlayerPositionProvider.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Corvane::Seats {

class DefaultPlayerPositionProvider final : public Engine::ComponentT<DefaultPlayerPositionProvider>,
                                            public IPlayerPositionProvider {
public:
    std::string_view TypeName() const override { return "DefaultPlayerPositionProvider"; }

    // Set with the scene.
    std::vector<Engine::Ref<PlayerPosition>> positions;

    std::vector<PlayerPosition*> Positions() const override;
    bool TryGetPosition(int positionId, PlayerPosition*& position) const override;
    bool TryGetPosition(const Room::Player& member, PlayerPosition*& position) const override;
    bool TryGetFreePosition(PlayerPosition*& position) const override;
    void AssignPosition(const std::shared_ptr<Room::Player>& member, PlayerPosition& position) override;
    void ClearPosition(const Room::Player& member) override;

    void Start() override;
    void OnDestroy() override;
};

} // namespace Corvane::Seats
