#pragma once
// Finds a component by an interface it implements, among the enabled
// components of active objects in the loaded scenes, at the moment of the
// call. For reaching panels of scenes that may or may not be loaded (the
// asset carousel, the exit and quit confirmations, the my-sessions screen)
// without naming their classes here. Null when none exists or no runtime runs.
// Main thread only.
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/World.h"

namespace Corvane::Input {

template <typename I> I* FindSceneInterface() {
    if (!Engine::Runtime::Current())
        return nullptr;
    for (auto* component : Engine::CurrentWorld().FindObjectsOfType<Engine::Component>(false))
        if (auto* found = dynamic_cast<I*>(component))
            return found;
    return nullptr;
}

} // namespace Corvane::Input
