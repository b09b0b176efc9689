/*
 * Ray casts the scene on the CPU: it renders views, answers physics raycasts and converts cube
 * maps to flat pictures. A DrawList first gathers visible meshes, poses, materials and the sky on
 * the calling thread; its const methods then find hits and colours while ParallelRows() spreads
 * the picture's rows over threads. Each row is written by one thread, so the pixel buffer needs no
 * lock. Raycasts use the same list and intersection code as drawing, so what can be hit is what
 * would be drawn. Pictures are RGBA bytes with the bottom row first.
 */
#include "platform/engine/render/CpuRenderer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "platform/engine/images/Texture.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"

namespace Engine {
namespace {

// Zero means that the count is chosen from the hardware.
std::atomic<int> s_threadCount{0};
std::shared_ptr<Material> s_skybox;
std::atomic<bool> s_cubemapSupported{true};

constexpr float kTwoPi = 2.0f * Mathf::PI;
// Limits the recursion of Trace(): four see-through surfaces are blended along a ray, and the next
// one met is taken as opaque.
constexpr int kMaxLayers = 4;

// Runs fn over [0, count) in contiguous chunks, one a thread, and joins them.
void ParallelRows(int count, const std::function<void(int, int)>& fn) {
    // A thread is worth starting only for 16 rows or more, so a picture of 40 rows uses at most
    // two and a very small one stays on the calling thread.
    const int threads = std::clamp(std::min(CpuRenderer::ThreadCount(), count / 16), 1, 64);
    if (threads <= 1) {
        fn(0, count);
        return;
    }
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(threads - 1));
    // Rounding up makes the chunks cover every row. With 100 rows and 6 threads a chunk is 17
    // rows, and the last thread gets the 15 rows from 85 to 99.
    const int chunk = (count + threads - 1) / threads;
    for (int i = 1; i < threads; ++i) {
        const int begin = i * chunk, end = std::min(count, begin + chunk);
        if (begin < end)
            pool.emplace_back(fn, begin, end);
    }
    // The calling thread does the first chunk itself, which is why the pool holds one thread
    // fewer. The callback runs on several threads at once and must write only to its own rows.
    fn(0, std::min(count, chunk));
    for (auto& t : pool)
        t.join();
}

// A texture read the way the renderer samples it, without the per-pixel
// format checks of Texture::GetPixel for the usual RGBA case.
struct Sampler {
    const Texture* texture = nullptr;
    // Borrowed from the texture, so whoever holds a Sampler must keep the texture alive and its
    // pixels unchanged while sampling.
    const std::uint8_t* rgba = nullptr; // set for RGBA32 textures
    std::size_t stride = 0;
    bool topDown = false;
    int width = 1, height = 1;
    bool point = false;
    bool clamp = false;

    explicit operator bool() const { return texture != nullptr; }

    static Sampler Of(const Texture* t) {
        Sampler s;
        if (!t)
            return s;
        s.texture = t;
        s.width = t->width();
        s.height = t->height();
        s.point = t->filterMode == FilterMode::Point;
        s.clamp = t->wrapMode == TextureWrapMode::Clamp;
        if (t->format() == TextureFormat::RGBA32) {
            s.rgba = t->GetRawTextureData().data();
            s.stride = static_cast<std::size_t>(s.width) * 4;
            s.topDown = t->rowOrder() == RowOrder::TopDown;
        }
        return s;
    }

