#pragma once
// What the UI event system tells its handlers.
//
// Positions are canvas-space points (RectTransform.h) of the canvas the
// pointer is on; while a button is held they are measured on the canvas where
// the press began, also when the ray has left every control, so drags go on
// smoothly. Distances and the drag threshold are in canvas units.
// Threads: main thread only; the event system owns the data it hands out for one delivery.
#include <cstdint>
#include <vector>

#include "platform/engine/math/Math.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"

namespace Engine::UI {

class Canvas;
class EventSystem;
class BaseInputModule;

struct RaycastResult {
    Ref<GameObject> gameObject; // the graphic's object
    Ref<Canvas> canvas;         // the canvas the graphic sorts with
    float distance = 0.0f;      // from the ray's origin, world units
    int sortingOrder = 0;
    int depth = 0; // drawing order within its canvas; higher is on top
    int index = 0; // position in the sorted list
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition; // canvas-space point of the hit

    bool isValid() const { return static_cast<bool>(gameObject); }
    void Clear() { *this = RaycastResult{}; }
};

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* eventSystem = nullptr) : system(eventSystem) {}
    virtual ~BaseEventData() = default;

    bool used() const { return isUsed; }
    void Use() { isUsed = true; }
    void Reset() { isUsed = false; }
    EventSystem* eventSystem() const { return system; }
    GameObject* selectedObject() const;

    BaseInputModule* currentInputModule = nullptr;

private:
    EventSystem* system;
    bool isUsed = false;
};

enum class InputButton { Left, Right, Middle };

class PointerEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;

    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    InputButton button = InputButton::Left;
    bool dragging = false;
    bool useDragThreshold = true;
    bool eligibleForClick = false;
    int clickCount = 0;
    float clickTime = 0.0f;
    // The ray this pointer cast in the frame of the event.
    Ray ray;

    Ref<GameObject> pointerEnter; // the object the pointer is over
    Ref<GameObject> pointerPress; // the object that took the press
    Ref<GameObject> lastPress;
    Ref<GameObject> rawPointerPress; // the object under the pointer when pressed
    Ref<GameObject> pointerDrag;     // the object that takes the drag
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered; // pointerEnter and its parents that got enter

    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.SqrMagnitude() > 0.0f; }
};

} // namespace Engine::UI
