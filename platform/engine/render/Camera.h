#pragma once
// Cameras and rays. A Camera renders nothing on this machine: Render() clears
// its target texture to the background colour and counts the render, so code
// that captures a camera's image gets a texture of the right size.
//
// Camera::main() is the first enabled camera, on an active object tagged
// "MainCamera", in the order the cameras were enabled. Projection is a plain
// perspective one (vertical field of view, left-handed, +Z forward); screen
// points are pixels from the lower-left corner with z the distance along the
// camera's forward axis.
// Threads: main thread only; a Camera is a component its GameObject owns.
#include <memory>
#include <vector>

#include "platform/engine/images/Texture.h"
#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"

namespace Engine {

// A half-line; the direction is kept normalised (a zero direction stays zero).
struct Ray {
    Vector3 origin;
    Vector3 direction;

    constexpr Ray() = default;
    Ray(Vector3 origin, Vector3 direction) : origin(origin), direction(direction.Normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// How a camera clears the view before drawing.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public ComponentT<Camera> {
public:
    std::string_view TypeName() const override { return "Camera"; }

    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    float fieldOfView() const { return fov; }
    void SetFieldOfView(float degrees) { fov = Mathf::Clamp(degrees, 0.00001f, 179.0f); }
    float nearClipPlane() const { return nearPlane; }
    void SetNearClipPlane(float value) { nearPlane = value; }
    float farClipPlane() const { return farPlane; }
    void SetFarClipPlane(float value) { farPlane = value; }
    CameraClearFlags clearFlags() const { return clear; }
    void SetClearFlags(CameraClearFlags value) { clear = value; }
    Color backgroundColor() const { return background; }
    void SetBackgroundColor(Color value) { background = value; }
    int cullingMask() const { return mask; }
    void SetCullingMask(int value) { mask = value; }
    float depth() const { return cameraDepth; }
    void SetDepth(float value) { cameraDepth = value; }

    // The target's size when rendering into a texture, else the screen size.
    int pixelWidth() const { return target ? target->width() : screenWidth; }
    int pixelHeight() const { return target ? target->height() : screenHeight; }
    void SetScreenSize(int width, int height);
    float aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }
    std::shared_ptr<RenderTexture> targetTexture() const { return target; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> value) { target = std::move(value); }

    Pose pose() const;

    // From a screen point in pixels; the ray starts on the near plane.
    Ray ScreenPointToRay(Vector3 screenPoint) const;
    // From a viewport point, (0, 0) lower left to (1, 1) upper right.
    Ray ViewportPointToRay(Vector3 viewportPoint) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // The world point at distance z in front of the camera under a screen point.
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;

    void Render();
    int renderCount() const { return renders; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Vector3 ViewDirection(float viewportX, float viewportY) const;

    float fov = 60.0f;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    Color background{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    CameraClearFlags clear = CameraClearFlags::Skybox;
    int mask = -1;
    float cameraDepth = 0;
    int screenWidth = 1920;
    int screenHeight = 1080;
    std::shared_ptr<RenderTexture> target;
    int renders = 0;
};

} // namespace Engine
