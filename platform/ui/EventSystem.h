#pragma once
// The UI event system: the selected object, and the input module that turns
// pointers into events. current() is the most recently enabled event system
// still enabled. Main thread only.
//
// Selection: SetSelectedGameObject sends deselect to the old selection, then
// select to the new one (each to every select handler of that object). A
// request made while a selection change runs is refused, as the engine does,
// with a logged error.
#include <vector>

#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/BaseInputModule.h"
#include "platform/ui/EventData.h"

namespace Engine::UI {

class EventSystem : public ComponentT<EventSystem> {
public:
    std::string_view TypeName() const override { return "EventSystem"; }

    static EventSystem* current();

    GameObject* currentSelectedGameObject() const { return selected.Get(); }
    void SetSelectedGameObject(GameObject* object);
    bool alreadySelecting() const { return selecting; }
    // Selected when the event system starts.
    GameObject* firstSelectedGameObject() const { return firstSelected.Get(); }
    void SetFirstSelectedGameObject(GameObject* object) { firstSelected = object; }

    // How far (canvas units) a pressed pointer moves before a drag begins.
    int pixelDragThreshold() const { return dragThreshold; }
    void SetPixelDragThreshold(int value) { dragThreshold = value < 0 ? 0 : value; }

    // True while some pointer (or the one with that id) rests on a UI object.
    bool IsPointerOverGameObject() const { return IsPointerOverGameObject(-1); }
    bool IsPointerOverGameObject(int pointerId) const;

    // The first enabled input module on this object.
    BaseInputModule* currentInputModule() const;

    static void RaycastAll(const Ray& ray, std::vector<RaycastResult>& results);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

private:
    Ref<GameObject> selected;
    Ref<GameObject> firstSelected;
    bool selecting = false;
    int dragThreshold = 10;
};

} // namespace Engine::UI
