#include "app/screens/mysessions/MySessionsScene.h"

#include <string>
#include <string_view>
#include <vector>

#include "app/screens/browser/VirtualTourBrowserController.h"
#include "app/screens/mysessions/ReservedToursListView.h"
#include "app/screens/mysessions/UIEnterSessionCode.h"
#include "app/screens/mysessions/UIMySessions.h"
#include "app/screens/mysessions/UISessionCard.h"
#include "app/screens/mysessions/UISessionsMenuHeader.h"
#include "app/ui/UIKitFactory.h"
#include "app/ui/UIPopupDialog.h"
#include "app/ui/keyboard/UIVirtualKeyboard.h"
#include "app/ui/keyboard/VRKeyboard.h"
#include "app/ui/keyboard/VRKeyboardKey.h"
#include "app/ui/widgets/UICarouselBehavior.h"
#include "platform/engine/Audio.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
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

GameObject* Child(const char* name, GameObject* parent, Engine::Vector2 size = {100, 30}) {
    auto* object = GameObject::Create(name, parent);
    Engine::UI::RectTransform::Of(object)->SetSizeDelta(size);
    return object;
}

Engine::UI::Text* Label(const char* name, GameObject* parent, std::string text = {}) {
    auto* label = Child(name, parent)->AddComponent<Engine::UI::Text>();
    label->SetText(std::move(text));
    return label;
}

Engine::UI::Button* MakeButton(const char* name, GameObject* parent, std::string caption) {
    auto* object = Child(name, parent);
    object->AddComponent<Engine::UI::Image>();
    auto* button = object->AddComponent<Engine::UI::Button>();
    Label("Text", object, std::move(caption));
    return button;
}

UISessionCard* BuildCardTemplate(GameObject* parent) {
    auto* object = Child("SessionCard", parent, {240, 320});
    object->AddComponent<Engine::UI::Image>();
    auto* card = object->AddComponent<UISessionCard>();
    card->sessionCoverImage = Child("Cover", object, {240, 135})->AddComponent<Engine::UI::Image>();
    card->organizationLogoImage = Child("Logo", object, {48, 48})->AddComponent<Engine::UI::Image>();
    card->titleText = Label("Title", object);
    card->startTimeText = Label("StartTime", object);
    card->sessionCodeText = Label("SessionCode", object);
    card->hostNameText = Label("HostName", object);
    auto* badge = Child("NewSessionBadge", object, {48, 24});
    badge->AddComponent<Engine::UI::Image>();
    badge->SetActive(false);
    card->newSessionBadge = badge;
    card->joinButton = MakeButton("JoinButton", object, "Join");
    card->joinAsSpectatorButton = MakeButton("JoinAsSpectatorButton", object, "Spectate");
    card->deleteButton = MakeButton("DeleteButton", object, "X");
    card->deleteButton->gameObject()->SetActive(false);
    return card;
}

// A root of its own: the keyboard scales itself when it opens and is placed in world space.
::Corvane::UI::UIVirtualKeyboard* BuildKeyboard(Engine::SceneBuildContext& context) {
    auto* root = context.CreateObject("VirtualKeyboard");
    root->SetActive(false);
    auto* model = GameObject::Create("Keyboard", root);
    model->SetActive(false);
    model->transform()->SetLocalScale({0.002f, 0.002f, 0.002f});
    model->AddComponent<Engine::UI::Canvas>();
    auto* keyboard = root->AddComponent<::Corvane::UI::UIVirtualKeyboard>();
    keyboard->keyboard = model->AddComponent<::Corvane::UI::VRKeyboard>();
    keyboard->keyPressSFX = Engine::AudioClip::Create("KeyPress", 0.03f);

    const std::string digits = "0123456789";
    const std::vector<std::pair<const char*, std::string>> groups{
        {"Uppercase", "ABCDEFGHIJKLMNOPQRSTUVWXYZ" + digits},
        {"Lowercase", "abcdefghijklmnopqrstuvwxyz" + digits},
        {"Symbols", digits + "-_."},
    };
    for (const auto& [name, characters] : groups) {
        auto* group = Child(name, model, {600, 200});
        group->SetActive(false);
        auto addKey = [group](const std::string& token, const std::string& caption) {
            auto* button = MakeButton(("Key " + caption).c_str(), group, caption);
            button->gameObject()->AddComponent<::Corvane::UI::VRKeyboardKey>()->token = token;
        };
        for (char c : characters)
            addKey(std::string(1, c), std::string(1, c));
        addKey("DEL", "Backspace");
        if (std::string_view(name) == "Uppercase")
            addKey("LOW", "abc");
        else
            addKey("UP", "ABC");
        keyboard->keygroups.emplace_back(group);
    }
    root->SetActive(true);
    return keyboard;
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
    auto* scroll = viewObject->AddComponent<Engine::UI::ScrollRect>();
    scroll->SetContent(Engine::UI::RectTransform::Of(content));
    scroll->SetViewport(Engine::UI::RectTransform::Of(viewport));
    scroll->SetHorizontal(true);
    scroll->SetVertical(false);
    built.scrollView = scroll;
    built.cardContainer = content;

    auto* carousel = list->AddComponent<Nuvok::VirtualTour::UICarouselBehavior>();
    carousel->scrollRect = scroll;
    auto* left = MakeButton("LeftButton", list, "<");
    auto* right = MakeButton("RightButton", list, ">");
    carousel->leftButton = left->gameObject();
    carousel->rightButton = right->gameObject();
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

    auto* headerObject = Child("Header", root, {1200, 80});
    built.header = headerObject->AddComponent<UISessionsMenuHeader>();
    Label("Title", headerObject, "My Sessions");
    built.addSessionButton = MakeButton("AddSessionButton", headerObject, "+");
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
    entry->canvas = panel;
    entry->virtualTourBrowserControl = controller;
    Label("Prompt", panel, "Session code");
    entry->inputCodeText = Label("InputCode", panel);
    entry->joinStatusText = Label("JoinStatus", panel);
    auto* spinner = Child("LoadingIndicator", panel, {48, 48});
    spinner->AddComponent<Engine::UI::Image>();
    spinner->SetActive(false);
    entry->loadingIndicator = spinner;
    entry->addButton = MakeButton("AddButton", panel, "Add");
    entry->joinButton = MakeButton("JoinButton", panel, "Join");
    entry->cancelButton = MakeButton("CancelButton", panel, "Cancel");
    auto* anchor = GameObject::Create("KeyboardAnchor", entryObject);
    anchor->transform()->SetLocalPosition({0.0f, -320.0f, -60.0f});
    entry->keyboardAnchor = anchor->transform();
    built.codeEntry = entry;

    built.dialog = FindInWorld<::Corvane::UI::UIPopupDialog>();
    if (!built.dialog)
        built.dialog = ::Corvane::UI::UIKitFactory::CreatePopupDialog(root);
    built.keyboard = FindInWorld<::Corvane::UI::UIVirtualKeyboard>();
    if (!built.keyboard)
        built.keyboard = BuildKeyboard(context);

    root->SetActive(true);
    return built;
}

} // namespace Corvane::Sessions::UI
