/*
 * Keeps a shared list of enabled cameras and turns a camera's pose and lens settings into rays,
 * projections and rendered pictures. Every conversion between screen, viewport and world gets its
 * view size from TanHalfAngles(), as does the View() snapshot handed to the renderer, so picking
 * and drawing agree. The list is changed by the enable, disable and destroy callbacks, and lookups
 * filter it again by active state.
 */
#include "platform/engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/render/CpuRenderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/scene/Transform.h"

namespace Engine {
namespace {
std::vector<Ref<Camera>>& EnabledCameras() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}
// Also sweeps out entries whose reference has become empty, so the list does not grow with dead
// cameras.
void Forget(Camera* camera) {
    auto& list = EnabledCameras();
    std::erase_if(list, [camera](const Ref<Camera>& r) { return !r || r.Get() == camera; });
}
} // namespace

Camera* Camera::main() {
    for (auto& ref : EnabledCameras()) {
        Camera* c = ref.Get();
        if (c && c->isActiveAndEnabled() && c->gameObject()->tag() == "MainCamera")
            return c;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (auto& ref : EnabledCameras())
        if (Camera* c = ref.Get(); c && c->isActiveAndEnabled())
            out.push_back(c);
    return out;
}

void Camera::OnEnable() {
    // Removing first keeps a camera in the list at most once and moves a re-enabled one to the
    // end, which decides which camera main() finds first.
    Forget(this);
    EnabledCameras().push_back(this);
}

void Camera::OnDisable() {
    Forget(this);
}
void Camera::OnDestroy() {
    Forget(this);
}

void Camera::SetScreenSize(int width, int height) {
    // A size of at least 1 keeps aspect() and the divisions by pixel size away from zero.
    screenWidth = std::max(width, 1);
    screenHeight = std::max(height, 1);
}

Pose Camera::pose() const {
    return {transform()->position(), transform()->rotation()};
}

Vector2 Camera::TanHalfAngles() const {
    const float a = aspect();
    if (physical) {
        if (fit == CameraGateFit::Horizontal) {
            const float w = sensor.x / (2.0f * focal);
            return {w, w / a};
        }
        const float h = sensor.y / (2.0f * focal);
        return {h * a, h};
    }
    const float h = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    return {h * a, h};
}

float Camera::fieldOfView() const {
    if (!physical)
        return fov;
    return 2.0f * std::atan(TanHalfAngles().y) * Mathf::Rad2Deg;
}

Vector3 Camera::ViewDirection(float viewportX, float viewportY) const {
    const Vector2 tanHalf = TanHalfAngles();
    // The z of 1 is left unnormalised on purpose: scaling the result by a depth lands exactly on
    // the plane at that depth, which the near plane origin and ScreenToWorldPoint() rely on.
    return {(viewportX * 2.0f - 1.0f) * tanHalf.x, (viewportY * 2.0f - 1.0f) * tanHalf.y, 1.0f};
}

Ray Camera::ViewportPointToRay(Vector3 viewportPoint) const {
    Vector3 local = ViewDirection(viewportPoint.x, viewportPoint.y);
    Quaternion rot = transform()->rotation();
    Vector3 origin = transform()->position() + rot * (local * nearPlane);
    return Ray(origin, rot * local);
}

Ray Camera::ScreenPointToRay(Vector3 screenPoint) const {
    return ViewportPointToRay({screenPoint.x / static_cast<float>(pixelWidth()),
                               screenPoint.y / static_cast<float>(pixelHeight()), 0.0f});
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    // Only position and rotation are undone, so the scale of the camera's transform has no effect
    // on projection.
    Vector3 local = Quaternion::Inverse(transform()->rotation()) * (world - transform()->position());
    const Vector2 tanHalf = TanHalfAngles();
    // A point on the camera plane has no projection; report it at the centre.
    if (std::fabs(local.z) < 1e-6f)
        return {0.5f, 0.5f, local.z};
    // Behind the camera local.z is negative, which mirrors x and y; a caller must check the sign
    // of the returned z before using the point.
    float x = local.x / (local.z * tanHalf.x);
    float y = local.y / (local.z * tanHalf.y);
    return {(x + 1.0f) * 0.5f, (y + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const {
    Vector3 local = ViewDirection(screenPoint.x / static_cast<float>(pixelWidth()),
                                  screenPoint.y / static_cast<float>(pixelHeight()));
    return transform()->position() + transform()->rotation() * (local * screenPoint.z);
}

RenderView Camera::View() const {
    RenderView view;
    const Quaternion rot = transform()->rotation();
    view.origin = transform()->position();
    view.forward = rot * Vector3::forward;
    view.right = rot * Vector3::right;
    view.up = rot * Vector3::up;
    const Vector2 tanHalf = TanHalfAngles();
    view.tanHalfWidth = tanHalf.x;
    view.tanHalfHeight = tanHalf.y;
    view.nearClip = nearPlane;
    view.farClip = farPlane;
    view.cullingMask = mask;
    view.clear = clear;
    view.background = background;
    return view;
}

void Camera::Render() {
    ++renders;
    if (!target)
        return;
    CpuRenderer::Draw(View(), target->FaceData(0), target->width(), target->height());
    target->MarkChanged();
}

bool Camera::RenderToCubemap(const std::shared_ptr<RenderTexture>& cubemap, int faceMask) {
    if (!cubemap || cubemap->dimension() != TextureDimension::Cube || !SystemInfo::supportsRenderToCubemap())
        return false;
    ++renders;
    RenderView view = View();
    // A tangent of 1 is a half angle of 45 degrees, so each face covers 90 degrees and the faces
    // meet without gaps, whatever the camera's own lens.
    view.tanHalfWidth = view.tanHalfHeight = 1.0f;
    for (int face = 0; face < 6; ++face) {
        if ((faceMask & (1 << face)) == 0)
            continue;
        // The axes are fixed world axes; the camera's rotation is overwritten and just its
        // position counts.
        CubemapLayout::Basis(static_cast<CubemapFace>(face), view.forward, view.right, view.up);
        CpuRenderer::Draw(view, cubemap->FaceData(face), cubemap->width(), cubemap->width());
    }
    cubemap->MarkChanged();
    return true;
}

} // namespace Engine
