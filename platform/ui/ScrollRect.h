#pragma once
// A scroll view: content larger than the viewport, moved by dragging,
// scrolling and code. The position is normalised per axis and always kept in
// [0, 1] (every movement type clamps; there is no elastic overshoot):
// horizontal 0 shows the content's left edge, 1 its right edge; vertical 1
// shows the top, 0 the bottom. onValueChanged carries the new position
// whenever it changes.
//
// The content is expected as a child of the viewport (the scroll view's own
// rect when no viewport is set). Moving it keeps the content's left edge at
// the viewport's left minus position.x x the hidden width, and its top at the
// viewport's top plus (1 - position.y) x the hidden height; along an axis on
// which the content is not larger than the viewport it stays where it is.
//
// velocity() is the content's speed in canvas units per second: measured while
// dragging, and after the drag (with inertia) slowed by decelerationRate per
// second until it falls below 1 or the position reaches an end.
// Threads: main thread only; a component its GameObject owns.
#include "platform/engine/scene/Object.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UIEvent.h"

namespace Engine::UI {

class RectTransform;

class ScrollRect : public ComponentT<ScrollRect>,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    ScrollRect() = default;
    // A copy keeps the settings and the position, not a drag or a speed.
    ScrollRect(const ScrollRect& other)
        : ComponentT(other), contentRect(other.contentRect), viewportRect(other.viewportRect),
          canHorizontal(other.canHorizontal), canVertical(other.canVertical), movement(other.movement),
          hasInertia(other.hasInertia), deceleration(other.deceleration), sensitivity(other.sensitivity),
          position(other.position) {}
    std::string_view TypeName() const override { return "ScrollRect"; }

    RectTransform* content() const;
    void SetContent(RectTransform* value);
    RectTransform* viewport() const;
    void SetViewport(RectTransform* value);
    bool horizontal() const { return canHorizontal; }
    void SetHorizontal(bool value) { canHorizontal = value; }
    bool vertical() const { return canVertical; }
    void SetVertical(bool value) { canVertical = value; }
    MovementType movementType() const { return movement; }
    void SetMovementType(MovementType value) { movement = value; }
    bool inertia() const { return hasInertia; }
    void SetInertia(bool value) { hasInertia = value; }
    float decelerationRate() const { return deceleration; }
    void SetDecelerationRate(float value) { deceleration = Mathf::Clamp01(value); }
    float scrollSensitivity() const { return sensitivity; }
    void SetScrollSensitivity(float value) { sensitivity = value; }

    Vector2 normalizedPosition() const { return position; }
    void SetNormalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const { return position.x; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition({value, position.y}); }
    float verticalNormalizedPosition() const { return position.y; }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition({position.x, value}); }

    Vector2 velocity() const { return speed; }
    void SetVelocity(Vector2 value) { speed = value; }
    // Ends the inertial movement.
    void StopMovement() { speed = Vector2::zero; }
    bool isDragging() const { return dragging; }

    UIEvent<Vector2> onValueChanged;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void LateUpdate() override;
    void OnDisable() override;

private:
    // The content's size beyond the viewport's, per axis (0 when it fits).
    Vector2 HiddenSize() const;
    // Moves the position by a content displacement in canvas units.
    void MoveContentBy(Vector2 displacement);
    void ApplyContentPosition();

    Ref<RectTransform> contentRect;
    Ref<RectTransform> viewportRect;
    bool canHorizontal = true;
    bool canVertical = true;
    MovementType movement = MovementType::Elastic;
    bool hasInertia = true;
    float deceleration = 0.135f;
    float sensitivity = 1.0f;

    Vector2 position{0.0f, 1.0f};
    Vector2 speed;
    bool dragging = false;
    Vector2 dragStartPointer;
    Vector2 dragStartPosition;
    Vector2 lastLatePosition{0.0f, 1.0f};
};

} // namespace Engine::UI
