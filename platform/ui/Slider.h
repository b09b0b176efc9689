#pragma once
// A slider over [minValue, maxValue]. The value is clamped into the range (and
// rounded when wholeNumbers is set); SetValue raises onValueChanged when the
// value changes, SetValueWithoutNotify does not. While interactable, pressing
// the slider and dragging it set the value from the pointer's place along the
// slider's track (the handle's parent rect when a handle is set, else the
// fill's parent, else the slider's own rect). Dragging begins without a
// threshold. onBeginDrag and onEndDrag bracket a drag; components on the same
// object that handle begin and end drag get those events too.
// Threads: main thread only; a component its GameObject owns.
#include "platform/engine/scene/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace Engine::UI {

class RectTransform;

class Slider : public ComponentT<Slider, Selectable>,
               public IInitializePotentialDragHandler,
               public IBeginDragHandler,
               public IDragHandler,
               public IEndDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Slider() = default;
    // A copy starts without a drag.
    Slider(const Slider& other)
        : ComponentT(other), minimum(other.minimum), maximum(other.maximum), whole(other.whole),
          current(other.current), dir(other.dir), fill(other.fill), handle(other.handle) {}
    std::string_view TypeName() const override { return "Slider"; }

    float minValue() const { return minimum; }
    void SetMinValue(float value);
    float maxValue() const { return maximum; }
    void SetMaxValue(float value);
    bool wholeNumbers() const { return whole; }
    void SetWholeNumbers(bool value);
    float value() const { return current; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // Where the value lies in the range, 0 to 1 (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float value);
    Direction direction() const { return dir; }
    void SetDirection(Direction value) { dir = value; }

    RectTransform* fillRect() const { return fill.Get(); }
    void SetFillRect(RectTransform* value);
    RectTransform* handleRect() const { return handle.Get(); }
    void SetHandleRect(RectTransform* value);

    bool isDragging() const { return dragging; }
    UIEvent<float> onValueChanged;
    UIEvent<> onBeginDrag;
    UIEvent<> onEndDrag;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnDisable() override;

private:
    void Set(float value, bool notify);
    float Clamp(float value) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);
    bool Reversed() const { return dir == Direction::RightToLeft || dir == Direction::TopToBottom; }
    bool Vertical() const { return dir == Direction::BottomToTop || dir == Direction::TopToBottom; }

    float minimum = 0.0f;
    float maximum = 1.0f;
    bool whole = false;
    float current = 0.0f;
    Direction dir = Direction::LeftToRight;
    Ref<RectTransform> fill;
    Ref<RectTransform> handle;
    bool dragging = false;
};

} // namespace Engine::UI
