#pragma once
// A world-space canvas: the root of a tree of UI elements, placed in the world
// by its Transform. Canvas space (see RectTransform.h) maps to the canvas's
// local space at z = 0 when flat. A curved canvas bends canvas space around a
// vertical cylinder of curveRadius canvas units whose axis lies curveRadius in
// front of the canvas (toward local -Z, where the viewer stands): canvas point
// (x, y) lies at angle x / radius around the axis, at height y, so the centre
// column stays at z = 0 and the sides come toward the viewer.
//
// Raycasts come from the viewer's side: a ray that reaches the canvas from
// behind (local +Z toward -Z) misses it while ignoreReversedGraphics() is set,
// as it is by default.
//
// A canvas below another canvas belongs to it unless it overrides sorting, in
// which case its own sortingOrder decides how its controls stack against the
// others'. Higher sortingOrder is on top.
// Threads: main thread only; a component its GameObject owns.
#include <optional>
#include <vector>

#include "platform/engine/math/Math.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/Component.h"
#include "platform/ui/Geometry.h"

namespace Engine::UI {

class RectTransform;

struct CanvasHit {
    Vector2 canvasPoint; // in the canvas space of the root canvas
    Vector3 worldPoint;
    Vector3 worldNormal;   // toward the side the ray came from
    float distance = 0.0f; // along the ray, in world units
};

class Canvas : public ComponentT<Canvas> {
public:
    std::string_view TypeName() const override { return "Canvas"; }

    int sortingOrder() const { return order; }
    void SetSortingOrder(int value) { order = value; }
    bool overrideSorting() const { return overrides; }
    void SetOverrideSorting(bool value) { overrides = value; }

    bool isCurved() const { return radius > 0.0f; }
    float curveRadius() const { return radius; }
    // A radius of zero or less makes the canvas flat.
    void SetCurveRadius(float value) { radius = value > 0.0f ? value : 0.0f; }
    bool ignoreReversedGraphics() const { return ignoreReversed; }
    void SetIgnoreReversedGraphics(bool value) { ignoreReversed = value; }

    RectTransform* rectTransform() const;
    bool isRootCanvas() const;
    // The topmost canvas at or above this one; its space is the canvas space.
    Canvas* rootCanvas() const;
    // The canvas whose sortingOrder this one's controls use: itself when it is
    // a root or overrides sorting, else the nearest such canvas above.
    const Canvas* sortingCanvas() const;

    // World position of a canvas-space point (on the cylinder when curved).
    Vector3 CanvasToWorld(Vector2 canvasPoint) const;
    // Where the ray meets the canvas surface, the rect's bounds not checked.
    // Only meaningful on a root canvas; a nested canvas asks its root.
    std::optional<CanvasHit> IntersectRay(const Ray& ray) const;

    // Root canvases and canvases that override sorting, enabled on active
    // objects, in the order they were enabled.
    static std::vector<Canvas*> RaycastCanvases();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int order = 0;
    bool overrides = false;
    float radius = 0.0f;
    bool ignoreReversed = true;
};

} // namespace Engine::UI
