/*
 * Builds a small UI scene for each test and turns handler calls into text that a test can compare.
 * SetUp puts the event system and the input module on one object, the Make functions add canvases,
 * rects and buttons to the scene, and RayTo with Point or ClickAt sends rays from the viewer into
 * pointer 0 of that module. Recorders attached by Record append to the fixture's one log, so
 * entries of several objects stand in the order in which the handlers ran.
 */
#pragma once
// Shared set-up of the UI tests: a runtime on a manual clock, an event system
// with a ray pointer module, world-space canvases facing a viewer that looks
// along +Z, and a recorder of UI events.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/input/Keyboard.h"
#include "platform/framework/input/Mouse.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/Image.h"
#include "platform/ui/RayPointerInputModule.h"
#include "platform/ui/RectTransform.h"
#include "testing/FrameDriver.h"

namespace UiTesting {

using namespace Engine;
using namespace Engine::UI;

// Writes "<tag>:<event>" for every UI event it receives.
struct EventRecorder : ComponentT<EventRecorder>,
                       IPointerEnterHandler,
                       IPointerExitHandler,
                       IPointerDownHandler,
                       IPointerUpHandler,
                       IPointerClickHandler,
                       IInitializePotentialDragHandler,
                       IBeginDragHandler,
                       IDragHandler,
                       IEndDragHandler,
                       IScrollHandler,
                       ISelectHandler,
                       IDeselectHandler {
    // Not owned; the vector must outlive the recorder's last event. While it is null, events are
    // dropped silently.
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void Note(const std::string& what) {
        if (log)
            log->push_back(tag + ":" + what);
    }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnInitializePotentialDrag(PointerEventData&) override { Note("potentialDrag"); }
    void OnBeginDrag(PointerEventData&) override { Note("beginDrag"); }
    void OnDrag(PointerEventData& e) override {
        // Only the horizontal part is logged, rounded to the nearest whole number: a delta.x of
        // 12.4 gives "drag(12)", and a purely vertical move gives "drag(0)".
        Note("drag(" + std::to_string(std::lround(e.delta.x)) + ")");
    }
    void OnEndDrag(PointerEventData&) override { Note("endDrag"); }
    void OnScroll(PointerEventData& e) override {
        Note("scroll(" + std::to_string(std::lround(e.scrollDelta.y)) + ")");
    }
    void OnSelect(BaseEventData&) override { Note("select"); }
    void OnDeselect(BaseEventData&) override { Note("deselect"); }
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keyboard and mouse state is reached through static calls and not held by the fixture, so
        // it is reset both before and after each test to keep one test's input out of the next.
        Framework::Input::Keyboard::Reset();
        Framework::Input::Mouse::Reset();
        auto* esObject = GameObject::Create("EventSystem");
        eventSystem = esObject->AddComponent<EventSystem>();
        module = esObject->AddComponent<RayPointerInputModule>();
    }
    void TearDown() override {
        Framework::Input::Keyboard::Reset();
        Framework::Input::Mouse::Reset();
    }

    // A canvas centred at position, facing the viewer at -Z, one world unit per canvas unit.
    Canvas* MakeCanvas(const std::string& name, Vector3 position, Vector2 size, float curveRadius = 0.0f) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        auto* canvas = go->AddComponent<Canvas>();
        RectTransform::Of(go)->SetSizeDelta(size);
        canvas->SetCurveRadius(curveRadius);
        return canvas;
    }

    // A rect centred at the canvas-space point centre of its parent's centre.
    GameObject* MakeRect(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size) {
        // Only position and size are set here; the result is centred as described as long as
        // anchors and pivot keep their defaults.
        auto* go = GameObject::Create(name, parent);
        auto* rt = RectTransform::Of(go);
        rt->SetAnchoredPosition(centre);
        rt->SetSizeDelta(size);
        return go;
    }
    Image* MakeImage(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size) {
        return MakeRect(name, parent, centre, size)->AddComponent<Image>();
    }
    // The image sits on the button's own object and serves as its target graphic. A null clicks
    // leaves the button without a subscriber; otherwise the counter must live as long as the
    // connection.
    Button* MakeButton(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size,
                       int* clicks) {
        auto* image = MakeImage(name, parent, centre, size);
        auto* button = image->gameObject()->AddComponent<Button>();
        button->SetTargetGraphic(image);
        if (clicks)
            connections.push_back(button->onClick.Subscribe([clicks] { ++*clicks; }));
        return button;
    }
    // Give each recorded object its own tag, since all recorders share one log and the tag is what
    // tells their entries apart.
    EventRecorder* Record(GameObject* go, const std::string& tag) {
        auto* r = go->AddComponent<EventRecorder>();
        r->log = &log;
        r->tag = tag;
        return r;
    }

    // From the viewer toward a canvas-space point of canvas.
    Ray RayTo(const Canvas* canvas, Vector2 canvasPoint) const {
        // The direction is the plain difference of two points: for a flat canvas at the origin and
        // the canvas point (3, 0), it is (3, 0, 10).
        return Ray(viewer, canvas->CanvasToWorld(canvasPoint) - viewer);
    }
    // One frame of pointer 0.
    void Point(const Ray& ray, bool pressed) {
        module->SetPointer(0, ray, pressed);
        module->Process();
    }
    // Hover, press and release take one frame each, because a press or release shows only as a
    // change of the pressed flag between frames. The pointer ends released, ready for the next
    // click.
    void ClickAt(const Ray& ray) {
        Point(ray, false);
        Point(ray, true);
        Point(ray, false);
    }

    // Declared first, so it is constructed before SetUp creates objects and destroyed after the
    // connections below.
    Testing::FrameDriver driver;
    EventSystem* eventSystem = nullptr;
    RayPointerInputModule* module = nullptr;
    Vector3 viewer{0, 0, -10};
    std::vector<std::string> log;
    // Holds the click subscriptions made by MakeButton; dropping a connection ends its
    // subscription.
    std::vector<Connection> connections;
};

} // namespace UiTesting
