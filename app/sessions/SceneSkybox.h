#pragma once
// The skybox the engine draws behind every scene (the engine's render
// settings hold it, so captures show it) and the refresh of the environment
// lighting taken from it. Main thread only.
#include <memory>

#include "platform/engine/render/CpuRenderer.h"
#include "platform/engine/render/Material.h"

namespace Corvane::Sessions {

class SceneSkybox {
public:
    // The material drawn as the sky; null until one is set.
    static std::shared_ptr<Engine::Material> Current() { return Engine::RenderSettings::skybox(); }
    static void Set(std::shared_ptr<Engine::Material> material) {
        Engine::RenderSettings::SetSkybox(std::move(material));
    }
    // Recomputes the ambient lighting from the current skybox; counted, since
    // nothing renders on this machine.
    static void UpdateEnvironment() { ++environmentUpdates; }
    static int EnvironmentUpdates() { return environmentUpdates; }
    static void ResetForTests() {
        Engine::RenderSettings::SetSkybox(nullptr);
        environmentUpdates = 0;
    }

private:
    static inline int environmentUpdates = 0;
};

} // namespace Corvane::Sessions
