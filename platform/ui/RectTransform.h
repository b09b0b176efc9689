#pragma once
// The rectangle of a UI element, laid out in its parent's rectangle by anchors,
// pivot, anchored position and size delta, as the engine's UI does:
//   anchor box  = the parent's rect between anchorMin and anchorMax (fractions),
//   size        = anchor box size + sizeDelta,
//   pivot point = lerp(anchor box min, anchor box max, pivot) + anchoredPosition,
//   rect()      = the rect in the element's own space, its pivot at the origin.
//
// Canvas space is the own space of the root canvas's RectTransform: the space
// in which rays hit the canvas and controls are hit-tested. Elements are
// axis-aligned in it: their Transform's localScale (x, y) is honoured on the
// way up, their rotation is not. An object without a RectTransform between two
// that have one passes its parent's rect through unchanged.
//
// The element's Transform localPosition (x, y) is kept equal to its pivot point
// whenever the rect of the element or of an ancestor is changed through a
// RectTransform, so world positions of flat canvases line up with canvas space.
// Threads: main thread only; a component its GameObject owns.
#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/ui/Geometry.h"

namespace Engine {
class Camera;
}

namespace Engine::UI {

class Canvas;

enum class RectAxis { Horizontal, Vertical };
enum class RectEdge { Left, Right, Top, Bottom };

class RectTransform : public ComponentT<RectTransform> {
public:
    std::string_view TypeName() const override { return "RectTransform"; }
    // The object's RectTransform, added when it has none.
    static RectTransform* Of(GameObject* gameObject);

    Vector2 anchorMin() const { return aMin; }
    void SetAnchorMin(Vector2 value);
    Vector2 anchorMax() const { return aMax; }
    void SetAnchorMax(Vector2 value);
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 pivot() const { return pivotPoint; }
    void SetPivot(Vector2 value);
    Vector2 anchoredPosition() const { return anchored; }
    void SetAnchoredPosition(Vector2 value);
    Vector2 sizeDelta() const { return delta; }
    void SetSizeDelta(Vector2 value);
    // Lower-left corner relative to the lower-left anchor, and upper-right to upper-right.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 value);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 value);

    Rect rect() const;
    // The pivot point in the parent rect's own space.
    Vector2 localPosition2D() const;
    // The nearest ancestor with a RectTransform.
    RectTransform* parentRect() const;

    // The rect in the own space of ancestor (null: of the root RectTransform).
    Rect RectInSpaceOf(const RectTransform* ancestor) const;
    // The rect in canvas space.
    Rect canvasRect() const;
    // The root canvas this element lays out in, or null.
    Canvas* rootCanvas() const;
    // A canvas-space point in this element's own space (pivot at the origin).
    Vector2 CanvasToLocal(Vector2 canvasPoint) const;

    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Anchors to one edge of the parent, inset from it, with the given size.
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

    // World corners in the order lower-left, upper-left, upper-right, lower-right
    // (on a curved canvas: where those canvas points lie on the cylinder).
    void GetWorldCorners(Vector3 (&corners)[4]) const;

    void Awake() override { SyncTransforms(); }

private:
    // Moves the Transform of this element and of every element below it to its pivot point.
    void SyncTransforms();
    const RectTransform* CanvasSpaceRoot() const;

    Vector2 aMin{0.5f, 0.5f};
    Vector2 aMax{0.5f, 0.5f};
    Vector2 pivotPoint{0.5f, 0.5f};
    Vector2 anchored;
    Vector2 delta{100.0f, 100.0f};
};

class RectTransformUtility {
public:
    // Whether a screen point of camera falls inside the element's rect, as
    // projected by that camera (a null camera: Camera::main()).
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                             const Camera* camera);
};

} // namespace Engine::UI
