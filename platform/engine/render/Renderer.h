#pragma once
// A renderer component: drawn while enabled on an active object, with one
// material. sharedMaterial() is the material as assigned (possibly shared with
// other renderers); material() gives this renderer its own copy on first use,
// as the engine does, so changing it leaves the other renderers alone.
// Threads: main thread only; a component its GameObject owns.
#include <memory>

#include "platform/engine/render/Material.h"
#include "platform/engine/scene/Component.h"

namespace Engine {

class Renderer : public ComponentT<Renderer> {
public:
    Renderer() = default;
    // A copy shares the material it was given and makes its own on first material().
    Renderer(const Renderer& other) : ComponentT(other), shared(other.shared) {}
    std::string_view TypeName() const override { return "Renderer"; }

    std::shared_ptr<Material> sharedMaterial() const { return shared; }
    void SetSharedMaterial(std::shared_ptr<Material> value) {
        shared = std::move(value);
        ownsInstance = false;
    }
    // This renderer's own material: the first call copies the shared one (a new
    // default material when none is set); later calls return the same copy.
    std::shared_ptr<Material> material();
    // Makes value this renderer's own material (no copy is made).
    void SetMaterial(std::shared_ptr<Material> value) {
        shared = std::move(value);
        ownsInstance = shared != nullptr;
    }

    // Drawn this frame: enabled, on an active object, with a material.
    bool isVisible() const { return isActiveAndEnabled() && shared != nullptr; }

private:
    std::shared_ptr<Material> shared;
    bool ownsInstance = false;
};

} // namespace Engine
