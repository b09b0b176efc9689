#pragma once
// The engine's mesh: vertices with normals, colours and texture coordinates,
// and a triangle list of vertex indices. Nothing is drawn on this machine; the
// arrays are kept for the code and tests that read them (widgets that shape a
// panel, avatar models imported from glb files). Shared by std::shared_ptr
// between mesh filters; main thread only, like the objects that hold it.
#include <string>
#include <vector>

#include "platform/engine/math/Math.h"

namespace Engine {

class Mesh {
public:
    // Empties every array.
    void Clear() {
        meshVertices.clear();
        meshNormals.clear();
        meshColors.clear();
        meshUv.clear();
        meshTriangles.clear();
    }

    const std::string& name() const { return meshName; }
    void SetName(std::string value) { meshName = std::move(value); }
    const std::vector<Vector3>& vertices() const { return meshVertices; }
    void SetVertices(std::vector<Vector3> value) { meshVertices = std::move(value); }
    // One per vertex, or none.
    const std::vector<Vector3>& normals() const { return meshNormals; }
    void SetNormals(std::vector<Vector3> value) { meshNormals = std::move(value); }
    const std::vector<Color>& colors() const { return meshColors; }
    void SetColors(std::vector<Color> value) { meshColors = std::move(value); }
    const std::vector<Vector2>& uv() const { return meshUv; }
    void SetUv(std::vector<Vector2> value) { meshUv = std::move(value); }
    // Three indices per triangle.
    const std::vector<int>& triangles() const { return meshTriangles; }
    void SetTriangles(std::vector<int> value) { meshTriangles = std::move(value); }

private:
    std::string meshName;
    std::vector<Vector3> meshVertices;
    std::vector<Vector3> meshNormals;
    std::vector<Color> meshColors;
    std::vector<Vector2> meshUv;
    std::vector<int> meshTriangles;
};

} // namespace Engine
