#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/ui/RectTransform.h"

namespace Engine::UI {

void Slider::SetMinValue(float value) {
    minimum = value;
    Set(current, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    maximum = value;
    Set(current, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    whole = value;
    Set(current, true);
    UpdateVisuals();
}

float Slider::Clamp(float value) const {
    float v = Mathf::Clamp(value, Mathf::Min(minimum, maximum), Mathf::Max(minimum, maximum));
    return whole ? std::nearbyint(v) : v; // halves to even, as the engine rounds
}

void Slider::Set(float value, bool notify) {
    float v = Clamp(value);
    if (v == current)
        return;
    current = v;
    UpdateVisuals();
    if (notify)
        onValueChanged.Invoke(current);
}

float Slider::normalizedValue() const {
    if (minimum == maximum)
        return 0.0f;
    return Mathf::InverseLerp(minimum, maximum, current);
}

void Slider::SetNormalizedValue(float value) {
    SetValue(Mathf::Lerp(minimum, maximum, value));
}

void Slider::SetFillRect(RectTransform* value) {
    fill = value;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* value) {
    handle = value;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    if (Reversed())
        n = 1.0f - n;
    int axis = Vertical() ? 1 : 0;
    auto setAxis = [axis](Vector2 v, float x) {
        (axis == 0 ? v.x : v.y) = x;
        return v;
    };
    if (auto* f = fill.Get()) {
        Vector2 amin = f->anchorMin(), amax = f->anchorMax();
        if (Reversed())
            f->SetAnchors(setAxis(amin, n), setAxis(amax, 1.0f));
        else
            f->SetAnchors(setAxis(amin, 0.0f), setAxis(amax, n));
    }
    if (auto* h = handle.Get())
        h->SetAnchors(setAxis(h->anchorMin(), n), setAxis(h->anchorMax(), n));
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    RectTransform* track = nullptr;
    if (auto* h = handle.Get())
        track = h->parentRect();
    else if (auto* f = fill.Get())
        track = f->parentRect();
    if (!track)
        track = RectTransform::Of(gameObject());
    Rect r = track->canvasRect();
    float t = Vertical() ? (r.height > 0 ? (eventData.position.y - r.y) / r.height : 0.0f)
                         : (r.width > 0 ? (eventData.position.x - r.x) / r.width : 0.0f);
    t = Mathf::Clamp01(t);
    if (Reversed())
        t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (eventData.button == InputButton::Left && IsActive() && IsInteractable())
        UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void Slider::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left)
        return;
    dragging = true;
    onBeginDrag.Invoke();
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left && IsActive() && IsInteractable())
        UpdateDrag(eventData);
}

void Slider::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !dragging)
        return;
    dragging = false;
    onEndDrag.Invoke();
}

void Slider::OnDisable() {
    Selectable::OnDisable();
    dragging = false;
}

} // namespace Engine::UI
