#include <cmath>

#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CurvedUIInputModule.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"

using namespace UiTesting;

namespace {

class CurvedCanvasTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        viewer = {0, 0, -100}; // on the cylinder's axis
        curved = MakeCanvas("Curved", {0, 0, 0}, {400, 200}, 100.0f);
        panelButton = MakeButton("Panel", curved->gameObject(), {0, 0}, {400, 200}, &panelClicks);
        front = MakeButton("Front", curved->gameObject(), {120, 0}, {40, 40}, &frontClicks);
        // A flat canvas far behind, with a button along the same line of sight.
        behind = MakeCanvas("Behind", {0, 0, 50}, {2000, 400});
        Vector3 onCurve = curved->CanvasToWorld({120, 0});
        Ray sight(viewer, onCurve - viewer);
        float t = (50.0f - viewer.z) / sight.direction.z;
        float behindX = sight.GetPoint(t).x;
        behindButton =
            MakeButton("BehindButton", behind->gameObject(), {behindX, 0}, {200, 200}, &behindClicks);
    }

    Canvas* curved = nullptr;
    Canvas* behind = nullptr;
    Button* panelButton = nullptr;
    Button* front = nullptr;
    Button* behindButton = nullptr;
    int panelClicks = 0, frontClicks = 0, behindClicks = 0;
};

} // namespace

TEST_F(CurvedCanvasTest, ClickThroughARayReachesTheButtonUnderItOnly) {
    Ray ray = RayTo(curved, {120, 0});
    std::vector<RaycastResult> hits;
    GraphicRaycaster::RaycastAll(ray, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject.Get(), front->gameObject()) << "drawn after the panel: on top";
    EXPECT_EQ(hits[1].gameObject.Get(), panelButton->gameObject());
    EXPECT_EQ(hits[2].gameObject.Get(), behindButton->gameObject()) << "the farther canvas comes last";
    EXPECT_NEAR(hits[0].screenPosition.x, 120.0f, 1e-2f) << "canvas x is the arc length on the cylinder";
    EXPECT_NEAR(hits[0].distance, 100.0f, 1e-2f);

    ClickAt(ray);
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(panelClicks, 0);
    EXPECT_EQ(behindClicks, 0);
}

TEST_F(CurvedCanvasTest, AimingWhereAFlatCanvasWouldHaveTheButtonMissesIt) {
    // (120, 0, 0) is the button's place on a flat canvas; on the curve that
    // line of sight meets the canvas at a smaller arc length, on the panel.
    Ray flatAim(viewer, Vector3{120, 0, 0} - viewer);
    ClickAt(flatAim);
    EXPECT_EQ(frontClicks, 0);
    EXPECT_EQ(panelClicks, 1);
    const PointerEventData* data = module->GetPointerEventData(0);
    ASSERT_NE(data, nullptr);
    EXPECT_NEAR(data->position.x, 100.0f * std::atan2(120.0f, 100.0f), 1e-2f);
}

TEST_F(CurvedCanvasTest, RaysFromBehindOrOutsideTheRectMiss) {
    Ray fromBehind(Vector3{0, 0, 200}, Vector3{0, 0, -1});
    std::vector<RaycastResult> hits;
    GraphicRaycaster::RaycastAll(fromBehind, hits);
    EXPECT_TRUE(hits.empty()) << "canvases are seen from their front only";
    Ray above = RayTo(curved, {0, 150});
    GraphicRaycaster::RaycastAll(above, hits);
    EXPECT_TRUE(hits.empty());
    curved->SetIgnoreReversedGraphics(false);
    behind->SetIgnoreReversedGraphics(false);
    GraphicRaycaster::RaycastAll(fromBehind, hits);
    EXPECT_FALSE(hits.empty());
}