    // Brings any texel index into [0, n). The remainder of a negative number is negative in C++,
    // hence the correction: with n = 4, index -1 becomes 3 when repeating and 0 when clamping. Any
    // wrap mode other than Clamp repeats.
    int Wrap(int i, int n) const {
        if (clamp)
            return std::clamp(i, 0, n - 1);
        i %= n;
        return i < 0 ? i + n : i;
    }
    Color Texel(int x, int y) const {
        x = Wrap(x, width);
        y = Wrap(y, height);
        if (rgba) {
            // Sampling counts y from the bottom, so a texture stored top row first is read from
            // the other end.
            const std::uint8_t* p = rgba + static_cast<std::size_t>(topDown ? height - 1 - y : y) * stride +
                                    static_cast<std::size_t>(x) * 4;
            return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
        }
        return Color(texture->GetPixel(x, y));
    }
    Color Sample(Vector2 uv) const {
        const float fx = uv.x * static_cast<float>(width), fy = uv.y * static_cast<float>(height);
        if (point)
            return Texel(static_cast<int>(std::floor(fx)), static_cast<int>(std::floor(fy)));
        // Texel centres lie at half coordinates, so half a texel comes off before the four
        // neighbours are picked. At u = 0.5 in a texture 4 wide, fx is 2 and gx is 1.5, which
        // blends texels 1 and 2 equally. Neighbours beyond the edge are handled by Wrap().
        const float gx = fx - 0.5f, gy = fy - 0.5f;
        const int x0 = static_cast<int>(std::floor(gx)), y0 = static_cast<int>(std::floor(gy));
        const float ax = gx - static_cast<float>(x0), ay = gy - static_cast<float>(y0);
        const Color bottom = Color::LerpUnclamped(Texel(x0, y0), Texel(x0 + 1, y0), ax);
        const Color top = Color::LerpUnclamped(Texel(x0, y0 + 1), Texel(x0 + 1, y0 + 1), ax);
        return Color::LerpUnclamped(bottom, top, ay);
    }
};

// Maps a direction of any length to a full panorama: +Z falls at the centre, +X at u = 0.75 and
// straight up at v = 1. Spheres and the sky share it. A near-zero vector has no direction and gets
// the centre.
Vector2 EquirectangularUv(Vector3 d) {
    const float length = d.Magnitude();
    if (length < 1e-12f)
        return {0.5f, 0.5f};
    const float u = 0.5f + std::atan2(d.x, d.z) / kTwoPi;
    const float v = 0.5f + std::asin(std::clamp(d.y / length, -1.0f, 1.0f)) / Mathf::PI;
    return {u, v};
}

// A visible renderer as the rays meet it: its pose, its mesh and its shading,
// read once on the main thread before the rows are split.
struct Item {
    Renderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    Vector3 lower{-0.5f, -0.5f, -0.5f};
    Vector3 upper{0.5f, 0.5f, 0.5f};
    // These two own what the raw mesh pointer and the sampler point at, so neither can be freed
    // during the render.
    std::shared_ptr<Mesh> keepMesh;
    std::shared_ptr<Texture> keepTexture;
    Vector3 position;
    Quaternion rotation;
    Quaternion inverseRotation;
    Vector3 inverseScale{1, 1, 1};
    Color color = Color::white;
    Sampler texture;
    int layer = 0;
};

struct Hit {
    float t = 0.0f;
    // In the item's local space and not of unit length; Physics::Raycast() turns it into a world
    // normal.
    Vector3 localNormal;
    Vector2 uv;
    // Points into the DrawList's items, so a Hit must not outlive the list.
    const Item* item = nullptr;
};

// Zero stands for a scale too small to invert; the DrawList constructor tests for exactly this
// value.
float SafeInverse(float v) {
    return std::fabs(v) < 1e-12f ? 0.0f : 1.0f / v;
}

// Slab test: narrows [tmin, tmax] to the part of the ray between each pair of box planes and fails
// once nothing is left. The small margins keep a flat mesh, whose box has no thickness, from being
// lost to rounding.
bool BoxHit(Vector3 o, Vector3 d, Vector3 lo, Vector3 hi, float tmin, float tmax) {
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z}, ls[3] = {lo.x, lo.y, lo.z},
                hs[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these planes would divide by almost zero; it either runs between them
        // all the way or misses the box.
        if (std::fabs(ds[i]) < 1e-12f) {
            if (os[i] < ls[i] - 1e-6f || os[i] > hs[i] + 1e-6f)
                return false;
            continue;
        }
        float a = (ls[i] - os[i]) / ds[i], b = (hs[i] - os[i]) / ds[i];
        if (a > b)
            std::swap(a, b);
        tmin = std::max(tmin, a - 1e-6f);
        tmax = std::min(tmax, b + 1e-6f);
        if (tmin > tmax)
            return false;
    }
    return true;
}

