#include <algorithm>
#include <stdexcept>

#include "platform/ui/EventTrigger.h"

#include "UiFixture.h"
#include "testing/LogCapture.h"

using namespace UiTesting;

namespace {

class DragTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas("Canvas", {0, 0, 0}, {400, 200});
        auto* outer = MakeRect("Outer", canvas->gameObject(), {0, 0}, {300, 150});
        Record(outer, "outer");
        list = MakeRect("List", outer, {0, 0}, {200, 100}); // takes the drag
        Record(list, "list");
        MakeImage("Item", list, {0, 0}, {50, 50}); // a graphic without handlers
        log.clear();
    }
    Ray At(float x) { return RayTo(canvas, {x, 0}); }

    Canvas* canvas = nullptr;
    GameObject* list = nullptr;
};

} // namespace

TEST_F(DragTest, DragEventsGoToTheNearestHandlerUpTheHierarchy) {
    Point(At(0), false);
    Point(At(0), true);
    Point(At(5), true);  // under the threshold of 10
    Point(At(12), true); // past it
    Point(At(20), true);
    Point(At(20), false);
    EXPECT_EQ(log, (std::vector<std::string>{"list:enter", "outer:enter", "list:down", "list:potentialDrag",
                                             "list:beginDrag", "list:drag(7)", "list:drag(8)", "list:up",
                                             "list:click", "list:endDrag"}))
        << "the press and the drag went to one object, so the click survives the drag";
}

TEST_F(DragTest, ADragGoesOnOffTheControlsAndEndsWithoutAClick) {
    Point(At(0), true);
    Point(At(60), true);  // off the item: the ray now hits nothing
    Point(At(150), true); // still measured on the pressed canvas
    Point(At(150), false);
    EXPECT_EQ(log, (std::vector<std::string>{"list:enter", "outer:enter", "list:down", "list:potentialDrag",
                                             "list:exit", "outer:exit", "list:beginDrag", "list:drag(60)",
                                             "list:drag(90)", "list:up", "list:endDrag"}));
    const PointerEventData* data = module->GetPointerEventData(0);
    EXPECT_FALSE(data->dragging);
    EXPECT_EQ(data->pressPosition, (Vector2{0, 0}));
}

TEST_F(DragTest, APressTakenByAnotherObjectIsGivenUpWhenTheDragBegins) {
    struct PressRecorder : ComponentT<PressRecorder>, IPointerDownHandler, IPointerUpHandler {
        std::vector<std::string>* log = nullptr;
        void OnPointerDown(PointerEventData&) override { log->push_back("button:down"); }
        void OnPointerUp(PointerEventData&) override { log->push_back("button:up"); }
    };
    int clicks = 0;
    auto* button = MakeButton("Button", list, {0, 0}, {40, 40}, &clicks);
    button->gameObject()->AddComponent<PressRecorder>()->log = &log;
    log.clear();
    Point(At(0), true);
    Point(At(15), true);
    Point(At(15), false);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(log,
              (std::vector<std::string>{"list:enter", "outer:enter", "button:down", "list:potentialDrag",
                                        "list:beginDrag", "button:up", "list:drag(15)", "list:endDrag"}));
}

TEST_F(DragTest, RemovingAPointerMidDragEndsItWithoutAClick) {
    Point(At(0), true);
    Point(At(20), true);
    log.clear();
    module->RemovePointer(0);
    EXPECT_EQ(log, (std::vector<std::string>{"list:up", "list:endDrag", "list:exit", "outer:exit"}));
    EXPECT_EQ(module->GetPointerEventData(0), nullptr);
}

TEST_F(DragTest, ScrollGoesToTheNearestScrollHandler) {
    Point(At(0), false);
    log.clear();
    module->Scroll(0, {0, 3});
    module->Process();
    EXPECT_EQ(log, (std::vector<std::string>{"list:scroll(3)"}));
    module->Process();
    EXPECT_EQ(log.size(), 1u) << "a scroll is delivered once";
}

