#pragma once
// Grows its object while the pointer is over it and shrinks it back after:
// each axis of the local scale changes by speed per second until the scale's
// length passes that of onPointerEnterScale (growing) or of the scale it had
// at start (shrinking).
#include <string_view>

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"
#include "platform/ui/EventHandlers.h"

namespace Nuvok::VirtualTour {

class PointerOverLarger final : public Engine::ComponentT<PointerOverLarger>,
                                public Engine::UI::IPointerEnterHandler,
                                public Engine::UI::IPointerExitHandler {
public:
    enum class State { NONE = 0, EXPAND = 1, CONTRACT = 2 };

    std::string_view TypeName() const override { return "PointerOverLarger"; }

    Engine::Vector3 originScale;
    Engine::Vector3 onPointerEnterScale;
    float speed = 0.1f;
    State state = State::NONE;

    void OnPointerEnter(Engine::UI::PointerEventData& eventData) override;
    void OnPointerExit(Engine::UI::PointerEventData& eventData) override;
    void Start() override;
    void Update() override;
};

} // namespace Nuvok::VirtualTour