// Tests the bounding box first, then runs the Möller–Trumbore test on each triangle. The values bu
// and bv are the weights of corners b and c, and a gets the rest; a negative weight or a sum above
// 1 lies outside the triangle. Both sides of a triangle can be hit, as the sign of det is not
// checked.
bool IntersectTriangles(const Item& item, Vector3 o, Vector3 d, float tmin, float tmax, Hit& hit) {
    if (!BoxHit(o, d, item.lower, item.upper, tmin, tmax))
        return false;
    const Mesh& mesh = *item.mesh;
    const auto& v = mesh.vertices();
    const auto& idx = mesh.triangles();
    // Texture coordinates count only with one per vertex.
    const auto& uv = mesh.uv().size() == v.size() ? mesh.uv() : std::vector<Vector2>{};
    const auto count = v.size();
    bool found = false;
    float best = tmax;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        // A triangle with an index outside the vertices is not drawn.
        if (static_cast<std::size_t>(idx[i]) >= count || static_cast<std::size_t>(idx[i + 1]) >= count ||
            static_cast<std::size_t>(idx[i + 2]) >= count)
            continue;
        const Vector3 a = v[static_cast<std::size_t>(idx[i])], b = v[static_cast<std::size_t>(idx[i + 1])],
                      c = v[static_cast<std::size_t>(idx[i + 2])];
        const Vector3 e1 = b - a, e2 = c - a;
        const Vector3 p = Vector3::Cross(d, e2);
        const float det = Vector3::Dot(e1, p);
        // The ray runs along the triangle's plane, or the triangle has no area.
        if (std::fabs(det) < 1e-12f)
            continue;
        const float inv = 1.0f / det;
        const Vector3 s = o - a;
        const float bu = Vector3::Dot(s, p) * inv;
        if (bu < 0.0f || bu > 1.0f)
            continue;
        const Vector3 q = Vector3::Cross(s, e1);
        const float bv = Vector3::Dot(d, q) * inv;
        if (bv < 0.0f || bu + bv > 1.0f)
            continue;
        const float t = Vector3::Dot(e2, q) * inv;
        // Shrinking best with each hit leaves the nearest triangle at the end; at equal distance
        // the later one wins.
        if (t < tmin || t > best)
            continue;
        best = t;
        found = true;
        hit.t = t;
        hit.localNormal = Vector3::Cross(e1, e2);
        if (!uv.empty()) {
            const Vector2 ua = uv[static_cast<std::size_t>(idx[i])],
                          ub = uv[static_cast<std::size_t>(idx[i + 1])],
                          uc = uv[static_cast<std::size_t>(idx[i + 2])];
            hit.uv = ua * (1.0f - bu - bv) + ub * bu + uc * bv;
        } else {
            hit.uv = Vector2::zero;
        }
    }
    return found;
}

// The nearest hit of item with t in [tmin, tmax]; d need not be unit length,
// and t is measured in its units in world and local space alike.
bool Intersect(const Item& item, Vector3 wo, Vector3 wd, float tmin, float tmax, Hit& hit) {
    const Vector3 o = Vector3::Scale(item.inverseRotation * (wo - item.position), item.inverseScale);
    // The direction is scaled but not normalised again, which keeps t the same in both spaces. For
    // a sphere scaled by 2 and a ray from 5 units away, o is 2.5 from the centre and d has length
    // 0.5; the result is t = 4, the true distance to a surface of radius 1.
    const Vector3 d = Vector3::Scale(item.inverseRotation * wd, item.inverseScale);
    switch (item.mesh->primitive()) {
    case Mesh::Primitive::Sphere: {
        const float a = Vector3::Dot(d, d);
        if (a < 1e-20f)
            return false;
        // The sphere has radius 0.5 around the local origin, so 0.25 is the radius squared. Here b
        // is half the usual linear coefficient, which is why the factors 4 and 2 are absent from
        // the solution.
        const float b = Vector3::Dot(o, d), c = Vector3::Dot(o, o) - 0.25f;
        const float disc = b * b - a * c;
        if (disc < 0.0f)
            return false;
        const float root = std::sqrt(disc);
        // The nearer crossing is tried first. If it lies before tmin, as when the ray starts
        // inside the sphere, the far side is taken.
        float t = (-b - root) / a;
        if (t < tmin)
            t = (-b + root) / a;
        if (t < tmin || t > tmax)
            return false;
        const Vector3 p = o + d * t;
        hit.t = t;
        hit.localNormal = p;
        hit.uv = EquirectangularUv(p);
        return true;
    }
    case Mesh::Primitive::Quad: {
        if (std::fabs(d.z) < 1e-12f)
            return false;
        const float t = -o.z / d.z;
        if (t < tmin || t > tmax)
            return false;
        const Vector3 p = o + d * t;
        if (p.x < -0.5f || p.x > 0.5f || p.y < -0.5f || p.y > 0.5f)
            return false;
        hit.t = t;
        // The quad lies in the local XY plane and can be hit from both sides, but its normal
        // points to -Z in either case.
        hit.localNormal = {0.0f, 0.0f, -1.0f};
        hit.uv = {p.x + 0.5f, p.y + 0.5f};
        return true;
    }
    case Mesh::Primitive::Triangles:
        return IntersectTriangles(item, o, d, tmin, tmax, hit);
    }
    return false;
}

