#pragma once
// Holds the mesh its object shows: the CPU renderer draws it with the
// object's Renderer. A copy made by Instantiate shares the mesh.
// Main thread only; owned by its object.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/render/Mesh.h"
#include "platform/engine/scene/Component.h"

namespace Engine {

class MeshFilter final : public ComponentT<MeshFilter> {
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

    // Enabled filters on active objects, in the order they were enabled.
    static std::vector<MeshFilter*> allFilters();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::shared_ptr<Mesh> filterMesh;
};

} // namespace Engine
