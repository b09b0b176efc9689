#pragma once
// Clips the controls below it to its own rect: a ray that hits a control
// outside the mask's rect misses it (the part of a scrolled list outside its
// viewport cannot be clicked).
// Threads: main thread only; a component its GameObject owns.
#include "platform/engine/scene/Component.h"

namespace Engine::UI {

class RectMask2D : public ComponentT<RectMask2D> {
public:
    std::string_view TypeName() const override { return "RectMask2D"; }
};

} // namespace Engine::UI