class DrawList {
public:
    explicit DrawList(int cullingMask) {
        for (MeshFilter* filter : MeshFilter::allFilters()) {
            auto mesh = filter->sharedMesh();
            auto* renderer = filter->GetComponent<Renderer>();
            if (!mesh || !renderer || !renderer->isVisible())
                continue;
            const int layer = filter->gameObject()->layer();
            // A layer outside 0 to 31 has no bit in the mask and is not culled.
            if (layer >= 0 && layer < 32 && (cullingMask & (1 << layer)) == 0)
                continue;
            Item item;
            item.renderer = renderer;
            item.mesh = mesh.get();
            item.keepMesh = std::move(mesh);
            if (item.mesh->primitive() == Mesh::Primitive::Quad) {
                item.lower.z = item.upper.z = 0.0f;
            } else if (item.mesh->primitive() == Mesh::Primitive::Triangles) {
                const auto& vertices = item.mesh->vertices();
                if (vertices.empty() || item.mesh->triangles().size() < 3)
                    continue;
                // Starting from a real vertex matters: the default unit box would otherwise stay
                // part of the bounds of a smaller or distant mesh.
                item.lower = item.upper = vertices.front();
                for (const auto& v : vertices) {
                    item.lower = Vector3::Min(item.lower, v);
                    item.upper = Vector3::Max(item.upper, v);
                }
            }
            const Transform* t = filter->transform();
            item.position = t->position();
            item.rotation = t->rotation();
            item.inverseRotation = Quaternion::Inverse(item.rotation);
            const Vector3 s = t->lossyScale();
            item.inverseScale = {SafeInverse(s.x), SafeInverse(s.y), SafeInverse(s.z)};
            // A flattened axis has no inside to hit.
            if (item.mesh->primitive() != Mesh::Primitive::Quad &&
                (item.inverseScale.x == 0.0f || item.inverseScale.y == 0.0f || item.inverseScale.z == 0.0f))
                continue;
            const auto material = renderer->sharedMaterial();
            item.color = material->color();
            item.keepTexture = material->mainTexture();
            item.texture = Sampler::Of(item.keepTexture.get());
            item.layer = layer;
            items.push_back(std::move(item));
        }
        if (auto sky = RenderSettings::skybox()) {
            skyTexture = sky->mainTexture();
            sky_ = Sampler::Of(skyTexture.get());
            skyTint = sky->HasProperty("_Tint") ? sky->GetColor("_Tint") : Color::white;
        }
    }

    // Passing the last hit's distance on as tmax makes each further item compete only for
    // something at least as near. The result in best is left alone when nothing is hit.
    bool Nearest(Vector3 o, Vector3 d, float tmin, float tmax, Hit& best) const {
        bool found = false;
        Hit hit;
        for (const auto& item : items) {
            if (Intersect(item, o, d, tmin, tmax, hit)) {
                tmax = hit.t;
                hit.item = &item;
                best = hit;
                found = true;
            }
        }
        return found;
    }

    Color Shade(const Hit& hit) const {
        Color c = hit.item->color;
        if (hit.item->texture)
            c = c * hit.item->texture.Sample(hit.uv);
        return c;
    }

