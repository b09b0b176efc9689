#pragma once
// An immediate-mode builder of a scene object's mesh, for flat panels drawn
// in code (WindowBox): set a colour and a texture coordinate, add vertices
// and indices (or whole strips and quads), then apply() writes the mesh and
// fits the object's box collider to it.
//
// At most MAX_VERTEX vertices are kept; later ones are dropped together with
// the indices and triangles that would name them. An object without a mesh
// filter makes an unusable builder (logged once; every call does nothing).
// Not a component: its owner keeps it. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/math/Math.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"

namespace Nuvok::VirtualTour {

class Tesselator {
public:
    explicit Tesselator(Engine::GameObject* target);

    // Logs every vertex of each apply() and the fitted collider.
    bool debug = false;
    // Added to the collider's box on every side.
    float collisionExpand = 0.0f;
    static constexpr int MAX_VERTEX = 768;
    Engine::Ref<Engine::GameObject> gameObject;
    std::shared_ptr<Engine::Mesh> mesh;
    int vertexCount = 0;
    std::vector<Engine::Vector3> vertices;
    std::vector<Engine::Color> colors;
    std::vector<Engine::Vector2> uv;
    int indexCount = 0;
    std::vector<int> indices;
    bool isStrip = false;

    bool IsUsable() const { return mesh != nullptr; }

    // Empties the vertices and indices for a triangle list.
    void reset();
    // The same for a triangle strip.
    void resetStrip();

    // The attributes of the next vertex (0 to 1), carried on to later ones.
    void color(float r, float g, float b, float a);
    void colori(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    // A packed 0xRRGGBBAA colour whose alpha is scaled by alphaFactor.
    void colori(std::uint32_t rgba, float alphaFactor);
    void texCoord(float u, float v);

    // Adds a vertex without an index.
    void vertex0(float x, float y, float z);
    // Adds a vertex and its index.
    void vertex(float x, float y, float z);
    void index(int i);

    // A bar from (xmin, ymin) to (xmax, ymax): four columns of two vertices,
    // the inner ones inset by half the bar's smaller side, and six triangles.
    void strip(float xmin, float ymin, float xmax, float ymax, float z, bool capStart, bool capEnd);
    // A quad of side 2r centred on (x, y), texture coordinates 0 to 1.
    void circle(float x, float y, float r);
    void circle(float x, float y, float z, float r);

    // Writes the mesh and fits the collider.
    void apply();
    void applyCollider();

    // Colour presets (opaque unless given an alpha).
    void colorDark() { colori(64, 64, 64, 255); }
    void colorMid() { colori(106, 106, 106, 255); }
    void colorLight(float alpha);
    void colorDarkText() { colori(104, 104, 104, 255); }
    void colorLightText() { colori(238, 238, 238, 255); }
    void colorRed() { colori(255, 49, 84, 255); }
    void colorBlue() { colori(0, 159, 219, 255); }
    void colorWhite() { colori(255, 255, 255, 255); }

private:
    // Adds the triangle when all three of its vertices exist.
    void triangle(int a, int b, int c);
};

} // namespace Nuvok::VirtualTour