TEST_F(UiTest, CanvasGroupsDecideWhatARayHitsAndWhatReacts) {
    struct Case {
        const char* name;
        bool addGroup;
        bool groupEnabled;
        bool interactable;
        bool blocksRaycasts;
        bool innerIgnoresParent; // an inner group on the button that ignores the outer one
        int frontClicks;
        int behindClicks;
        bool overFront;
    };
    const Case cases[] = {
        {"no group", false, true, true, true, false, 1, 0, true},
        {"not interactable: caught but ignored", true, true, false, true, false, 0, 0, true},
        {"not blocking: passes through", true, true, true, false, false, 0, 1, false},
        {"disabled group counts for nothing", true, false, false, false, false, 1, 0, true},
        {"inner group ignores the outer one", true, true, false, false, true, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* frontCanvas = MakeCanvas("Front", {0, 0, 0}, {200, 200});
        auto* panel = MakeRect("Panel", frontCanvas->gameObject(), {0, 0}, {200, 200});
        int frontClicks = 0, behindClicks = 0;
        auto* frontButton = MakeButton("FrontButton", panel, {0, 0}, {50, 50}, &frontClicks);
        auto* backCanvas = MakeCanvas("Back", {0, 0, 10}, {200, 200});
        MakeButton("BackButton", backCanvas->gameObject(), {0, 0}, {50, 50}, &behindClicks);
        if (c.addGroup) {
            auto* group = panel->AddComponent<CanvasGroup>();
            group->SetInteractable(c.interactable);
            group->SetBlocksRaycasts(c.blocksRaycasts);
            group->SetEnabled(c.groupEnabled);
            if (c.innerIgnoresParent)
                frontButton->gameObject()->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
        }
        ClickAt(RayTo(frontCanvas, {0, 0}));
        EXPECT_EQ(frontClicks, c.frontClicks);
        EXPECT_EQ(behindClicks, c.behindClicks);
        const PointerEventData* data = module->GetPointerEventData(0);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->pointerEnter.Get() == frontButton->gameObject(), c.overFront);
        EXPECT_EQ(frontButton->IsInteractable(), c.frontClicks == 1 || !c.blocksRaycasts);
        module->RemovePointer(0);
        GameObject::DestroyImmediate(frontCanvas->gameObject());
        GameObject::DestroyImmediate(backCanvas->gameObject());
    }
}

TEST_F(UiTest, PointerOverUiHoldsExactlyWhileThePointerRestsOnAControl) {
    auto* canvas = MakeCanvas("Canvas", {0, 0, 0}, {400, 200});
    auto* control = MakeImage("Control", canvas->gameObject(), {-100, 0}, {50, 50});
    auto* label = MakeRect("Label", canvas->gameObject(), {100, 0}, {50, 50})->AddComponent<Text>();
    label->SetRaycastTarget(false);
    Record(control->gameObject(), "control");

    EXPECT_FALSE(eventSystem->IsPointerOverGameObject()) << "no pointer yet";
    Point(RayTo(canvas, {0, 0}), false);
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject()) << "on the canvas, on no control";
    Point(RayTo(canvas, {-100, 0}), false);
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject());
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject(0));
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject(1));
    Point(RayTo(canvas, {100, 0}), false);
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject()) << "a graphic that is no raycast target";
    Point(RayTo(canvas, {-100, 0}), false);
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject());
    Point(Ray(viewer, {0, 1, 0}), false);
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject()) << "pointing away";
    Point(RayTo(canvas, {-100, 0}), false);
    control->gameObject()->SetActive(false);
    Point(RayTo(canvas, {-100, 0}), false);
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject()) << "a deactivated control";
    control->gameObject()->SetActive(true);
    Point(RayTo(canvas, {-100, 0}), false);
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject());
    module->RemovePointer(0);
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject()) << "a removed pointer rests nowhere";
    // A control deactivated under the pointer hears no exit (inactive objects get no events).
    EXPECT_EQ(log, (std::vector<std::string>{"control:enter", "control:exit", "control:enter", "control:exit",
                                             "control:enter", "control:enter", "control:exit"}));
}

TEST_F(UiTest, HoverStaysOnAParentWhileThePointerMovesOntoItsChild) {
    auto* canvas = MakeCanvas("Canvas", {0, 0, 0}, {400, 200});
    auto* card = MakeImage("Card", canvas->gameObject(), {0, 0}, {200, 100});
    Record(card->gameObject(), "card");
    auto* deleteButton = MakeImage("Delete", card->gameObject(), {80, 30}, {20, 20});
    Record(deleteButton->gameObject(), "delete");

    Point(RayTo(canvas, {0, 0}), false);
    Point(RayTo(canvas, {80, 30}), false);
    Point(RayTo(canvas, {0, 0}), false);
    Point(RayTo(canvas, {190, 0}), false);
    EXPECT_EQ(log, (std::vector<std::string>{"card:enter", "delete:enter", "delete:exit", "card:exit"}));
}