    // The colour along the ray, blending see-through surfaces over what lies behind.
    bool Trace(Vector3 o, Vector3 d, float tmin, float tmax, Color& out, int layers = 0) const {
        Hit hit;
        while (Nearest(o, d, tmin, tmax, hit)) {
            Color c = Shade(hit);
            if (c.a > 0.999f || layers >= kMaxLayers) {
                out = {c.r, c.g, c.b, 1.0f};
                return true;
            }
            // Moves just past the surface so that it is not hit again. The step grows with
            // distance because float precision gets coarser: it is 0.00001 close by and 0.001 at t
            // = 100.
            const float next = hit.t + std::max(1e-5f, hit.t * 1e-5f);
            // An almost invisible surface is passed over in the loop, without using up one of the
            // blended layers.
            if (c.a < 0.002f) {
                tmin = next;
                continue;
            }
            Color behind;
            if (!Trace(o, d, next, tmax, behind, layers + 1))
                behind = Background(d);
            out = Color::LerpUnclamped(behind, c, c.a);
            out.a = 1.0f;
            return true;
        }
        // Nothing was hit and out is untouched, so the caller decides between the background and
        // the pixel already there.
        return false;
    }

    // A skybox view without a sky texture falls back to the plain background colour.
    Color Background(Vector3 d) const {
        if (clear == CameraClearFlags::Skybox && sky_)
            return skyTint * sky_.Sample(EquirectangularUv(d));
        return background;
    }

    const std::vector<Item>& Items() const { return items; }

    CameraClearFlags clear = CameraClearFlags::SolidColor;
    Color background;

private:
    std::vector<Item> items;
    std::shared_ptr<Texture> skyTexture;
    Sampler sky_;
    Color skyTint = Color::white;
};

std::uint8_t ToByte(float v) {
    // Rounds to the nearest step rather than cutting off, so 0.5 becomes 128.
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
}

} // namespace

// Gives the axes for which forward + right * s + up * t is the direction through point (s, t) of
// the face, with s and t from -1 to 1. Locate() is its exact inverse, so a change to an axis here
// needs the matching change there; otherwise converted cube maps show turned or mirrored faces.
void CubemapLayout::Basis(CubemapFace face, Vector3& forward, Vector3& right, Vector3& up) {
    switch (face) {
    case CubemapFace::PositiveX:
        forward = {1, 0, 0}, right = {0, 0, -1}, up = {0, 1, 0};
        return;
    case CubemapFace::NegativeX:
        forward = {-1, 0, 0}, right = {0, 0, 1}, up = {0, 1, 0};
        return;
    case CubemapFace::PositiveY:
        forward = {0, 1, 0}, right = {1, 0, 0}, up = {0, 0, -1};
        return;
    case CubemapFace::NegativeY:
        forward = {0, -1, 0}, right = {1, 0, 0}, up = {0, 0, 1};
        return;
    case CubemapFace::PositiveZ:
        forward = {0, 0, 1}, right = {1, 0, 0}, up = {0, 1, 0};
        return;
    case CubemapFace::NegativeZ:
        forward = {0, 0, -1}, right = {-1, 0, 0}, up = {0, 1, 0};
        return;
    }
}

// The component with the largest size picks the face, and dividing by it projects the others onto
// that face. For (2, 1, -1) the face is PositiveX with s = 0.5 and t = 0.5. Ties go to X before Y
// before Z, and a zero vector gives the centre of PositiveZ.
CubemapFace CubemapLayout::Locate(Vector3 d, float& s, float& t) {
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ax >= ay && ax >= az && ax > 0.0f) {
        const float inv = 1.0f / ax;
        t = d.y * inv;
        s = (d.x > 0 ? -d.z : d.z) * inv;
        return d.x > 0 ? CubemapFace::PositiveX : CubemapFace::NegativeX;
    }
    if (ay >= az && ay > 0.0f) {
        const float inv = 1.0f / ay;
        s = d.x * inv;
        t = (d.y > 0 ? -d.z : d.z) * inv;
        return d.y > 0 ? CubemapFace::PositiveY : CubemapFace::NegativeY;
    }
    if (az <= 0.0f) {
        s = t = 0.0f;
        return CubemapFace::PositiveZ;
    }
    const float inv = 1.0f / az;
    t = d.y * inv;
    s = (d.z > 0 ? d.x : -d.x) * inv;
    return d.z > 0 ? CubemapFace::PositiveZ : CubemapFace::NegativeZ;
}

