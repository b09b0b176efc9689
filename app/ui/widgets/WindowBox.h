#pragma once
// A light panel, 420 by 272 with square ends, drawn in code each frame
// through a Tesselator on its own object (which needs a mesh filter).
#include <memory>
#include <string_view>

#include "app/ui/widgets/Tesselator.h"
#include "platform/engine/scene/Component.h"

namespace Nuvok::VirtualTour {

class WindowBox final : public Engine::ComponentT<WindowBox> {
public:
    WindowBox() = default;
    // A copy makes its own builder when it starts.
    WindowBox(const WindowBox& other) : ComponentT(other) {}
    std::string_view TypeName() const override { return "WindowBox"; }

    std::unique_ptr<Tesselator> tes;

    void Start() override { tes = std::make_unique<Tesselator>(gameObject()); }
    void Update() override {
        if (!tes)
            return;
        tes->reset();
        tes->colorLight(1.0f);
        tes->strip(-210.0f, -136.0f, 210.0f, 136.0f, 0.0f, false, false);
        tes->apply();
    }
};

} // namespace Nuvok::VirtualTour
