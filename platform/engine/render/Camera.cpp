#include "platform/engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/scene/Transform.h"

namespace Engine {
namespace {
std::vector<Ref<Camera>>& EnabledCameras() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}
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
    screenWidth = std::max(width, 1);
    screenHeight = std::max(height, 1);
}

Pose Camera::pose() const {
    return {transform()->position(), transform()->rotation()};
}

Vector3 Camera::ViewDirection(float viewportX, float viewportY) const {
    float tanHalf = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    return {(viewportX * 2.0f - 1.0f) * tanHalf * aspect(), (viewportY * 2.0f - 1.0f) * tanHalf, 1.0f};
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
    Vector3 local = Quaternion::Inverse(transform()->rotation()) * (world - transform()->position());
    float tanHalf = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    // A point on the camera plane has no projection; report it at the centre.
    if (std::fabs(local.z) < 1e-6f)
        return {0.5f, 0.5f, local.z};
    float x = local.x / (local.z * tanHalf * aspect());
    float y = local.y / (local.z * tanHalf);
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

void Camera::Render() {
    ++renders;
    if (target)
        target->Fill(Color32(background));
}

} // namespace Engine
