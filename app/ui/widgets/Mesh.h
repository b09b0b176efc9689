#pragma once
// The engine's mesh, as far as the code here builds one: vertices with
// colours and texture coordinates, and a triangle list of vertex indices.
// Nothing is drawn on this machine; the arrays are kept for the code and
// tests that read them. Shared by std::shared_ptr between mesh filters.
#include <vector>

#include "platform/engine/math/Math.h"

namespace Nuvok::VirtualTour {

class Mesh {
public:
    // Empties every array.
    void Clear() {
        meshVertices.clear();
        meshColors.clear();
        meshUv.clear();
        meshTriangles.clear();
    }

    const std::vector<Engine::Vector3>& vertices() const { return meshVertices; }
    void SetVertices(std::vector<Engine::Vector3> value) { meshVertices = std::move(value); }
    const std::vector<Engine::Color>& colors() const { return meshColors; }
    void SetColors(std::vector<Engine::Color> value) { meshColors = std::move(value); }
    const std::vector<Engine::Vector2>& uv() const { return meshUv; }
    void SetUv(std::vector<Engine::Vector2> value) { meshUv = std::move(value); }
    // Three indices per triangle.
    const std::vector<int>& triangles() const { return meshTriangles; }
    void SetTriangles(std::vector<int> value) { meshTriangles = std::move(value); }

private:
    std::vector<Engine::Vector3> meshVertices;
    std::vector<Engine::Color> meshColors;
    std::vector<Engine::Vector2> meshUv;
    std::vector<int> meshTriangles;
};

} // namespace Nuvok::VirtualTour
