/*
 * Collects vertices, colours, texture coordinates and indices in preallocated arrays, then copies
 * the used part into a mesh. color() and texCoord() write the slot of the vertex to come, and
 * vertex0() fills in its position and moves on, so attributes must be set before their vertex. The
 * order of use is reset() or resetStrip(), the drawing calls, then apply(), which also refits the
 * box collider.
 */
#include "app/ui/widgets/Tesselator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "app/ui/widgets/BoxCollider.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/scene/GameObject.h"

namespace Nuvok::VirtualTour {

namespace {

std::string Text(Engine::Vector3 v) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}
std::string Text(Engine::Vector2 v) {
    return fmt::format("({:.2f}, {:.2f})", v.x, v.y);
}
std::string Text(Engine::Color c) {
    return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a);
}

} // namespace

Tesselator::Tesselator(Engine::GameObject* target) : gameObject(target) {
    auto* filter = target ? target->GetComponent<Engine::MeshFilter>() : nullptr;
    // Returning here leaves mesh null and the arrays empty; the drawing calls test mesh before
    // they touch a slot.
    if (!filter) {
        Engine::Debug::LogError(
            fmt::format("ERROR! {} is missing mesh filter", target ? target->name() : "null"));
        return;
    }
    mesh = filter->mesh();
    vertices.assign(MAX_VERTEX, Engine::Vector3::zero);
    colors.assign(MAX_VERTEX, Engine::Color::white);
    uv.assign(MAX_VERTEX, Engine::Vector2(0.5f, 0.5f));
    indices.assign(MAX_VERTEX, 0);
    reset();
}

// Only the counts go back to zero. The arrays keep their old contents, so the first vertex takes
// the colour and texture coordinate last left in slot 0 unless they are set again.
void Tesselator::reset() {
    vertexCount = 0;
    indexCount = 0;
    isStrip = false;
}

void Tesselator::resetStrip() {
    reset();
    isStrip = true;
}

void Tesselator::color(float r, float g, float b, float a) {
    if (!mesh || vertexCount >= MAX_VERTEX)
        return;
    colors[static_cast<std::size_t>(vertexCount)] = Engine::Color(r, g, b, a);
}

void Tesselator::colori(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    constexpr float unit = 1.0f / 255.0f;
    color(r * unit, g * unit, b * unit, a * unit);
}

void Tesselator::colori(std::uint32_t rgba, float alphaFactor) {
    constexpr float unit = 1.0f / 255.0f;
    const auto r = (rgba >> 24) & 0xFFu;
    const auto g = (rgba >> 16) & 0xFFu;
    const auto b = (rgba >> 8) & 0xFFu;
    // The scaled alpha is cut to a whole step of 255: 0xFF000080 with a factor of 0.5 gives 128 *
    // 0.5 = 64, so an alpha of about 0.251 on full red.
    const int a = static_cast<int>(static_cast<float>(rgba & 0xFFu) * alphaFactor);
    color(static_cast<float>(r) * unit, static_cast<float>(g) * unit, static_cast<float>(b) * unit,
          static_cast<float>(a) * unit);
}

void Tesselator::colorLight(float alpha) {
    // Cut down to a whole step in the same way: 0.5 gives 127, not 127.5.
    const int a = static_cast<int>(alpha * 255.0f);
    color(238.0f / 255.0f, 238.0f / 255.0f, 238.0f / 255.0f, static_cast<float>(a) / 255.0f);
}

void Tesselator::texCoord(float u, float v) {
    if (!mesh || vertexCount >= MAX_VERTEX)
        return;
    uv[static_cast<std::size_t>(vertexCount)] = Engine::Vector2(u, v);
}

void Tesselator::vertex0(float x, float y, float z) {
    if (!mesh || vertexCount >= MAX_VERTEX)
        return;
    const auto i = static_cast<std::size_t>(vertexCount);
    vertices[i] = Engine::Vector3(x, y, z);
    ++vertexCount;
    // Copying the attributes forward is what lets one color() call serve many vertices. After the
    // last slot is filled there is no next one to write, hence the bound.
    if (vertexCount < MAX_VERTEX) {
        colors[i + 1] = colors[i];
        uv[i + 1] = uv[i];
    }
}

void Tesselator::vertex(float x, float y, float z) {
    // A dropped vertex gets no index: it would name a vertex that is not there.
    if (!mesh || vertexCount >= MAX_VERTEX)
        return;
    vertex0(x, y, z);
    index(vertexCount - 1);
}

void Tesselator::index(int i) {
    if (!mesh)
        return;
    // Indices may outnumber vertices, so this array grows past its first size: 768 vertices drawn
    // as 192 quads need 1152 indices.
    if (static_cast<std::size_t>(indexCount) >= indices.size())
        indices.push_back(0);
    indices[static_cast<std::size_t>(indexCount)] = i;
    ++indexCount;
}

void Tesselator::triangle(int a, int b, int c) {
    // Testing the largest index is enough to catch a vertex dropped at the limit. With 766
    // vertices in place, strip() can add only 766 and 767, and its first triangle, which needs
    // 768, is left out.
    if (std::max({a, b, c}) >= vertexCount)
        return;
    index(a);
    index(b);
    index(c);
}

