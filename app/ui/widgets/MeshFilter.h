#pragma once
// Holds the mesh its object shows. A copy made by Instantiate shares the mesh.
#include <memory>
#include <string_view>

#include "app/ui/widgets/Mesh.h"
#include "platform/engine/scene/Component.h"

namespace Nuvok::VirtualTour {

class MeshFilter final : public Engine::ComponentT<MeshFilter> {
public:
    std::string_view TypeName() const override { return "MeshFilter"; }

    // The mesh, made empty on first use when none was set.
    const std::shared_ptr<Mesh>& mesh() {
        if (!filterMesh)
            filterMesh = std::make_shared<Mesh>();
        return filterMesh;
    }
    const std::shared_ptr<Mesh>& sharedMesh() const { return filterMesh; }
    void SetMesh(std::shared_ptr<Mesh> value) { filterMesh = std::move(value); }

private:
    std::shared_ptr<Mesh> filterMesh;
};

} // namespace Nuvok::VirtualTour
