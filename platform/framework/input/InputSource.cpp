#include "platform/framework/input/InputSource.h"

#include "platform/engine/scene/Transform.h"

namespace Framework::Input {

bool Pointer::SetFocusTarget(Engine::GameObject* target) {
    if (locked)
        return false;
    focus = target;
    return true;
}

Pointer* InputSource::AddPointer(std::string pointerName) {
    // Pointer ids are unique within their source: the source id in the high
    // half, the pointer's index in the low half.
    auto pointerId = (id << 16) | static_cast<std::uint32_t>(pointers.size() + 1);
    pointers.push_back(std::make_unique<Pointer>(pointerId, std::move(pointerName), this));
    return pointers.back().get();
}

Engine::Transform* Controller::VisualizerTransform() const {
    auto* go = visualizer.Get();
    return go ? go->transform() : nullptr;
}

void Controller::SetVisualizerTransform(Engine::Transform* value) {
    visualizer = value ? value->gameObject() : nullptr;
}

} // namespace Framework::Input