void Tesselator::strip(float xmin, float ymin, float xmax, float ymax, float z, bool capStart, bool capEnd) {
    if (!mesh)
        return;
    // For a bar from (0, 0) to (10, 2), h is 1 and the columns stand at 0, 1, 9 and 10.
    const float h = 0.5f * std::min(std::fabs(xmax - xmin), std::fabs(ymax - ymin));
    const float columns[4] = {xmin, xmin + h, xmax - h, xmax};
    // A capped end runs from 0 at its edge to 0.5 at the inner column, so it shows the texture's
    // left half; an uncapped end stays at 0.5, the middle of the texture, throughout.
    const float us[4] = {capStart ? 0.0f : 0.5f, 0.5f, 0.5f, capEnd ? 0.0f : 0.5f};
    const int first = vertexCount;
    for (int c = 0; c < 4; ++c) {
        texCoord(us[c], 0.0f);
        vertex0(columns[c], ymin, z);
        texCoord(us[c], 1.0f);
        vertex0(columns[c], ymax, z);
    }
    // Neighbouring triangles share two vertices: 0 1 2, then 1 2 3, up to 5 6 7, counted from
    // first.
    for (int t = 0; t < 6; ++t)
        triangle(first + t, first + t + 1, first + t + 2);
}

void Tesselator::circle(float x, float y, float r) {
    circle(x, y, 0.0f, r);
}

void Tesselator::circle(float x, float y, float z, float r) {
    if (!mesh)
        return;
    // Taken before the corners are added, so that the two triangles name this quad's own vertices,
    // whatever was drawn earlier.
    const int first = vertexCount;
    texCoord(0.0f, 0.0f);
    vertex0(x - r, y - r, z);
    texCoord(0.0f, 1.0f);
    vertex0(x - r, y + r, z);
    texCoord(1.0f, 1.0f);
    vertex0(x + r, y + r, z);
    texCoord(1.0f, 0.0f);
    vertex0(x + r, y - r, z);
    triangle(first, first + 1, first + 2);
    triangle(first, first + 2, first + 3);
}

void Tesselator::apply() {
    if (!mesh)
        return;
    mesh->Clear();
    std::vector<int> triangles;
    if (isStrip) {
        // In strip mode the collected indices are ignored and the triangles follow from vertex
        // order: four vertices give 0 1 2 and 1 2 3, and fewer than three give none.
        for (int i = 0; i + 2 < vertexCount; ++i) {
            triangles.push_back(i);
            triangles.push_back(i + 1);
            triangles.push_back(i + 2);
        }
    } else {
        // Slots from indexCount on hold zeros or indices from before the last reset, so they must
        // not be copied.
        triangles.assign(indices.begin(), indices.begin() + indexCount);
    }
    const auto used = static_cast<std::ptrdiff_t>(vertexCount);
    if (debug) {
        Engine::Debug::Log(fmt::format("Tesselator.end {} vertices", vertexCount));
        for (int i : triangles) {
            if (i < 0 || i >= MAX_VERTEX) {
                Engine::Debug::Log(fmt::format("[{}]", i)); // an index given by hand that names no vertex
                continue;
            }
            const auto v = static_cast<std::size_t>(i);
            Engine::Debug::Log(
                fmt::format("[{}] {} {} {}", i, Text(vertices[v]), Text(colors[v]), Text(uv[v])));
        }
    }
    mesh->SetVertices(std::vector<Engine::Vector3>(vertices.begin(), vertices.begin() + used));
    mesh->SetColors(std::vector<Engine::Color>(colors.begin(), colors.begin() + used));
    mesh->SetUv(std::vector<Engine::Vector2>(uv.begin(), uv.begin() + used));
    // The move empties the local list, so it has to come after the debug loop that reads it.
    mesh->SetTriangles(std::move(triangles));
    applyCollider();
}

void Tesselator::applyCollider() {
    auto* object = gameObject.Get();
    auto* box = object ? object->GetComponent<BoxCollider>() : nullptr;
    if (!mesh || !box)
        return;
    // Starting from a small box around the object's origin gives a flat panel some depth and keeps
    // the origin inside. A panel from (0, 0, 0) to (10, 2, 0) without expansion gets the size
    // (10.01, 2.01, 0.02).
    Engine::Vector3 min(-0.01f, -0.01f, -0.01f);
    Engine::Vector3 max(0.01f, 0.01f, 0.01f);
    for (int i = 0; i < vertexCount; ++i) {
        min = Engine::Vector3::Min(min, vertices[static_cast<std::size_t>(i)]);
        max = Engine::Vector3::Max(max, vertices[static_cast<std::size_t>(i)]);
    }
    const Engine::Vector3 grow(collisionExpand, collisionExpand, collisionExpand);
    min -= grow;
    max += grow;
    box->center = (min + max) * 0.5f;
    box->size = max - min;
    if (debug)
        Engine::Debug::Log(fmt::format("box collider center={} size={}", Text(box->center), Text(box->size)));
}

} // namespace Nuvok::VirtualTour