GameObject* RaycastHit::gameObject() const {
    return renderer ? renderer->gameObject() : nullptr;
}

int CpuRenderer::ThreadCount() {
    const int set = s_threadCount.load();
    if (set > 0)
        return set;
    // The standard library may report 0 when it cannot tell the number of cores; the clamp turns
    // that into 1. A count set by hand may exceed 8, and ParallelRows() caps it at 64.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
}

void CpuRenderer::SetThreadCount(int count) {
    // A negative count becomes 0 and so brings back the automatic choice.
    s_threadCount = std::max(count, 0);
}

void CpuRenderer::Draw(const RenderView& view, std::span<std::uint8_t> rgba, int width, int height) {
    if (width < 1 || height < 1 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return;
    // Built before the rows are split, so the worker threads read this snapshot and do not walk
    // the scene.
    DrawList scene(view.cullingMask);
    scene.clear = view.clear;
    scene.background = view.background;
    // With these clear modes a pixel whose ray hits nothing keeps what the buffer already held.
    const bool keep = view.clear == CameraClearFlags::Depth || view.clear == CameraClearFlags::Nothing;
    ParallelRows(height, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            // Rays go through pixel centres: in a picture 4 rows high, row 0 gives 0.125 * 2 - 1 =
            // -0.75 of the half height, so the first row is the lowest.
            const float sy = ((static_cast<float>(y) + 0.5f) / static_cast<float>(height) * 2.0f - 1.0f) *
                             view.tanHalfHeight;
            std::uint8_t* row =
                rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
            for (int x = 0; x < width; ++x) {
                const float sx = ((static_cast<float>(x) + 0.5f) / static_cast<float>(width) * 2.0f - 1.0f) *
                                 view.tanHalfWidth;
                // The forward component is 1, so t along this direction is the depth.
                const Vector3 d = view.forward + view.right * sx + view.up * sy;
                Color c;
                // As t is depth here, the near and far limits act as flat planes across the view,
                // not as spheres around the eye.
                if (!scene.Trace(view.origin, d, view.nearClip, view.farClip, c)) {
                    if (keep)
                        continue;
                    c = scene.Background(d);
                }
                std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
                p[0] = ToByte(c.r);
                p[1] = ToByte(c.g);
                p[2] = ToByte(c.b);
                p[3] = ToByte(c.a);
            }
        }
    });
}

bool Physics::Raycast(const Ray& ray, RaycastHit& result, float maxDistance, int layerMask) {
    // Ray's members are public and can be set without its constructor; unit length is what makes
    // hit.t a distance in world units.
    const Vector3 d = ray.direction.Normalized();
    if (d == Vector3::zero)
        return false;
    // Gathers the whole scene anew for each call, so the cost of many raycasts in a frame adds up.
    // Visible renderers are what is hit, and their transparency plays no part.
    DrawList scene(layerMask);
    Hit hit;
    if (!scene.Nearest(ray.origin, d, 0.0f, maxDistance, hit))
        return false;
    result.distance = hit.t;
    result.point = ray.origin + d * hit.t;
    // Normals take the inverse scale, not the scale, to stay at right angles to a stretched
    // surface: with a scale of (2, 1, 1), a local (1, 1, 0) becomes (0.5, 1, 0) before rotation
    // and normalising.
    const Vector3 n = hit.item->rotation * Vector3::Scale(hit.localNormal, hit.item->inverseScale);
    result.normal = n.Normalized();
    result.textureCoord = hit.uv;
    result.renderer = hit.item->renderer;
    return true;
}