TEST_F(UiTest, PressingSelectsAndPressingElsewhereDeselects) {
    auto* canvas = MakeCanvas("Canvas", {0, 0, 0}, {400, 200});
    auto* a = MakeButton("A", canvas->gameObject(), {-100, 0}, {50, 50}, nullptr);
    auto* b = MakeButton("B", canvas->gameObject(), {100, 0}, {50, 50}, nullptr);
    Record(a->gameObject(), "a");
    Record(b->gameObject(), "b");
    ClickAt(RayTo(canvas, {-100, 0}));
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), a->gameObject());
    EXPECT_TRUE(a->hasSelection());
    ClickAt(RayTo(canvas, {100, 0}));
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), b->gameObject());
    ClickAt(RayTo(canvas, {0, 0})); // on the canvas, on no control
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
    std::vector<std::string> selection;
    for (auto& line : log)
        if (line.find("select") != std::string::npos)
            selection.push_back(line);
    EXPECT_EQ(selection, (std::vector<std::string>{"a:select", "a:deselect", "b:select", "b:deselect"}));
}

TEST_F(UiTest, AFailingHandlerIsLoggedAndTheOthersStillRun) {
    struct Failing : ComponentT<Failing>, IPointerClickHandler {
        void OnPointerClick(PointerEventData&) override { throw std::runtime_error("click failed"); }
    };
    Testing::LogCapture logs;
    auto* canvas = MakeCanvas("Canvas", {0, 0, 0}, {400, 200});
    int clicks = 0;
    auto* button = MakeButton("Button", canvas->gameObject(), {0, 0}, {50, 50}, &clicks);
    button->gameObject()->AddComponent<Failing>();
    ClickAt(RayTo(canvas, {0, 0}));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(logs.Has(LogLevel::Exception, "click failed"));
}

TEST_F(UiTest, OnlyTheCurrentEventSystemRunsItsModule) {
    auto* canvas = MakeCanvas("Canvas", {0, 0, 0}, {400, 200});
    int clicks = 0;
    MakeButton("Button", canvas->gameObject(), {0, 0}, {50, 50}, &clicks);
    EXPECT_EQ(EventSystem::current(), eventSystem);
    auto* second = GameObject::Create("Second")->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(), second);
    second->SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), eventSystem);

    module->SetPointer(0, RayTo(canvas, {0, 0}), true);
    driver.Step();
    module->SetPointer(0, RayTo(canvas, {0, 0}), false);
    driver.Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, AnEventTriggerCatchesDragsUntilDisabledThenTheScrollViewGetsThem) {
    // Begin and end drag reach every handler on the drag object, the scroll
    // view's own and a watcher's beside it.
    struct DragWatcher : ComponentT<DragWatcher>, IBeginDragHandler, IEndDragHandler {
        std::vector<std::string>* log = nullptr;
        void OnBeginDrag(PointerEventData&) override { log->push_back("watcher:begin"); }
        void OnEndDrag(PointerEventData&) override { log->push_back("watcher:end"); }
    };
    auto* canvas = MakeCanvas("Canvas", {0, 0, 0}, {400, 200});
    auto* view = MakeImage("View", canvas->gameObject(), {0, 0}, {200, 100});
    auto* scrollStandIn = Record(view->gameObject(), "view");
    view->gameObject()->AddComponent<DragWatcher>()->log = &log;
    auto* item = MakeImage("Item", view->gameObject(), {0, 0}, {50, 50});
    auto* trigger = item->gameObject()->AddComponent<EventTrigger>();
    int hovers = 0, drags = 0;
    auto h = trigger->Trigger(EventTriggerType::PointerEnter).Subscribe([&](BaseEventData&) { ++hovers; });
    auto d = trigger->Trigger(EventTriggerType::Drag).Subscribe([&](BaseEventData& e) {
        ++drags;
        // Passing the drag on up, as an element inside a scroll view does.
        ExecuteEvents::ExecuteHierarchy(item->gameObject()->parent(), static_cast<PointerEventData&>(e),
                                        &IDragHandler::OnDrag);
    });
    auto drag = [&] {
        Point(RayTo(canvas, {0, 0}), true);
        Point(RayTo(canvas, {20, 0}), true);
        Point(RayTo(canvas, {20, 0}), false);
    };
    drag();
    EXPECT_EQ(hovers, 1);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "view:beginDrag"), 0) << "the trigger took the drag";
    EXPECT_EQ(std::count(log.begin(), log.end(), "view:drag(20)"), 1) << "passed up by the trigger's handler";

    log.clear();
    trigger->SetEnabled(false);
    drag();
    EXPECT_EQ(log, (std::vector<std::string>{"view:down", "view:potentialDrag", "view:beginDrag",
                                             "watcher:begin", "view:drag(20)", "view:up", "view:click",
                                             "view:endDrag", "watcher:end"}));
    (void)scrollStandIn;
}
