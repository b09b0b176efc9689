/*
 * Builds the asset carousel's object tree in code and wires its components together. One canvas
 * object holds a panel with the search, the scrolling row and the paging arrows, next to a loading
 * indicator, the keyboard anchor and an inactive item template. The tree is built while its root
 * is inactive, the carousel component is given its parts once they exist, and the root is
 * activated last. Clicks reach the components through weak references. Without a UI kit nothing is
 * built and the result is null.
 */
#include "capture/assetlibrary/ui/AssetCarouselScene.h"

#include <string>
#include <utility>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/IUIKit.h"
#include "capture/assetlibrary/ui/UIAssetCarousel.h"
#include "capture/assetlibrary/ui/UIAssetCarouselItem.h"
#include "capture/assetlibrary/ui/UIAssetCarouselScrollInputHandler.h"
#include "capture/assetlibrary/ui/UIAssetCarouselSearch.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace Corvane::AssetLibrary::UI {

namespace {

using Engine::GameObject;
using Engine::Vector2;
namespace EUI = Engine::UI;

GameObject* Rect(const std::string& name, GameObject* parent, Vector2 size, Vector2 at = {0, 0}) {
    auto* object = GameObject::Create(name, parent);
    auto* rect = EUI::RectTransform::Of(object);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    return object;
}

EUI::Text* Label(const std::string& name, GameObject* parent, std::string text, Vector2 size, Vector2 at) {
    auto* label = Rect(name, parent, size, at)->AddComponent<EUI::Text>();
    // Labels let the pointer ray through, so a caption does not take the click from the button
    // behind it.
    label->SetRaycastTarget(false);
    label->SetText(std::move(text));
    return label;
}

// A button named for the console's clicks, with a caption when it has one.
EUI::Button* Button(const std::string& name, GameObject* parent, std::string caption, Vector2 size,
                    Vector2 at) {
    auto* object = Rect(name, parent, size, at);
    auto* image = object->AddComponent<EUI::Image>();
    auto* button = object->AddComponent<EUI::Button>();
    // The image serves as the button's visible graphic and as the surface the pointer hits.
    button->SetTargetGraphic(image);
    if (!caption.empty())
        Label("Text", object, std::move(caption), size, {0, 0});
    return button;
}

// The handler holds a weak reference, so a click after the target component is destroyed does
// nothing. The subscription handle is released because nobody here keeps it to end the
// subscription later.
template <typename T, typename F> void OnClick(EUI::Button* button, Engine::Ref<T> target, F action) {
    button->onClick
        .Subscribe([target, action] {
            if (auto* t = target.Get())
                action(*t);
        })
        .Release();
}

// Builds the pattern for one entry, with its fields already pointing at its own children. With
// centred rects, the picture frame spans heights -30 to 90, the title -65 to -35 and the type -92
// to -68, so the three do not overlap inside the 200-high item.
UIAssetCarouselItem* BuildItemTemplate(GameObject* parent) {
    auto* object = Rect("AssetItem", parent, {220, 200});
    object->SetActive(false);
    // The item's own picture catches the ray for hover and click; as a button
    // the console finds it by its name or its title.
    auto* background = object->AddComponent<EUI::Image>();
    object->AddComponent<EUI::Button>()->SetTargetGraphic(background);
    auto* item = object->AddComponent<UIAssetCarouselItem>();
    auto* frame = Rect("ThumbnailFrame", object, {200, 120}, {0, 30});
    // The mask cuts the thumbnail off at the frame, so a picture sized larger than 200 by 120 does
    // not cover the texts.
    frame->AddComponent<EUI::RectMask2D>();
    auto* thumbnail = Rect("Thumbnail", frame, {200, 120})->AddComponent<EUI::Image>();
    thumbnail->SetRaycastTarget(false);
    item->thumbnailImage = thumbnail;
    auto* loading = Rect("ThumbnailLoading", frame, {40, 40});
    loading->AddComponent<EUI::Image>()->SetRaycastTarget(false);
    item->thumbnailLoadingIndicator = loading;
    item->titleText = Label("Title", object, "", {200, 30}, {0, -50});
    item->typeText = Label("Type", object, "", {200, 24}, {0, -80});
    auto* hover = Rect("Hover", object, {220, 200});
    // Covers the whole item, so it must not catch the ray, or it would take the pointer from the
    // background that handles hover and click.
    hover->AddComponent<EUI::Image>()->SetRaycastTarget(false);
    hover->SetActive(false);
    item->hoverObject = hover;
    return item;
}

} // namespace

