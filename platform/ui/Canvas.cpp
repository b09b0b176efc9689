#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/scene/Transform.h"
#include "platform/ui/RectTransform.h"

namespace Engine::UI {
namespace {

std::vector<Ref<Canvas>>& EnabledCanvases() {
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}

void Forget(Canvas* canvas) {
    std::erase_if(EnabledCanvases(), [canvas](const Ref<Canvas>& r) { return !r || r.Get() == canvas; });
}

} // namespace

RectTransform* Canvas::rectTransform() const {
    return RectTransform::Of(gameObject());
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* found = this;
    for (GameObject* go = gameObject() ? gameObject()->parent() : nullptr; go; go = go->parent())
        if (auto* c = go->GetComponent<Canvas>())
            found = c;
    return const_cast<Canvas*>(found);
}

bool Canvas::isRootCanvas() const {
    return rootCanvas() == this;
}

const Canvas* Canvas::sortingCanvas() const {
    for (GameObject* go = gameObject(); go; go = go->parent())
        if (auto* c = go->GetComponent<Canvas>())
            if (c->overrides || c->isRootCanvas())
                return c;
    return this;
}

Vector3 Canvas::CanvasToWorld(Vector2 p) const {
    const Canvas* root = rootCanvas();
    if (root != this)
        return root->CanvasToWorld(p);
    if (!isCurved())
        return transform()->TransformPoint({p.x, p.y, 0.0f});
    float angle = p.x / radius;
    return transform()->TransformPoint({radius * std::sin(angle), p.y, -radius * (1.0f - std::cos(angle))});
}

std::optional<CanvasHit> Canvas::IntersectRay(const Ray& ray) const {
    const Canvas* root = rootCanvas();
    if (root != this)
        return root->IntersectRay(ray);
    if (ray.direction.SqrMagnitude() == 0.0f)
        return std::nullopt;
    // The ray in the canvas's local space; the parameter t is the same in both
    // spaces (the mapping is affine) and, the world direction being unit, is
    // the world distance.
    Vector3 o = transform()->InverseTransformPoint(ray.origin);
    Vector3 d = transform()->InverseTransformPoint(ray.origin + ray.direction) - o;

    if (!isCurved()) {
        if (std::fabs(d.z) < 1e-9f)
            return std::nullopt;
        if (ignoreReversed && d.z < 0.0f)
            return std::nullopt;
        float t = -o.z / d.z;
        if (t < 0.0f)
            return std::nullopt;
        Vector3 local = o + d * t;
        Vector3 normal = transform()->TransformDirection({0.0f, 0.0f, d.z > 0.0f ? -1.0f : 1.0f});
        return CanvasHit{{local.x, local.y}, ray.GetPoint(t), normal, t};
    }

    // Cylinder x^2 + (z + R)^2 = R^2 about the vertical axis through (0, 0, -R).
    float R = radius;
    float oz = o.z + R;
    float a = d.x * d.x + d.z * d.z;
    if (a < 1e-12f)
        return std::nullopt; // parallel to the axis
    float b = 2.0f * (o.x * d.x + oz * d.z);
    float c = o.x * o.x + oz * oz - R * R;
    float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f)
        return std::nullopt;
    float sq = std::sqrt(disc);
    float roots[2] = {(-b - sq) / (2.0f * a), (-b + sq) / (2.0f * a)};
    for (float t : roots) {
        if (t < 0.0f)
            continue;
        Vector3 local = o + d * t;
        float pz = local.z + R;
        if (pz <= 0.0f)
            continue; // the far half of the cylinder is not part of the canvas
        Vector3 outward{local.x, 0.0f, pz};
        bool fromInside = Vector3::Dot(d, outward) > 0.0f;
        if (ignoreReversed && !fromInside)
            continue;
        float angle = std::atan2(local.x, pz);
        Vector3 n = outward.Normalized() * (fromInside ? -1.0f : 1.0f);
        return CanvasHit{
            {R * angle, local.y}, ray.GetPoint(t), transform()->TransformDirection(n).Normalized(), t};
    }
    return std::nullopt;
}

std::vector<Canvas*> Canvas::RaycastCanvases() {
    std::vector<Canvas*> out;
    for (auto& ref : EnabledCanvases()) {
        Canvas* c = ref.Get();
        if (c && c->isActiveAndEnabled() && (c->overrides || c->isRootCanvas()))
            out.push_back(c);
    }
    return out;
}

void Canvas::OnEnable() {
    Forget(this);
    EnabledCanvases().push_back(this);
}

void Canvas::OnDisable() {
    Forget(this);
}
void Canvas::OnDestroy() {
    Forget(this);
}

} // namespace Engine::UI
