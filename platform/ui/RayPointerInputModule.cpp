#include "platform/ui/RayPointerInputModule.h"

#include <algorithm>

#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/GraphicRaycaster.h"

namespace Engine::UI {
namespace {

constexpr float kDoubleClickSeconds = 0.3f;

GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = x->parent())
        for (GameObject* y = b; y; y = y->parent())
            if (x == y)
                return x;
    return nullptr;
}

} // namespace

void RayPointerInputModule::SetPointer(int pointerId, const Ray& ray, bool pressed) {
    auto [it, added] = pointers.try_emplace(pointerId);
    PointerState& state = it->second;
    if (added) {
        state.data = PointerEventData(eventSystem());
        state.data.pointerId = pointerId;
    }
    state.removed = false;
    state.ray = ray;
    state.pressed = pressed;
}

void RayPointerInputModule::Scroll(int pointerId, Vector2 delta) {
    auto it = pointers.find(pointerId);
    if (it != pointers.end())
        it->second.pendingScroll += delta;
}

void RayPointerInputModule::RemovePointer(int pointerId) {
    auto it = pointers.find(pointerId);
    if (it == pointers.end())
        return;
    Release(it->second);
    if (processing)
        it->second.removed = true; // erased when Process() ends
    else
        pointers.erase(it);
}

const PointerEventData* RayPointerInputModule::GetPointerEventData(int pointerId) const {
    auto it = pointers.find(pointerId);
    return it == pointers.end() || it->second.removed ? nullptr : &it->second.data;
}

bool RayPointerInputModule::IsPointerOverGameObject(int pointerId) const {
    for (auto& [id, state] : pointers) {
        if (state.removed || (pointerId != -1 && id != pointerId))
            continue;
        if (state.data.pointerEnter)
            return true;
    }
    return false;
}

void RayPointerInputModule::Process() {
    if (processing)
        return;
    processing = true;
    std::vector<int> ids;
    for (auto& [id, state] : pointers)
        ids.push_back(id);
    for (int id : ids) {
        auto it = pointers.find(id);
        if (it != pointers.end() && !it->second.removed)
            ProcessPointer(it->second);
    }
    std::erase_if(pointers, [](const auto& entry) { return entry.second.removed; });
    processing = false;
}

void RayPointerInputModule::OnDisable() {
    for (auto& [id, state] : pointers)
        Release(state);
    pointers.clear();
}

void RayPointerInputModule::ProcessPointer(PointerState& state) {
    PointerEventData& data = state.data;
    data.Reset();
    data.currentInputModule = this;
    data.ray = state.ray;

    std::vector<RaycastResult> results;
    GraphicRaycaster::RaycastAll(state.ray, results, maxDistance);
    data.pointerCurrentRaycast = results.empty() ? RaycastResult{} : results.front();
    GameObject* target = data.pointerCurrentRaycast.gameObject.Get();

    // While held, the pointer is measured on the canvas it pressed.
    bool havePosition = false;
    Vector2 position = data.position;
    if (state.wasPressed && state.pressCanvas) {
        if (auto hit = state.pressCanvas->IntersectRay(state.ray)) {
            position = hit->canvasPoint;
            havePosition = true;
        }
    } else if (target) {
        position = data.pointerCurrentRaycast.screenPosition;
        havePosition = true;
    }
    data.delta = state.hasPosition && havePosition ? position - data.position : Vector2::zero;
    if (havePosition) {
        data.position = position;
        state.hasPosition = true;
    }

    if (state.pressed && !state.wasPressed)
        ProcessPress(state, target);
    else if (!state.pressed && state.wasPressed)
        ProcessRelease(state, target);
    state.wasPressed = state.pressed;

    HandlePointerExitAndEnter(data, target);
    if (state.pressed)
        ProcessDrag(state);

    if (state.pendingScroll.SqrMagnitude() > 0.0f) {
        data.scrollDelta = state.pendingScroll;
        state.pendingScroll = Vector2::zero;
        ExecuteEvents::ExecuteHierarchy(target, data, &IScrollHandler::OnScroll);
        data.scrollDelta = Vector2::zero;
    }
}

