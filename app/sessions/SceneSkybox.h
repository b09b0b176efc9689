#pragma once
// The skybox the engine draws behind every scene and the refresh of the
// environment lighting taken from it. The engine layer has no render settings
// of its own yet, so the setting is kept here; it moves there unchanged when
// the engine offers one. Main thread only.
#include <memory>

#include "platform/engine/render/Material.h"

namespace Corvane::Sessions {

class SceneSkybox {
public:
    // The material drawn as the sky; null until one is set.
    static std::shared_ptr<Engine::Material> Current() { return skybox; }
    static void Set(std::shared_ptr<Engine::Material> material) { skybox = std::move(material); }
    // Recomputes the ambient lighting from the current skybox; counted, since
    // nothing renders on this machine.
    static void UpdateEnvironment() { ++environmentUpdates; }
    static int EnvironmentUpdates() { return environmentUpdates; }
    static void ResetForTests() {
        skybox.reset();
        environmentUpdates = 0;
    }

private:
    static inline std::shared_ptr<Engine::Material> skybox;
    static inline int environmentUpdates = 0;
};

} // namespace Corvane::Sessions
