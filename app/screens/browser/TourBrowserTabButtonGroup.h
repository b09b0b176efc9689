#pragma once
// A tab button drawn as two objects, one for each state; exactly one of them
// is shown.
#include <string_view>

#include "platform/engine/scene/Component.h"

namespace Engine {
class GameObject;
}

class TourBrowserTabButtonGroup : public Engine::ComponentT<TourBrowserTabButtonGroup> {
public:
    std::string_view TypeName() const override { return "TourBrowserTabButtonGroup"; }

    Engine::GameObject* buttonSelected = nullptr;
    // The field name is spelled so.
    Engine::GameObject* buttonNotSeleted = nullptr;

    void showSelected();
    void showNotSelected();

    void RemapReferences(const Engine::InstantiateMap& map) override;
};