// Copies by nearest pixel unless the material's shader asks for the panorama conversion and the
// source is a cube. Buffers too small for their stated size leave dest unchanged and not marked as
// changed.
void Graphics::Blit(const RenderTexture& source, RenderTexture& dest, const Material* material) {
    const int width = dest.width(), height = dest.height();
    auto out = dest.FaceData(0);
    if (out.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 ||
        source.FaceData(0).size() < static_cast<std::size_t>(source.width()) * source.height() * 4)
        return;
    const bool convert = material && material->shader() == "Hidden/I360CubemapToEquirectangular" &&
                         source.dimension() == TextureDimension::Cube;
    if (!convert) {
        // A scaled copy of the source's first face.
        const auto in = source.FaceData(0);
        const int sw = source.width(), sh = source.height();
        ParallelRows(height, [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                // The product is taken in 64 bits so that large sizes cannot overflow an int.
                // Shrinking 100 rows to 50 makes row 10 read source row 20.
                const int sy = std::min(sh - 1, static_cast<int>(static_cast<long long>(y) * sh / height));
                for (int x = 0; x < width; ++x) {
                    const int sx = std::min(sw - 1, static_cast<int>(static_cast<long long>(x) * sw / width));
                    std::memcpy(out.data() + (static_cast<std::size_t>(y) * width + x) * 4,
                                in.data() + (static_cast<std::size_t>(sy) * sw + sx) * 4, 4);
                }
            }
        });
        dest.MarkChanged();
        return;
    }
    // A fraction of a full turn added to every column's heading: at 0 the middle of the picture
    // looks along +Z, at 0.25 along +X.
    const float padding = material->GetFloat("_PaddingX");
    const int n = source.width();
    std::array<const std::uint8_t*, 6> faces{};
    for (int f = 0; f < 6; ++f) {
        // All six faces are checked before any pixel is written, so a short face cannot leave a
        // half-converted picture.
        const auto face = source.FaceData(f);
        if (face.size() < static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 4)
            return;
        faces[static_cast<std::size_t>(f)] = face.data();
    }
    // The heading of each column and the pitch of each row are the same for the
    // whole picture: two small tables spare the trigonometry per pixel.
    std::vector<float> sinLon(static_cast<std::size_t>(width)), cosLon(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        const double lon = ((static_cast<double>(x) + 0.5) / width - 0.5 + static_cast<double>(padding)) *
                           2.0 * 3.14159265358979323846;
        sinLon[static_cast<std::size_t>(x)] = static_cast<float>(std::sin(lon));
        cosLon[static_cast<std::size_t>(x)] = static_cast<float>(std::cos(lon));
    }
    const float half = static_cast<float>(n) * 0.5f;
    ParallelRows(height, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            // Runs from almost straight down at row 0 to almost straight up at the last row,
            // matching the bottom-first rows that Draw() writes.
            const double lat = ((static_cast<double>(y) + 0.5) / height - 0.5) * 3.14159265358979323846;
            const float sinLat = static_cast<float>(std::sin(lat)),
                        cosLat = static_cast<float>(std::cos(lat));
            std::uint8_t* row =
                out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
            for (int x = 0; x < width; ++x) {
                const Vector3 d{sinLon[static_cast<std::size_t>(x)] * cosLat, sinLat,
                                cosLon[static_cast<std::size_t>(x)] * cosLat};
                float s = 0, t = 0;
                const auto face = static_cast<std::size_t>(CubemapLayout::Locate(d, s, t));
                // Maps -1 to 1 onto the face's pixels. At exactly s = 1 a face 512 wide would give
                // 512, one past the end, so the clamp brings it back to 511.
                const int i = std::clamp(static_cast<int>((s + 1.0f) * half), 0, n - 1);
                const int j = std::clamp(static_cast<int>((t + 1.0f) * half), 0, n - 1);
                std::memcpy(row + static_cast<std::size_t>(x) * 4,
                            faces[face] + (static_cast<std::size_t>(j) * static_cast<std::size_t>(n) + i) * 4,
                            4);
            }
        }
    });
    // Marked after ParallelRows() has joined its threads, when every row is complete.
    dest.MarkChanged();
}

std::shared_ptr<Material> RenderSettings::skybox() {
    return s_skybox;
}
void RenderSettings::SetSkybox(std::shared_ptr<Material> material) {
    // A DrawList holds its own reference to the sky texture, so replacing the material does not
    // free a texture that a list is still using.
    s_skybox = std::move(material);
}

bool SystemInfo::supportsRenderToCubemap() {
    return s_cubemapSupported;
}
void SystemInfo::SetSupportsRenderToCubemap(bool value) {
    // Switching this off makes Camera::RenderToCubemap() return false before it draws or counts
    // anything.
    s_cubemapSupported = value;
}

} // namespace Engine
