#pragma once
// The renderer of this machine: it draws on the CPU, by casting one ray a
// pixel, what a session scene shows - the visible Renderers whose objects carry
// a MeshFilter (a textured sphere around the viewer, textured quads, flat or
// textured triangle meshes), nearest first, behind them the camera's solid
// colour or the skybox - so captures of a camera hold a real picture. The same
// ray casts answer Physics::Raycast with the hit point and texture coordinate.
//
// Shading: the material's "_Color" times its "_MainTex" sampled at the hit's
// texture coordinate (point sampling for FilterMode::Point, bilinear
// otherwise; wrapped or clamped as the texture says). A colour with alpha
// below 1 is blended over what lies behind it; one with alpha 0 is not drawn.
// No lighting. A skybox material's "_MainTex" is taken as an equirectangular
// picture around the world; without one the background is the camera's colour.
//
// Cube maps have six faces in CubemapFace order. Each face is seen from the
// camera's position along world axes (the camera's rotation does not turn
// them), with a 90° field of view; CubemapLayout says which direction a face
// texel looks along, and the equirectangular conversion reads them back the
// same way.
//
// Threads: call from the main thread. One picture is split by rows over up to
// ThreadCount() threads that are joined before the call returns; they only read
// the scene's meshes, materials and textures, which nothing changes meanwhile.
#include <memory>
#include <span>
#include <string>

#include "platform/engine/math/Math.h"

namespace Engine {

class GameObject;
class Material;
class Renderer;
class RenderTexture;
struct Ray;
enum class CameraClearFlags;

enum class CubemapFace {
    PositiveX = 0,
    NegativeX = 1,
    PositiveY = 2,
    NegativeY = 3,
    PositiveZ = 4,
    NegativeZ = 5
};

// Face texel coordinates s (to the face's right) and t (up), each in [-1, 1].
struct CubemapLayout {
    // The face's view: forward, right and up, each a world axis.
    static void Basis(CubemapFace face, Vector3& forward, Vector3& right, Vector3& up);
    static Vector3 Direction(CubemapFace face, float s, float t) {
        Vector3 f, r, u;
        Basis(face, f, r, u);
        return f + r * s + u * t;
    }
    // The face a direction falls on, and where; a zero direction gives +Z's centre.
    static CubemapFace Locate(Vector3 direction, float& s, float& t);
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    // The mesh's texture coordinate under the hit, as the renderer samples it.
    Vector2 textureCoord;
    float distance = 0.0f;
    Renderer* renderer = nullptr;
    GameObject* gameObject() const;
};

// One picture's viewpoint: the ray of pixel (x, y) runs from origin along
// forward + right * sx * tanHalfWidth + up * sy * tanHalfHeight, with sx and sy
// the pixel centre in [-1, 1]; its length along forward is the depth that the
// clip planes bound.
struct RenderView {
    Vector3 origin;
    Vector3 forward{0.0f, 0.0f, 1.0f};
    Vector3 right{1.0f, 0.0f, 0.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
    float tanHalfWidth = 1.0f;
    float tanHalfHeight = 1.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    int cullingMask = -1;
    CameraClearFlags clear{};
    Color background;
};

class CpuRenderer {
public:
    // Draws the scene into width x height RGBA pixels, bottom row first. With
    // CameraClearFlags Depth or Nothing the pixels no ray hits keep their bytes.
    static void Draw(const RenderView& view, std::span<std::uint8_t> rgba, int width, int height);

    // Threads a picture is split over: by default the machine's cores, at most 8.
    static int ThreadCount();
    // 0 goes back to the default.
    static void SetThreadCount(int count);
};

class Physics {
public:
    // The nearest visible mesh renderer on the ray within maxDistance, on a
    // layer of layerMask. The ray's direction is taken normalised.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = -1);
};

class Graphics {
public:
    // Draws source into dest through material. The material of the shader
    // "Hidden/I360CubemapToEquirectangular" turns a cube source into an
    // equirectangular picture: column u looks at heading (u - 0.5 + "_PaddingX")
    // turns, so the centre column faces "_PaddingX" turns; row v at pitch
    // (v - 0.5) * 180° (bottom row first). Texels are point sampled. Any other
    // material (or none) copies the first face, scaled to dest's size.
    static void Blit(const RenderTexture& source, RenderTexture& dest, const Material* material = nullptr);
};

// The material drawn behind scenes whose camera clears to the skybox. Main thread only.
class RenderSettings {
public:
    static std::shared_ptr<Material> skybox();
    static void SetSkybox(std::shared_ptr<Material> material);
};

// What this platform can do; tests turn features off to see the fallbacks.
class SystemInfo {
public:
    static bool supportsRenderToCubemap();
    static void SetSupportsRenderToCubemap(bool value);
};

} // namespace Engine
