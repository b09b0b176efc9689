#pragma once
// Shows one of several groups of objects at a time; group 0 at start.
#include <string_view>
#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"

namespace Nuvok::VirtualTour {

class GameGroups final : public Engine::ComponentT<GameGroups> {
public:
    std::string_view TypeName() const override { return "GameGroups"; }

    std::vector<Engine::Ref<Engine::GameObject>> Groups;

    // Hides every group, then shows the one at index (none when out of range).
    void setGroupActive(int index) {
        for (auto& group : Groups)
            if (group)
                group->SetActive(false);
        if (index >= 0 && static_cast<std::size_t>(index) < Groups.size() && Groups[index])
            Groups[static_cast<std::size_t>(index)]->SetActive(true);
    }

    void Start() override { setGroupActive(0); }
};

} // namespace Nuvok::VirtualTour
