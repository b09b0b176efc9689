#pragma once
// The seat map: a small floating model of the seats around the guide, one
// marker per seat (a copy of the marker template) coloured by who sits there
// and labelled with the seat number and the sitter's name: "You" for the
// local participant, the name tag of another member's avatar once it has
// spawned. The floor plane of the scene becomes the map's plane. It comes in
// front of the user when shown, and says on the console where the local
// participant sits whenever that changes while it is open.
// Main thread only; owned by its object in the session scene.
#include <map>
#include <optional>
#include <string_view>

#include "app/interfaces/IUIKit.h"
#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class Transform;
}

namespace Corvane::Seats {

class UIPlayerPosition;

class UIPlayerPositionsMiniMap final : public Engine::ComponentT<UIPlayerPositionsMiniMap> {
public:
    std::string_view TypeName() const override { return "UIPlayerPositionsMiniMap"; }

    Engine::Color freePositionColor = Engine::Color::white;
    Engine::Color occupiedPositionColor = Engine::Color::red;
    Engine::Color localPlayerPositionColor = Engine::Color::black;
    // Not shown in practice: an inactive sitter is dropped before the colour is chosen.
    Engine::Color occupiedByInactivePlayerColor = Engine::Color::cyan;
    // Set with the scene; the map's own transform when unset.
    Engine::Ref<Engine::Transform> positionsParent;
    Engine::Ref<UIPlayerPosition> positionTemplate;
    float positionOffset = 0.09f;
    // Brings the map in front of the user when it is shown; none keeps it in place.
    UI::KitRef<UI::ITagalong> tagalong;

    // The marker of that seat; null before the map has shown it.
    UIPlayerPosition* Marker(int positionId) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    UIPlayerPosition* MarkerFor(int positionId, Engine::Vector3 seatPosition);

    std::map<int, Engine::Ref<UIPlayerPosition>> markers;
    // The local seat last told on the console.
    std::optional<int> toldLocalSeat;
};

} // namespace Corvane::Seats
