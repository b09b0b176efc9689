#pragma once
// Cameras and rays. Render() draws the scene into the camera's target texture
// through the CPU renderer (CpuRenderer.h) and counts the render;
// RenderToCubemap() draws the six faces of a cube target from the camera's
// position.
//
// A physical camera (usePhysicalProperties) takes its view from a focal length
// and a sensor size in the same units: with the gate fit Horizontal (the
// default) the sensor's width spans the picture's width, with Vertical its
// height spans the picture's height; the other side follows the aspect. Else
// the vertical field of view sets the view.
//
// Camera::main() is the first enabled camera, on an active object tagged
// "MainCamera", in the order the cameras were enabled. Projection is a plain
// perspective one (vertical field of view, left-handed, +Z forward); screen
// points are pixels from the lower-left corner with z the distance along the
// camera's forward axis.
// Threads: main thread only; a Camera is a component its GameObject owns.
#include <algorithm>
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
enum class CameraGateFit { Vertical, Horizontal };
struct RenderView;

class Camera : public ComponentT<Camera> {
public:
    std::string_view TypeName() const override { return "Camera"; }

    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    // The vertical field of view; a physical camera's follows from its sensor and focal length.
    float fieldOfView() const;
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

    bool usePhysicalProperties() const { return physical; }
    void SetUsePhysicalProperties(bool value) { physical = value; }
    float focalLength() const { return focal; }
    void SetFocalLength(float value) { focal = std::max(value, 1e-4f); }
    Vector2 sensorSize() const { return sensor; }
    void SetSensorSize(Vector2 value) { sensor = {std::max(value.x, 1e-4f), std::max(value.y, 1e-4f)}; }
    CameraGateFit gateFit() const { return fit; }
    void SetGateFit(CameraGateFit value) { fit = value; }
    // What the camera sees, as the renderer draws it.
    RenderView View() const;

    // From a screen point in pixels; the ray starts on the near plane.
    Ray ScreenPointToRay(Vector3 screenPoint) const;
    // From a viewport point, (0, 0) lower left to (1, 1) upper right.
    Ray ViewportPointToRay(Vector3 viewportPoint) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // The world point at distance z in front of the camera under a screen point.
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;

    // Draws into the target texture; without one nothing is drawn (the render still counts).
    void Render();
    int renderCount() const { return renders; }
    // Draws the faces of a cube render target picked by faceMask (bit i for
    // CubemapFace i; 63 for all six). False, drawing nothing, when the target is
    // not a cube or the platform cannot render to cube maps.
    bool RenderToCubemap(const std::shared_ptr<RenderTexture>& cubemap, int faceMask = 63);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Vector3 ViewDirection(float viewportX, float viewportY) const;
    // Tangents of half the horizontal and vertical view angles.
    Vector2 TanHalfAngles() const;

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
    bool physical = false;
    float focal = 50.0f;
    Vector2 sensor{36.0f, 24.0f};
    CameraGateFit fit = CameraGateFit::Horizontal;
};

} // namespace Engine
