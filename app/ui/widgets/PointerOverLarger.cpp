/*
 * Pointer events only set the state; Update does the scaling a step per frame and returns to NONE
 * when the limit is passed, so a pointer that leaves halfway reverses the motion from the current
 * scale.
 */
#include "app/ui/widgets/PointerOverLarger.h"

#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/Transform.h"

namespace Nuvok::VirtualTour {

void PointerOverLarger::Start() {
    originScale = transform()->localScale();
}

void PointerOverLarger::OnPointerEnter(Engine::UI::PointerEventData&) {
    state = State::EXPAND;
}

void PointerOverLarger::OnPointerExit(Engine::UI::PointerEventData&) {
    state = State::CONTRACT;
}

void PointerOverLarger::Update() {
    if (state == State::NONE)
        return;
    // At speed 0.1 a frame of 0.02 s changes each axis by 0.002.
    const float step = speed * static_cast<float>(Engine::Time::deltaTime());
    auto* t = transform();
    if (state == State::EXPAND) {
        const Engine::Vector3 scale = t->localScale() + Engine::Vector3(step, step, step);
        t->SetLocalScale(scale);
        if (scale.Magnitude() > onPointerEnterScale.Magnitude())
            state = State::NONE;
    } else {
        const Engine::Vector3 scale = t->localScale() - Engine::Vector3(step, step, step);
        t->SetLocalScale(scale);
        if (scale.Magnitude() < originScale.Magnitude())
            state = State::NONE;
    }
}

} // namespace Nuvok::VirtualTour
