#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/engine/runtime/Runtime.h"
#include "platform/ui/RectTransform.h"

namespace Engine::UI {

RectTransform* ScrollRect::content() const {
    return contentRect.Get();
}
void ScrollRect::SetViewport(RectTransform* value) {
    viewportRect = value;
}

void ScrollRect::SetContent(RectTransform* value) {
    contentRect = value;
    ApplyContentPosition();
}

RectTransform* ScrollRect::viewport() const {
    if (auto* v = viewportRect.Get())
        return v;
    return RectTransform::Of(gameObject());
}

Vector2 ScrollRect::HiddenSize() const {
    auto* c = contentRect.Get();
    if (!c)
        return Vector2::zero;
    RectTransform* view = viewport();
    Rect content = c->RectInSpaceOf(view);
    Rect viewRect = view->rect();
    return {Mathf::Max(0.0f, content.width - viewRect.width),
            Mathf::Max(0.0f, content.height - viewRect.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    Vector2 clamped{Mathf::Clamp01(value.x), Mathf::Clamp01(value.y)};
    if (clamped == position)
        return;
    position = clamped;
    ApplyContentPosition();
    onValueChanged.Invoke(position);
}

void ScrollRect::ApplyContentPosition() {
    auto* c = contentRect.Get();
    if (!c)
        return;
    RectTransform* view = viewport();
    Rect content = c->RectInSpaceOf(view);
    Rect viewRect = view->rect();
    Vector2 hidden = HiddenSize();
    Vector2 shift;
    if (hidden.x > 0.0f)
        shift.x = (viewRect.xMin() - position.x * hidden.x) - content.xMin();
    if (hidden.y > 0.0f)
        shift.y = (viewRect.yMax() + (1.0f - position.y) * hidden.y) - content.yMax();
    if (shift.SqrMagnitude() > 0.0f)
        c->SetAnchoredPosition(c->anchoredPosition() + shift);
}

void ScrollRect::MoveContentBy(Vector2 displacement) {
    Vector2 hidden = HiddenSize();
    Vector2 next = position;
    if (canHorizontal && hidden.x > 0.0f)
        next.x -= displacement.x / hidden.x;
    if (canVertical && hidden.y > 0.0f)
        next.y -= displacement.y / hidden.y;
    SetNormalizedPosition(next);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left)
        speed = Vector2::zero;
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !isActiveAndEnabled())
        return;
    dragging = true;
    dragStartPointer = eventData.position;
    dragStartPosition = position;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging || eventData.button != InputButton::Left || !isActiveAndEnabled())
        return;
    Vector2 pointerDelta = eventData.position - dragStartPointer;
    Vector2 hidden = HiddenSize();
    Vector2 next = position;
    if (canHorizontal && hidden.x > 0.0f)
        next.x = dragStartPosition.x - pointerDelta.x / hidden.x;
    if (canVertical && hidden.y > 0.0f)
        next.y = dragStartPosition.y - pointerDelta.y / hidden.y;
    SetNormalizedPosition(next);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left)
        dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled())
        return;
    // Scrolling up shows what lies above; a list that only scrolls sideways
    // takes the vertical wheel as sideways movement.
    Vector2 d{eventData.scrollDelta.x, -eventData.scrollDelta.y};
    if (canHorizontal && !canVertical && std::fabs(d.y) > std::fabs(d.x)) {
        d.x = d.y;
        d.y = 0.0f;
    }
    if (canVertical && !canHorizontal && std::fabs(d.x) > std::fabs(d.y)) {
        d.y = d.x;
        d.x = 0.0f;
    }
    MoveContentBy(d * sensitivity);
}

void ScrollRect::LateUpdate() {
    float dt = static_cast<float>(Time::unscaledDeltaTime());
    Vector2 hidden = HiddenSize();
    if (dragging) {
        if (dt > 0.0f) {
            // Content displacement since the last frame, from the change of position.
            Vector2 moved{-(position.x - lastLatePosition.x) * hidden.x,
                          -(position.y - lastLatePosition.y) * hidden.y};
            Vector2 measured = moved / dt;
            speed = Vector2::Lerp(speed, measured, dt * 10.0f);
        }
    } else if (speed.SqrMagnitude() > 0.0f) {
        if (!hasInertia || dt <= 0.0f) {
            if (!hasInertia)
                speed = Vector2::zero;
        } else {
            speed *= std::pow(deceleration, dt);
            if (std::fabs(speed.x) < 1.0f)
                speed.x = 0.0f;
            if (std::fabs(speed.y) < 1.0f)
                speed.y = 0.0f;
            Vector2 before = position;
            MoveContentBy(speed * dt);
            // An end stops the movement along that axis.
            if ((position.x <= 0.0f || position.x >= 1.0f) && position.x == before.x)
                speed.x = 0.0f;
            if ((position.y <= 0.0f || position.y >= 1.0f) && position.y == before.y)
                speed.y = 0.0f;
        }
    }
    lastLatePosition = position;
}

void ScrollRect::OnDisable() {
    dragging = false;
    speed = Vector2::zero;
}

} // namespace Engine::UI
