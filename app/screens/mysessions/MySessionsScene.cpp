#include "app/screens/mysessions/MySessionsScene.h"

#include <string>
#include <string_view>
#include <vector>

#include "app/localization/LanguageSelection.h"
#include "app/localization/LocalizedLabel.h"
#include "app/screens/browser/TourBrowserTabButtonGroup.h"
#include "app/screens/browser/VirtualTourBrowserController.h"
#include "app/screens/mysessions/ReservedToursListView.h"
#include "app/screens/mysessions/UIEnterSessionCode.h"
#include "app/screens/mysessions/UIMySessions.h"
#include "app/screens/mysessions/UISessionCard.h"
#include "app/screens/mysessions/UISessionsMenuHeader.h"
#include "app/ui/Narration.h"
#include "app/ui/UIKitFactory.h"
#include "app/ui/UIPopupDialog.h"
#include "app/ui/keyboard/UIVirtualKeyboard.h"
#include "app/ui/keyboard/VRKeyboard.h"
#include "app/ui/keyboard/VRKeyboardKey.h"
#include "app/ui/widgets/UICarouselBehavior.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/scene/World.h"
#include "platform/framework/input/InputAction.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace Corvane::Sessions::UI {

namespace {

using Engine::GameObject;

template <typename T> T* FindInWorld() {
    auto found = Engine::CurrentWorld().FindObjectsOfType<T>(true);
    return found.empty() ? nullptr : found.front();
}

GameObject* Child(const char* name, GameObject* parent, Engine::Vector2 size = {100, 30},
                  Engine::Vector2 at = {0, 0}) {
    auto* object = GameObject::Create(name, parent);
    auto* rect = Engine::UI::RectTransform::Of(object);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    return object;
}

// Labels do not take the ray: a ray on a button's caption is on the button.
Engine::UI::Text* Label(const char* name, GameObject* parent, std::string text = {},
                        Engine::Vector2 at = {0, 0}, Engine::Vector2 size = {100, 30}) {
    auto* label = Child(name, parent, size, at)->AddComponent<Engine::UI::Text>();
    label->SetText(std::move(text));
    label->SetRaycastTarget(false);
    return label;
}

Engine::UI::Button* MakeButton(const char* name, GameObject* parent, std::string caption,
                               Engine::Vector2 at = {0, 0}, Engine::Vector2 size = {100, 30}) {
    auto* object = Child(name, parent, size, at);
    auto* image = object->AddComponent<Engine::UI::Image>();
    auto* button = object->AddComponent<Engine::UI::Button>();
    button->SetTargetGraphic(image);
    Label("Text", object, std::move(caption), {0, 0}, size);
    return button;
}

UISessionCard* BuildCardTemplate(GameObject* parent) {
    // 240 x 320: the cover on top, the texts under it, the buttons at the foot.
    auto* object = Child("SessionCard", parent, {240, 320});
    object->AddComponent<Engine::UI::Image>();
    auto* narrated = object->AddComponent<::Corvane::UI::UINarratedPanel>();
    narrated->title = "card";
    narrated->numbered = true;
    auto* card = object->AddComponent<UISessionCard>();
    card->sessionCoverImage = Child("Cover", object, {240, 135}, {0, 92})->AddComponent<Engine::UI::Image>();
    card->organizationLogoImage =
        Child("Logo", object, {48, 48}, {-90, 92})->AddComponent<Engine::UI::Image>();
    card->titleText = Label("Title", object, {}, {0, 0}, {220, 30});
    card->startTimeText = Label("StartTime", object, {}, {0, -30}, {220, 24});
    card->sessionCodeText = Label("SessionCode", object, {}, {0, -55}, {220, 24});
    card->hostNameText = Label("HostName", object, {}, {0, -80}, {220, 24});
    auto* badge = Child("NewSessionBadge", object, {48, 24}, {-90, 140});
    badge->AddComponent<Engine::UI::Image>();
    badge->SetActive(false);
    card->newSessionBadge = badge;
    card->joinButton = MakeButton("JoinButton", object, "Join", {-60, -130}, {100, 40});
    card->joinAsSpectatorButton =
        MakeButton("JoinAsSpectatorButton", object, "Spectate", {60, -130}, {100, 40});
    card->deleteButton = MakeButton("DeleteButton", object, "X", {100, 140}, {30, 30});
    card->deleteButton->gameObject()->SetActive(false);
    return card;
}

// A root of its own: the keyboard scales itself when it opens and is placed in world space.
// The language buttons: one tab per language, in ApplicationLanguage order;
// each tab has a selected and a not-selected look, both of which choose it.
Localization::LanguageSelection* BuildLanguageSelection(GameObject* header) {
    auto* object = Child("LanguageSelection", header, {240, 60}, {340, 0});
    auto* selection = object->AddComponent<Localization::LanguageSelection>();
    Engine::Ref<Localization::LanguageSelection> chooser = selection;
    const std::vector<std::pair<const char*, const char*>> languages{{"English", "English"},
                                                                     {"Japanese", "日本語"}};
    for (std::size_t i = 0; i < languages.size(); ++i) {
        const auto [name, caption] = languages[i];
        auto* tabObject = Child(name, object, {110, 50}, {-60.0f + 120.0f * static_cast<float>(i), 0});
        auto* tab = tabObject->AddComponent<TourBrowserTabButtonGroup>();
        auto* selected =
            MakeButton((std::string(name) + "Selected").c_str(), tabObject, caption, {0, 0}, {110, 50});
        auto* notSelected = MakeButton(name, tabObject, caption, {0, 0}, {110, 50});
        tab->buttonSelected = selected->gameObject();
        tab->buttonNotSeleted = notSelected->gameObject();
        const int index = static_cast<int>(i);
        for (auto* button : {selected, notSelected})
            button->onClick
                .Subscribe([chooser, index] {
                    if (chooser)
                        chooser->setlocaleIndex(index);
                })
                .Release();
        selection->tabGroup.emplace_back(tab);
    }
    return selection;
}

} // namespace