TEST_F(UiTest, MasksAndSortingOrderDecideTheTopHit) {
    auto* low = MakeCanvas("Low", {0, 0, 0}, {200, 200});
    auto* high = MakeCanvas("High", {0, 0, 5}, {200, 200});
    high->SetSortingOrder(1);
    auto* lowImage = MakeImage("LowImage", low->gameObject(), {0, 0}, {200, 200});
    auto* highImage = MakeImage("HighImage", high->gameObject(), {0, 0}, {200, 200});
    std::vector<RaycastResult> hits;
    GraphicRaycaster::RaycastAll(RayTo(low, {0, 0}), hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject.Get(), highImage->gameObject()) << "higher sorting order wins over nearer";

    // A viewport mask clips what lies outside it.
    auto* viewport = MakeRect("Viewport", low->gameObject(), {0, 0}, {100, 100});
    viewport->AddComponent<RectMask2D>();
    auto* item = MakeImage("Item", viewport, {40, 0}, {40, 40}); // x 20..60
    high->gameObject()->SetActive(false);
    GraphicRaycaster::RaycastAll(RayTo(low, {55, 0}), hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].gameObject.Get(), lowImage->gameObject()) << "the item is clipped at x = 50";
    GraphicRaycaster::RaycastAll(RayTo(low, {30, 0}), hits);
    EXPECT_EQ(hits[0].gameObject.Get(), item->gameObject());
}

TEST_F(UiTest, CurvedModuleFollowsItsControllerTransformAndDropsThePointerWithIt) {
    auto* esObject = eventSystem->gameObject();
    module->SetEnabled(false);
    auto* curvedModule = esObject->AddComponent<CurvedUIInputModule>();
    EXPECT_EQ(eventSystem->currentInputModule(), curvedModule);
    auto* canvas = MakeCanvas("Canvas", {0, 0, 0}, {400, 200}, 300.0f);
    int clicks = 0;
    MakeButton("Button", canvas->gameObject(), {150, 0}, {60, 60}, &clicks);

    auto* hand = GameObject::Create("Controller");
    hand->transform()->SetPosition({0, -0.5f, -300});
    Vector3 target = canvas->CanvasToWorld({150, 0});
    hand->transform()->SetRotation(Quaternion::LookRotation(target - hand->transform()->position()));
    curvedModule->SetPointerTransformOverride(hand->transform());
    driver.Step(); // the event system runs the module in its Update
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject());
    curvedModule->SetCustomControllerButtonState(true);
    driver.Step();
    curvedModule->SetCustomControllerButtonState(false);
    driver.Step();
    EXPECT_EQ(clicks, 1);

    curvedModule->SetPointerTransformOverride(nullptr);
    driver.Step();
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject()) << "no controller, no pointer";

    // The mouse method aims through the main camera.
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -300});
    auto* camera = cam->AddComponent<Camera>();
    curvedModule->SetControlMethod(CurvedUIInputModule::ControlMethod::Mouse);
    Vector3 screen = camera->WorldToScreenPoint(target);
    Framework::Input::Mouse::SetPosition({screen.x, screen.y});
    Framework::Input::Mouse::SetButton(0, true);
    driver.Step();
    Framework::Input::Mouse::SetButton(0, false);
    driver.Step();
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, CanvasGroupAlphasMultiplyUpToAGroupThatIgnoresItsParents) {
    auto* canvas = MakeCanvas("Canvas", {0, 0, 0}, {400, 200});
    auto* outer = MakeRect("Outer", canvas->gameObject(), {0, 0}, {200, 200});
    auto* inner = MakeRect("Inner", outer, {0, 0}, {100, 100});
    auto* image = MakeImage("Image", inner, {0, 0}, {50, 50});
    image->SetColor({1, 1, 1, 0.5f});
    outer->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    innerGroup->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.125f);
    innerGroup->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.25f);
}
