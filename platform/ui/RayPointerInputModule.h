#pragma once
// The pointer module of world-space UI: each pointer is a ray and a button
// (tracked controllers, a gaze, a test). Its owner sets every pointer's ray and
// button state (SetPointer), and Process() (run once a frame by the event
// system, or called by a test) casts each ray against the canvases and sends
// the pointer events to the top-most control under it:
//   - press: pointer down to the nearest down handler at or above the control
//     (the nearest click handler takes the press when there is none), the
//     selection cleared when the press lands outside what is selected, and
//     potential drag to the nearest drag handler;
//   - release: pointer up to the object that took the press, click to it when
//     the release is over it too (nearest click handler) and no drag began,
//     end drag when a drag runs;
//   - move: exit to each object that the pointer left and enter to each it
//     reached, below their common parent (so a card keeps its hover while the
//     pointer moves onto a button inside it);
//   - drag: once the pressed pointer moved more than the event system's
//     pixelDragThreshold() from where it was pressed (at once when a handler
//     cleared useDragThreshold), begin drag, then drag on every move, to the
//     drag handler found at the press; the press is given up (pointer up, no
//     click) when that is another object;
//   - scroll: to the nearest scroll handler at or above the control.
// Events of one pointer in one frame go in the order press, release, move,
// drag, scroll.
// Threads: main thread only; a component its GameObject owns.
#include <limits>
#include <map>
#include <vector>

#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/BaseInputModule.h"
#include "platform/ui/EventData.h"

namespace Engine::UI {

class Canvas;

class RayPointerInputModule : public ComponentT<RayPointerInputModule, BaseInputModule> {
public:
    RayPointerInputModule() = default;
    // A copy has the settings, not the pointers.
    RayPointerInputModule(const RayPointerInputModule& other)
        : ComponentT(other), maxDistance(other.maxDistance) {}
    std::string_view TypeName() const override { return "RayPointerInputModule"; }

    // Creates the pointer on first use. The state is read by the next Process().
    void SetPointer(int pointerId, const Ray& ray, bool pressed);
    // Adds a scroll (x, y) to the pointer's next Process().
    void Scroll(int pointerId, Vector2 delta);
    // The pointer goes at once: a held press ends without a click (pointer up,
    // end drag) and the pointer exits what it was over.
    void RemovePointer(int pointerId);
    bool HasPointer(int pointerId) const { return pointers.count(pointerId) > 0; }
    const PointerEventData* GetPointerEventData(int pointerId) const;

    float maxRayDistance() const { return maxDistance; }
    void SetMaxRayDistance(float value) { maxDistance = value; }

    void Process() override;
    bool IsPointerOverGameObject(int pointerId) const override;

    void OnDisable() override;

private:
    struct PointerState {
        Ray ray;
        bool pressed = false;
        bool wasPressed = false;
        bool hasPosition = false;
        bool removed = false;
        Vector2 pendingScroll;
        Ref<Canvas> pressCanvas;
        PointerEventData data;
    };

    void ProcessPointer(PointerState& state);
    void ProcessPress(PointerState& state, GameObject* target);
    void ProcessRelease(PointerState& state, GameObject* target);
    void ProcessDrag(PointerState& state);
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);
    // Ends a press and leaves all hovered objects.
    void Release(PointerState& state);

    float maxDistance = std::numeric_limits<float>::infinity();
    std::map<int, PointerState> pointers;
    bool processing = false;
};

} // namespace Engine::UI
