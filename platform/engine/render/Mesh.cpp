/*
 * Builds meshes and keeps the list of mesh filters that allFilters reads. The sphere and quad
 * carry only their primitive kind, with no vertices. A filter joins the list when enabled and
 * leaves it when disabled or destroyed.
 */
#include "platform/engine/render/Mesh.h"

#include <algorithm>

#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/scene/Object.h"

namespace Engine {

std::shared_ptr<Mesh> Mesh::Sphere() {
    auto mesh = std::make_shared<Mesh>();
    mesh->kind = Primitive::Sphere;
    mesh->meshName = "Sphere";
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Quad() {
    auto mesh = std::make_shared<Mesh>();
    mesh->kind = Primitive::Quad;
    mesh->meshName = "Quad";
    return mesh;
}

std::shared_ptr<Mesh> Mesh::FromTriangles(std::vector<Vector3> vertices, std::vector<int> triangles,
                                          std::vector<Vector2> uv) {
    auto mesh = std::make_shared<Mesh>();
    mesh->meshVertices = std::move(vertices);
    mesh->meshTriangles = std::move(triangles);
    mesh->meshUv = std::move(uv);
    return mesh;
}

namespace {
std::vector<Ref<MeshFilter>>& EnabledFilters() {
    static std::vector<Ref<MeshFilter>> filters;
    return filters;
}
// Also drops references that have gone empty, so dead entries do not pile up.
void Forget(MeshFilter* filter) {
    std::erase_if(EnabledFilters(), [filter](const Ref<MeshFilter>& r) { return !r || r.Get() == filter; });
}
} // namespace

std::vector<MeshFilter*> MeshFilter::allFilters() {
    std::vector<MeshFilter*> out;
    for (auto& ref : EnabledFilters())
        if (MeshFilter* f = ref.Get(); f && f->isActiveAndEnabled())
            out.push_back(f);
    return out;
}

void MeshFilter::OnEnable() {
    // Removing first keeps a filter listed once even if it is enabled twice, and puts it last in
    // the order.
    Forget(this);
    EnabledFilters().push_back(this);
}
void MeshFilter::OnDisable() {
    Forget(this);
}
void MeshFilter::OnDestroy() {
    Forget(this);
}

} // namespace Engine