MySessionsSceneObjects MySessionsScene::Build(Engine::SceneBuildContext& context) {
    MySessionsSceneObjects built;
    auto* root = context.CreateObject("MySessions");
    root->SetActive(false);
    root->transform()->SetPosition({0.0f, 1.4f, 2.0f});
    root->transform()->SetLocalScale({0.002f, 0.002f, 0.002f});
    root->AddComponent<Engine::UI::Canvas>();
    Engine::UI::RectTransform::Of(root)->SetSizeDelta({1200, 700});
    built.root = root;

    auto* screen = root->AddComponent<UIMySessions>();
    screen->clickSFX = Engine::AudioClip::Create("Click", 0.05f);
    built.screen = screen;

    auto* controller = FindInWorld<Nuvok::VirtualTour::VirtualTourBrowserController>();
    if (!controller)
        controller = root->AddComponent<Nuvok::VirtualTour::VirtualTourBrowserController>();
    screen->virtualTourBrowserController = controller;
    built.controller = controller;

    auto* loading = Child("LoadingIndicator", root, {64, 64});
    loading->AddComponent<Engine::UI::Image>();
    loading->SetActive(false);
    screen->loadingIndicator = loading;

    // The row of cards, hidden until the first load has chosen between it and the code panel.
    auto* list = Child("SessionsList", root, {1200, 400});
    list->SetActive(false);
    screen->sessionsList = list;
    auto* viewObject = Child("ScrollView", list, {1040, 360});
    auto* viewport = Child("Viewport", viewObject, {1040, 360});
    auto* content = Child("Content", viewport, {1040, 360});
    // The cards side by side from the left, at their own size.
    auto* row = content->AddComponent<Engine::UI::HorizontalLayoutGroup>();
    row->SetSpacing(20.0f);
    row->SetChildAlignment(Engine::UI::TextAnchor::MiddleLeft);
    row->SetChildControlWidth(false);
    row->SetChildControlHeight(false);
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    auto* scroll = viewObject->AddComponent<Engine::UI::ScrollRect>();
    scroll->SetContent(Engine::UI::RectTransform::Of(content));
    scroll->SetViewport(Engine::UI::RectTransform::Of(viewport));
    scroll->SetHorizontal(true);
    scroll->SetVertical(false);
    built.scrollView = scroll;
    built.cardContainer = content;

    auto* carousel = list->AddComponent<Nuvok::VirtualTour::UICarouselBehavior>();
    carousel->scrollRect = scroll;
    for (const auto& action : Framework::Input::DefaultInputActions())
        if (action.Description() == "Thumbstick")
            carousel->scrollInputAction = action;
    auto* left = MakeButton("LeftButton", list, "<", {-560, 0}, {60, 60});
    auto* right = MakeButton("RightButton", list, ">", {560, 0}, {60, 60});
    carousel->leftButton = left->gameObject();
    carousel->rightButton = right->gameObject();
    // The carousel shows each page button only where there is a page to go to.
    for (auto [button, title] :
         {std::pair{left, "previous page button"}, std::pair{right, "next page button"}})
        button->gameObject()->AddComponent<::Corvane::UI::UINarratedPanel>()->title = title;
    built.carousel = carousel;
    Engine::Ref<Nuvok::VirtualTour::UICarouselBehavior> pager = carousel;
    left->onClick
        .Subscribe([pager] {
            if (pager)
                pager->MoveLeft();
        })
        .Release();
    right->onClick
        .Subscribe([pager] {
            if (pager)
                pager->MoveRight();
        })
        .Release();

    // Templates stay inactive, as prefabs do.
    auto* templates = Child("Templates", root);
    templates->SetActive(false);
    built.cardTemplate = BuildCardTemplate(templates);

    auto* listView = root->AddComponent<ReservedToursListView>();
    listView->reservedTourViewTemplate = built.cardTemplate->gameObject();
    listView->reservedToursContainer = content;
    listView->carousel = carousel;
    listView->scrollList = scroll;
    controller->myTicketList = listView;
    built.listView = listView;

    auto* headerObject = Child("Header", root, {1200, 80}, {0, 300});
    built.header = headerObject->AddComponent<UISessionsMenuHeader>();
    Label("Title", headerObject, "My Sessions", {-420, 0}, {300, 60});
    built.addSessionButton = MakeButton("AddSessionButton", headerObject, "+", {540, 0}, {60, 60});
    built.languageSelection = BuildLanguageSelection(headerObject);
    // Narrated once the header's buttons are all there, so it is one line.
    headerObject->AddComponent<::Corvane::UI::UINarratedPanel>()->title = "my sessions header";
    Engine::Ref<UIMySessions> screenRef = screen;
    built.addSessionButton->onClick
        .Subscribe([screenRef] {
            if (screenRef)
                screenRef->ShowAddSessionMenu();
        })
        .Release();

    auto* entryObject = Child("EnterSessionCode", root, {600, 400});
    auto* entry = entryObject->AddComponent<UIEnterSessionCode>();
    auto* panel = Child("Canvas", entryObject, {600, 400});
    panel->AddComponent<Engine::UI::Image>();
    panel->SetActive(false);
    panel->AddComponent<::Corvane::UI::UINarratedPanel>()->title = "session code panel";
    entry->canvas = panel;
    entry->virtualTourBrowserControl = controller;
    Label("Prompt", panel, "Session code", {0, 150}, {500, 40});
    entry->inputCodeText = Label("InputCode", panel, {}, {0, 90}, {300, 50});
    entry->joinStatusText = Label("JoinStatus", panel, {}, {0, 30}, {500, 40});
    auto* spinner = Child("LoadingIndicator", panel, {48, 48}, {0, -40});
    spinner->AddComponent<Engine::UI::Image>();
    spinner->SetActive(false);
    entry->loadingIndicator = spinner;
    entry->addButton = MakeButton("AddButton", panel, "Add", {-180, -140}, {150, 50});
    entry->joinButton = MakeButton("JoinButton", panel, "Join", {0, -140}, {150, 50});
    entry->cancelButton = MakeButton("CancelButton", panel, "Cancel", {180, -140}, {150, 50});
    Localization::LocalizedLabel::AddToCaption(entry->cancelButton->gameObject(), "Button.Cancel");
    auto* anchor = GameObject::Create("KeyboardAnchor", entryObject);
    anchor->transform()->SetLocalPosition({0.0f, -320.0f, -60.0f});
    entry->keyboardAnchor = anchor->transform();
    built.codeEntry = entry;

    built.dialog = FindInWorld<::Corvane::UI::UIPopupDialog>();
    if (!built.dialog)
        built.dialog = ::Corvane::UI::UIKitFactory::CreatePopupDialog(root);
    built.keyboard = FindInWorld<::Corvane::UI::UIVirtualKeyboard>();
    if (!built.keyboard)
        built.keyboard = ::Corvane::UI::UIKitFactory::CreateVirtualKeyboard(context);

    root->SetActive(true);
    return built;
}

} // namespace Corvane::Sessions::UI
