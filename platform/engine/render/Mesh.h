#pragma once
// The engine's mesh: vertices with normals, colours and texture coordinates,
// and a triangle list of vertex indices (widgets that shape a panel, avatar
// models imported from glb files), or one of two exact primitives the CPU
// renderer and the ray casts meet without triangles: a sphere of radius 0.5
// and a 1 x 1 quad in its XY plane, both centred on the origin.
//
// Texture coordinates of the primitives: the sphere's are equirectangular by
// direction (u = 0.5 looks along +Z, u grows toward +X, v = 1 is the top), so
// a 360° picture on it is seen from its centre as it was taken; the quad's run
// from (0, 0) at its lower-left corner to (1, 1) at its upper right. A
// triangle mesh takes its uv, when it has one per vertex.
//
// Shared by std::shared_ptr between mesh filters; main thread only, like the
// objects that hold it (the renderer's threads read it while the main thread
// waits for them).
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math/Math.h"

namespace Engine {

class Mesh {
public:
    enum class Primitive { Triangles, Sphere, Quad };

    static std::shared_ptr<Mesh> Sphere();
    static std::shared_ptr<Mesh> Quad();
    // Three indices a triangle; uv empty or one per vertex.
    static std::shared_ptr<Mesh> FromTriangles(std::vector<Vector3> vertices, std::vector<int> triangles,
                                               std::vector<Vector2> uv = {});

    Primitive primitive() const { return kind; }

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
    Primitive kind = Primitive::Triangles;
    std::string meshName;
    std::vector<Vector3> meshVertices;
    std::vector<Vector3> meshNormals;
    std::vector<Color> meshColors;
    std::vector<Vector2> meshUv;
    std::vector<int> meshTriangles;
};

} // namespace Engine