UIAssetCarousel* BuildAssetCarousel(Engine::SceneBuildContext& ctx) {
    auto* kit = Sessions::InstanceLocator<Corvane::UI::IUIKit>::Find();
    // Checked before any object is created, so the early return leaves nothing half built. Callers
    // have to accept null.
    if (!kit) {
        Engine::Debug::LogWarning("The session has no asset carousel: no UI kit is installed.");
        return nullptr;
    }
    auto* object = ctx.CreateObject("UIAssetCarousel");
    // Kept inactive until the end, so that components do not start working before their fields are
    // set.
    object->SetActive(false);
    // Layout sizes are in canvas units; at this scale the 1100 by 420 panel measures 2.2 by 0.84
    // world units.
    object->transform()->SetLocalScale({0.002f, 0.002f, 0.002f});
    object->AddComponent<EUI::Canvas>();
    EUI::RectTransform::Of(object)->SetSizeDelta({1100, 420});

    auto* panel = Rect("AssetCarouselPanel", object, {1100, 420});
    panel->AddComponent<EUI::Image>();
    // A child of the canvas object and not of the panel, so it can still show while the panel,
    // which is the carousel's root, is hidden.
    auto* loading = Rect("LoadingIndicator", object, {64, 64});
    loading->AddComponent<EUI::Image>()->SetRaycastTarget(false);

    // The search: its button, and the field it shows while searching.
    auto* searchObject = Rect("Search", panel, {500, 60}, {-250, 170});
    auto* search = searchObject->AddComponent<UIAssetCarouselSearch>();
    auto* searchButton = Button("Search", searchObject, "", {60, 60}, {-220, 0});
    search->buttonBackgroundImage = searchButton->GetComponent<EUI::Image>();
    search->buttonIconImage = Rect("Icon", searchButton->gameObject(), {40, 40})->AddComponent<EUI::Image>();
    search->buttonIconImage->SetRaycastTarget(false);
    auto* fieldObject = Rect("SearchQuery", searchObject, {400, 50}, {30, 0});
    fieldObject->AddComponent<EUI::Image>();
    auto* field = fieldObject->AddComponent<EUI::InputField>();
    field->SetTextComponent(Label("Text", fieldObject, "", {380, 50}, {0, 0}));
    // The query field starts hidden, leaving only the search button visible.
    fieldObject->SetActive(false);
    search->searchQueryInputField = field;
    auto* anchor = GameObject::Create("KeyboardAnchor", object);
    // Measured in the canvas's scaled units: 400 below its centre is 0.8 world units, well under
    // the panel's lower edge at 210.
    anchor->transform()->SetLocalPosition({0, -400, -60});
    search->keyboardAnchor = anchor;
    search->keyboard = kit->SharedKeyboard(ctx);
    Engine::Ref<UIAssetCarouselSearch> searchRef = search;
    OnClick(searchButton, searchRef, [](UIAssetCarouselSearch& s) { s.ToggleSearch_Click(); });

    // The row.
    auto* viewObject = Rect("ScrollView", panel, {960, 220}, {0, -10});
    auto* viewport = Rect("Viewport", viewObject, {960, 220});
    viewport->AddComponent<EUI::RectMask2D>();
    auto* content = Rect("Content", viewport, {960, 220});
    auto* row = content->AddComponent<EUI::HorizontalLayoutGroup>();
    row->SetSpacing(20.0f);
    row->SetChildAlignment(EUI::TextAnchor::MiddleLeft);
    // The row only places its children and neither sizes nor stretches them, so items keep the 220
    // width of the template.
    row->SetChildControlWidth(false);
    row->SetChildControlHeight(false);
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    // The content grows with its children, which is what gives the view something to scroll. Five
    // items with their gaps and the 1-wide end marker need 5 * 220 + 5 * 20 + 1 = 1201 units,
    // against a viewport of 960.
    content->AddComponent<EUI::ContentSizeFitter>()->SetHorizontalFit(
        EUI::ContentSizeFitter::FitMode::PreferredSize);
    // The row's last child: new items go before it.
    Rect("RowEnd", content, {1, 200});
    auto* view = viewObject->AddComponent<EUI::ScrollRect>();
    view->SetContent(EUI::RectTransform::Of(content));
    view->SetViewport(EUI::RectTransform::Of(viewport));
    view->SetHorizontal(true);
    view->SetVertical(false);
    view->SetMovementType(EUI::ScrollRect::MovementType::Clamped);

    // Shares the row's centre, so it appears where the items would be; it starts hidden.
    auto* noResults = Label("NoResultsText", panel, "No assets", {600, 40}, {0, -10});
    noResults->gameObject()->SetActive(false);

    // Arrows and thumbstick.
    auto* pager = panel->AddComponent<UIAssetCarouselScrollInputHandler>();
    pager->scrollRect = view;
    // If several actions carry this description the last one is used; if none does, the pager's
    // action stays as it was and the arrows still work.
    for (const auto& action : Framework::Input::DefaultInputActions())
        if (action.Description() == "Thumbstick")
            pager->scrollInputAction = action;
    auto* left = Button("ScrollLeft", panel, "<", {50, 80}, {-515, -10});
    auto* right = Button("ScrollRight", panel, ">", {50, 80}, {515, -10});
    pager->scrollLeftButton = left->gameObject();
    pager->scrollRightButton = right->gameObject();
    Engine::Ref<UIAssetCarouselScrollInputHandler> pagerRef = pager;
    OnClick(left, pagerRef, [](UIAssetCarouselScrollInputHandler& p) { p.ScrollLeft_Click(); });
    OnClick(right, pagerRef, [](UIAssetCarouselScrollInputHandler& p) { p.ScrollRight_Click(); });

    // Templates stay inactive, as prefabs do.
    auto* templates = GameObject::Create("Templates", object);
    templates->SetActive(false);
    auto* itemTemplate = BuildItemTemplate(templates);

    // Added after its parts because the assignments below point at objects that must already
    // exist.
    auto* carousel = object->AddComponent<UIAssetCarousel>();
    carousel->root = panel;
    carousel->loadingIndicator = loading;
    carousel->search = search;
    carousel->scrollRect = view;
    carousel->itemTemplate = itemTemplate;
    carousel->noResultsText = noResults->gameObject();
    auto* close = Button("Close", panel, "X", {50, 50}, {515, 170});
    Engine::Ref<UIAssetCarousel> carouselRef = carousel;
    OnClick(close, carouselRef, [](UIAssetCarousel& c) { c.Close_Click(); });

    kit->AddNarration(panel, "asset carousel");
    kit->AddTagalong(object);
    // Activation comes after all wiring, narration and tagalong set-up, so the components start
    // with everything in place.
    object->SetActive(true);
    return carousel;
}

} // namespace Corvane::AssetLibrary::UI