void RayPointerInputModule::ProcessPress(PointerState& state, GameObject* target) {
    PointerEventData& data = state.data;
    data.eligibleForClick = true;
    data.delta = Vector2::zero;
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    Canvas* canvas = data.pointerCurrentRaycast.canvas.Get();
    state.pressCanvas = canvas ? canvas->rootCanvas() : nullptr;

    if (EventSystem* es = eventSystem()) {
        GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(target);
        if (selectHandler != es->currentSelectedGameObject())
            es->SetSelectedGameObject(nullptr);
    }
    // Enter comes before down when the pointer arrived in this very frame.
    HandlePointerExitAndEnter(data, target);

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy(target, data, &IPointerDownHandler::OnPointerDown);
    if (!pressed)
        pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);

    float now = static_cast<float>(Time::unscaledTime());
    if (pressed && pressed == data.lastPress.Get() && now - data.clickTime < kDoubleClickSeconds)
        ++data.clickCount;
    else
        data.clickCount = 1;
    data.clickTime = now;

    data.pointerPress = pressed;
    data.rawPointerPress = target;
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(target);
    if (data.pointerDrag)
        ExecuteEvents::Execute(data.pointerDrag.Get(), data,
                               &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void RayPointerInputModule::ProcessRelease(PointerState& state, GameObject* target) {
    PointerEventData& data = state.data;
    GameObject* pressed = data.pointerPress.Get();
    ExecuteEvents::Execute(pressed, data, &IPointerUpHandler::OnPointerUp);
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
    if (pressed && pressed == clickHandler && data.eligibleForClick)
        ExecuteEvents::Execute(pressed, data, &IPointerClickHandler::OnPointerClick);
    data.eligibleForClick = false;
    data.lastPress = pressed;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    if (data.pointerDrag && data.dragging)
        ExecuteEvents::Execute(data.pointerDrag.Get(), data, &IEndDragHandler::OnEndDrag);
    data.dragging = false;
    data.pointerDrag = nullptr;
    state.pressCanvas = nullptr;
}

void RayPointerInputModule::ProcessDrag(PointerState& state) {
    PointerEventData& data = state.data;
    if (!data.pointerDrag || !data.IsPointerMoving())
        return;
    if (!data.dragging) {
        EventSystem* es = eventSystem();
        float threshold = es ? static_cast<float>(es->pixelDragThreshold()) : 10.0f;
        bool start = !data.useDragThreshold ||
                     (data.pressPosition - data.position).SqrMagnitude() >= threshold * threshold;
        if (!start)
            return;
        ExecuteEvents::Execute(data.pointerDrag.Get(), data, &IBeginDragHandler::OnBeginDrag);
        data.dragging = true;
    }
    if (data.pointerPress != data.pointerDrag) {
        ExecuteEvents::Execute(data.pointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute(data.pointerDrag.Get(), data, &IDragHandler::OnDrag);
}

void RayPointerInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
    GameObject* current = data.pointerEnter.Get();
    if (!newEnter || !current) {
        auto hovered = data.hovered;
        data.hovered.clear();
        for (auto& h : hovered)
            ExecuteEvents::Execute(h.Get(), data, &IPointerExitHandler::OnPointerExit);
        data.pointerEnter = nullptr;
        if (!newEnter)
            return;
    }
    if (current == newEnter)
        return;
    GameObject* commonRoot = FindCommonRoot(current, newEnter);
    for (GameObject* t = current; t && t != commonRoot; t = t->parent()) {
        std::erase_if(data.hovered, [t](const Ref<GameObject>& h) { return !h || h.Get() == t; });
        ExecuteEvents::Execute(t, data, &IPointerExitHandler::OnPointerExit);
    }
    data.pointerEnter = newEnter;
    for (GameObject* t = newEnter; t && t != commonRoot; t = t->parent()) {
        data.hovered.emplace_back(t);
        ExecuteEvents::Execute(t, data, &IPointerEnterHandler::OnPointerEnter);
    }
}

void RayPointerInputModule::Release(PointerState& state) {
    PointerEventData& data = state.data;
    if (state.wasPressed || data.pointerPress || data.pointerDrag) {
        ExecuteEvents::Execute(data.pointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
        if (data.pointerDrag && data.dragging)
            ExecuteEvents::Execute(data.pointerDrag.Get(), data, &IEndDragHandler::OnEndDrag);
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
        data.pointerDrag = nullptr;
        data.dragging = false;
        data.eligibleForClick = false;
    }
    state.wasPressed = state.pressed = false;
    state.pressCanvas = nullptr;
    HandlePointerExitAndEnter(data, nullptr);
}

} // namespace Engine::UI
