#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/Transform.h"
#include "platform/ui/Canvas.h"

namespace Engine::UI {
namespace {

Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

Vector2 LocalScale2D(const RectTransform* rt) {
    Vector3 s = rt->transform()->localScale();
    return {s.x, s.y};
}

// The point in the parent rect's space of a point in rt's own space.
Vector2 ToParent(const RectTransform* rt, Vector2 p) {
    return rt->localPosition2D() + Mul(LocalScale2D(rt), p);
}

float SafeDivide(float a, float b) {
    return b == 0.0f ? 0.0f : a / b;
}

} // namespace

RectTransform* RectTransform::Of(GameObject* gameObject) {
    if (!gameObject)
        return nullptr;
    if (auto* rt = gameObject->GetComponent<RectTransform>())
        return rt;
    return gameObject->AddComponent<RectTransform>();
}

void RectTransform::SetAnchorMin(Vector2 value) {
    aMin = value;
    SyncTransforms();
}

void RectTransform::SetAnchorMax(Vector2 value) {
    aMax = value;
    SyncTransforms();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    aMin = min;
    aMax = max;
    SyncTransforms();
}

void RectTransform::SetPivot(Vector2 value) {
    pivotPoint = value;
    SyncTransforms();
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    anchored = value;
    SyncTransforms();
}

void RectTransform::SetSizeDelta(Vector2 value) {
    delta = value;
    SyncTransforms();
}

Vector2 RectTransform::offsetMin() const {
    return anchored - Mul(delta, pivotPoint);
}

void RectTransform::SetOffsetMin(Vector2 value) {
    Vector2 change = value - offsetMin();
    delta -= change;
    anchored += Mul(change, Vector2::one - pivotPoint);
    SyncTransforms();
}

Vector2 RectTransform::offsetMax() const {
    return anchored + Mul(delta, Vector2::one - pivotPoint);
}

void RectTransform::SetOffsetMax(Vector2 value) {
    Vector2 change = value - offsetMax();
    delta += change;
    anchored += Mul(change, pivotPoint);
    SyncTransforms();
}

RectTransform* RectTransform::parentRect() const {
    for (GameObject* go = gameObject() ? gameObject()->parent() : nullptr; go; go = go->parent())
        if (auto* rt = go->GetComponent<RectTransform>())
            return rt;
    return nullptr;
}

Rect RectTransform::rect() const {
    Rect parent = parentRect() ? parentRect()->rect() : Rect{};
    Vector2 boxSize = Mul(parent.size(), aMax - aMin);
    Vector2 size = boxSize + delta;
    return {-pivotPoint.x * size.x, -pivotPoint.y * size.y, size.x, size.y};
}

Vector2 RectTransform::localPosition2D() const {
    auto* p = parentRect();
    if (!p)
        return {transform()->localPosition().x, transform()->localPosition().y};
    Rect parent = p->rect();
    Vector2 boxMin = parent.min() + Mul(parent.size(), aMin);
    Vector2 boxMax = parent.min() + Mul(parent.size(), aMax);
    return boxMin + Mul(boxMax - boxMin, pivotPoint) + anchored;
}

Rect RectTransform::RectInSpaceOf(const RectTransform* ancestor) const {
    Rect r = rect();
    Vector2 a = r.min(), b = r.max();
    for (const RectTransform* rt = this; rt && rt != ancestor;) {
        const RectTransform* parent = rt->parentRect();
        if (!parent)
            break; // the root's own space
        a = ToParent(rt, a);
        b = ToParent(rt, b);
        rt = parent;
    }
    return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

const RectTransform* RectTransform::CanvasSpaceRoot() const {
    if (Canvas* canvas = rootCanvas())
        return canvas->rectTransform();
    return nullptr;
}

Rect RectTransform::canvasRect() const {
    return RectInSpaceOf(CanvasSpaceRoot());
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (GameObject* go = gameObject(); go; go = go->parent())
        if (auto* c = go->GetComponent<Canvas>())
            found = c;
    return found;
}

Vector2 RectTransform::CanvasToLocal(Vector2 canvasPoint) const {
    const RectTransform* root = CanvasSpaceRoot();
    std::vector<const RectTransform*> chain;
    for (const RectTransform* rt = this; rt && rt != root && rt->parentRect(); rt = rt->parentRect())
        chain.push_back(rt);
    Vector2 p = canvasPoint;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Vector2 s = LocalScale2D(*it);
        Vector2 q = p - (*it)->localPosition2D();
        p = {SafeDivide(q.x, s.x), SafeDivide(q.y, s.y)};
    }
    return p;
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    Vector2 parentSize = parentRect() ? parentRect()->rect().size() : Vector2::zero;
    if (axis == RectAxis::Horizontal)
        delta.x = size - parentSize.x * (aMax.x - aMin.x);
    else
        delta.y = size - parentSize.y * (aMax.y - aMin.y);
    SyncTransforms();
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
    switch (edge) {
    case RectEdge::Left:
        aMin.x = aMax.x = 0.0f;
        anchored.x = inset + size * pivotPoint.x;
        delta.x = size;
        break;
    case RectEdge::Right:
        aMin.x = aMax.x = 1.0f;
        anchored.x = -inset - size * (1.0f - pivotPoint.x);
        delta.x = size;
        break;
    case RectEdge::Bottom:
        aMin.y = aMax.y = 0.0f;
        anchored.y = inset + size * pivotPoint.y;
        delta.y = size;
        break;
    case RectEdge::Top:
        aMin.y = aMax.y = 1.0f;
        anchored.y = -inset - size * (1.0f - pivotPoint.y);
        delta.y = size;
        break;
    }
    SyncTransforms();
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    Rect r = canvasRect();
    Vector2 points[4] = {
        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    Canvas* canvas = rootCanvas();
    for (int i = 0; i < 4; ++i) {
        if (canvas)
            corners[i] = canvas->CanvasToWorld(points[i]);
        else
            corners[i] = transform()->TransformPoint(Vector3(CanvasToLocal(points[i])));
    }
}

void RectTransform::SyncTransforms() {
    GameObject* go = gameObject();
    if (!go)
        return;
    if (parentRect()) {
        Vector2 p = localPosition2D();
        Vector3 local = transform()->localPosition();
        transform()->SetLocalPosition({p.x, p.y, local.z});
    }
    std::vector<GameObject*> pending;
    for (auto& child : go->children())
        pending.push_back(child.get());
    while (!pending.empty()) {
        GameObject* child = pending.back();
        pending.pop_back();
        if (auto* rt = child->GetComponent<RectTransform>()) {
            rt->SyncTransforms();
            continue;
        }
        for (auto& grandChild : child->children())
            pending.push_back(grandChild.get());
    }
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    if (!rect)
        return false;
    if (!camera)
        camera = Camera::main();
    if (!camera)
        return false;
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    float xmin = Mathf::Infinity, ymin = Mathf::Infinity, xmax = -Mathf::Infinity, ymax = -Mathf::Infinity;
    for (auto& c : corners) {
        Vector3 s = camera->WorldToScreenPoint(c);
        if (s.z <= 0.0f)
            return false; // behind the camera: not on screen
        xmin = std::min(xmin, s.x);
        ymin = std::min(ymin, s.y);
        xmax = std::max(xmax, s.x);
        ymax = std::max(ymax, s.y);
    }
    return Rect::MinMaxRect(xmin, ymin, xmax, ymax).Contains(screenPoint);
}

} // namespace Engine::UI
