#include "UiFixture.h"
#include "platform/ui/Layout.h"

using namespace UiTesting;

TEST_F(UiTest, RectTransformLaysOutByAnchorsPivotAndSize) {
    auto* canvas = MakeCanvas("Canvas", {0, 0, 0}, {400, 200});
    auto* panel = RectTransform::Of(MakeRect("Panel", canvas->gameObject(), {0, 0}, {0, 0}));
    panel->SetAnchors({0, 0}, {1, 1}); // stretched over the canvas
    panel->SetSizeDelta({-20, -20});   // 10 in on every side
    EXPECT_EQ(panel->canvasRect(), (Rect{-190, -90, 380, 180}));
    panel->SetOffsetMin({20, 10});
    EXPECT_EQ(panel->canvasRect(), (Rect{-180, -90, 370, 180}));
    EXPECT_EQ(panel->offsetMin(), (Vector2{20, 10}));

    auto* corner = RectTransform::Of(MakeRect("Corner", panel->gameObject(), {0, 0}, {50, 30}));
    corner->SetInsetAndSizeFromParentEdge(RectEdge::Right, 5, 50);
    corner->SetInsetAndSizeFromParentEdge(RectEdge::Top, 5, 30);
    Rect r = corner->canvasRect();
    EXPECT_FLOAT_EQ(r.xMax(), 185.0f);
    EXPECT_FLOAT_EQ(r.yMax(), 85.0f);
    EXPECT_EQ(corner->CanvasToLocal(r.center()), (Vector2{0, 0}));
    EXPECT_TRUE(Vector3::Approximately(corner->transform()->position(), {r.center().x, r.center().y, 0}))
        << "the Transform follows the rect on a flat canvas";

    corner->transform()->SetLocalScale({2, 2, 1});
    EXPECT_FLOAT_EQ(corner->canvasRect().width, 100.0f);
}

TEST_F(UiTest, VerticalLayoutStacksShownChildrenAndFitsItsSize) {
    auto* canvas = MakeCanvas("Canvas", {0, 0, 0}, {400, 400});
    auto* container = MakeRect("Container", canvas->gameObject(), {0, 0}, {200, 10});
    auto* layout = container->AddComponent<VerticalLayoutGroup>();
    layout->SetPadding({5, 5, 10, 10});
    layout->SetSpacing(4);
    auto* fitter = container->AddComponent<ContentSizeFitter>();
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    auto* title = MakeRect("Title", container, {0, 0}, {50, 20});
    auto* content = MakeRect("Content", container, {0, 0}, {50, 100});
    auto* bar = MakeRect("Bar", container, {0, 0}, {50, 30});
    auto* rect = RectTransform::Of(container);

    LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    EXPECT_FLOAT_EQ(rect->rect().height, 10 + 20 + 4 + 100 + 4 + 30 + 10);
    Rect c = RectTransform::Of(content)->RectInSpaceOf(rect);
    EXPECT_FLOAT_EQ(c.yMax(), rect->rect().yMax() - 10 - 20 - 4);
    EXPECT_FLOAT_EQ(c.width, 190.0f) << "controlled and expanded across";
    EXPECT_FLOAT_EQ(c.xMin(), rect->rect().xMin() + 5);

    title->SetActive(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    EXPECT_FLOAT_EQ(rect->rect().height, 10 + 100 + 4 + 30 + 10);
    c = RectTransform::Of(content)->RectInSpaceOf(rect);
    EXPECT_FLOAT_EQ(c.yMax(), rect->rect().yMax() - 10) << "the content moved up into the title's room";

    bar->AddComponent<LayoutElement>()->SetPreferredHeight(50);
    bar->SetActive(true);
    driver.Step(); // the group also lays itself out late in the frame
    EXPECT_FLOAT_EQ(rect->rect().height, 10 + 100 + 4 + 50 + 10);
}

TEST_F(UiTest, HorizontalLayoutPlacesChildrenLeftToRight) {
    auto* canvas = MakeCanvas("Canvas", {0, 0, 0}, {800, 200});
    auto* row = MakeRect("Row", canvas->gameObject(), {0, 0}, {10, 100});
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->SetSpacing(10);
    layout->SetChildControlHeight(false);
    row->AddComponent<ContentSizeFitter>()->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    std::vector<RectTransform*> cards;
    for (int i = 0; i < 3; ++i)
        cards.push_back(RectTransform::Of(MakeRect("Card", row, {0, 0}, {100, 80})));
    auto* rowRect = RectTransform::Of(row);
    LayoutRebuilder::ForceRebuildLayoutImmediate(rowRect);
    EXPECT_FLOAT_EQ(rowRect->rect().width, 320.0f);
    for (int i = 0; i < 3; ++i) {
        Rect r = cards[static_cast<std::size_t>(i)]->RectInSpaceOf(rowRect);
        EXPECT_FLOAT_EQ(r.xMin(), rowRect->rect().xMin() + i * 110.0f);
        EXPECT_FLOAT_EQ(r.height, 80.0f) << "height not controlled";
        EXPECT_FLOAT_EQ(r.yMax(), rowRect->rect().yMax());
    }
}
