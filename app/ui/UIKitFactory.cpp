#include "app/ui/UIKitFactory.h"

#include <memory>
#include <utility>

#include "app/core/FadeRenderer.h"
#include "app/ui/CameraRigTagalong.h"
#include "app/ui/Narration.h"
#include "app/ui/UIAutoHide.h"
#include "app/ui/UIFadeCanvasGroup.h"
#include "app/ui/UIPopupAutoHide.h"
#include "app/ui/UIPopupDialog.h"
#include "app/ui/UIPopupPanel.h"
#include "app/ui/UIToast.h"
#include "app/ui/keyboard/UIVirtualKeyboard.h"
#include "app/ui/keyboard/VRKeyboard.h"
#include "app/ui/keyboard/VRKeyboardKey.h"
#include "app/ui/window/UIDragAwareSlider.h"
#include "app/ui/window/UIWindow.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Corvane::UI::UIKitFactory {
namespace {

using Engine::GameObject;
using Engine::Vector2;
namespace EUI = Engine::UI;

// The root is built inactive, so that nothing wakes before its fields are
// wired; Activate wakes it (when the parent is active).
GameObject* CreateRoot(GameObject* parent, std::string name, Vector2 size) {
    GameObject* root = GameObject::Create(std::move(name), parent);
    root->SetActive(false);
    auto* rect = EUI::RectTransform::Of(root);
    rect->SetSizeDelta(size);
    if (!parent || !parent->GetComponentInParent<EUI::Canvas>(true))
        root->AddComponent<EUI::Canvas>();
    return root;
}

GameObject* CreateRect(GameObject* parent, std::string name, Vector2 centre, Vector2 size) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    auto* rect = EUI::RectTransform::Of(go);
    rect->SetAnchoredPosition(centre);
    rect->SetSizeDelta(size);
    return go;
}

// Fills the parent's rect.
GameObject* CreateStretched(GameObject* parent, std::string name) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    auto* rect = EUI::RectTransform::Of(go);
    rect->SetAnchors(Vector2(0, 0), Vector2(1, 1));
    rect->SetSizeDelta(Vector2(0, 0));
    return go;
}

EUI::Text* CreateText(GameObject* parent, std::string name, Vector2 centre, Vector2 size) {
    auto* text = CreateRect(parent, std::move(name), centre, size)->AddComponent<EUI::Text>();
    text->SetRaycastTarget(false);
    text->SetAlignment(EUI::TextAnchor::MiddleCenter);
    return text;
}

EUI::Button* CreateButton(GameObject* parent, std::string name, Vector2 centre, EUI::Text*& label) {
    GameObject* go = CreateRect(parent, std::move(name), centre, Vector2(300, 80));
    auto* image = go->AddComponent<EUI::Image>();
    auto* button = go->AddComponent<EUI::Button>();
    button->SetTargetGraphic(image);
    label = CreateStretched(go, "Text")->AddComponent<EUI::Text>();
    label->SetRaycastTarget(false);
    label->SetAlignment(EUI::TextAnchor::MiddleCenter);
    return button;
}

// A panel that fades: its own canvas group and fade, and a background.
UIFadeCanvasGroup* MakeFadingPanel(GameObject* panel) {
    panel->AddComponent<EUI::Image>();
    return AddFadeCanvasGroup(panel);
}

template <typename T> T* AttachConfigured(GameObject* object, std::unique_ptr<T> component) {
    T* raw = component.get();
    object->AttachComponent(std::move(component));
    return raw;
}

} // namespace

EUI::Text* CreateLabel(GameObject* parent, std::string name, std::string text, Vector2 centre, Vector2 size) {
    auto* label = CreateText(parent, std::move(name), centre, size);
    label->SetText(std::move(text));
    return label;
}

EUI::Button* CreateLabelledButton(GameObject* parent, std::string name, std::string caption, Vector2 centre,
                                  Vector2 size, std::function<void()> onClick) {
    EUI::Text* label = nullptr;
    auto* button = CreateButton(parent, std::move(name), centre, label);
    EUI::RectTransform::Of(button->gameObject())->SetSizeDelta(size);
    label->SetText(std::move(caption));
    if (onClick)
        button->onClick.Subscribe(std::move(onClick)).Release();
    return button;
}

UIFadeCanvasGroup* AddFadeCanvasGroup(GameObject* object) {
    auto* group = object->GetComponent<EUI::CanvasGroup>();
    if (!group)
        group = object->AddComponent<EUI::CanvasGroup>();
    auto fade = std::make_unique<UIFadeCanvasGroup>();
    fade->canvasGroup = group;
    return AttachConfigured(object, std::move(fade));
}

UIPopupDialog* CreatePopupDialog(GameObject* parent, std::string name) {
    GameObject* root = CreateRoot(parent, std::move(name), Vector2(800, 450));
    GameObject* panel = CreateStretched(root, "MainPanel");
    panel->SetActive(false);
    UIFadeCanvasGroup* fade = MakeFadingPanel(panel);

    auto* dialog = root->AddComponent<UIPopupDialog>();
    dialog->animation = fade;
    dialog->mainPanel = panel;
    dialog->textTitle = CreateText(panel, "Title", Vector2(0, 160), Vector2(700, 60));
    dialog->textMessage = CreateText(panel, "Message", Vector2(0, 40), Vector2(700, 160));
    EUI::Text* label = nullptr;
    dialog->cancelButton = CreateButton(panel, "CancelButton", Vector2(-180, -150), label);
    dialog->textCancelButton = label;
    dialog->confirmButton = CreateButton(panel, "ConfirmButton", Vector2(180, -150), label);
    dialog->textConfirmButton = label;
    dialog->okButton = CreateButton(panel, "OkButton", Vector2(0, -150), label);
    dialog->textOkButton = label;
    dialog->clickSFX = Engine::AudioClip::Create("Click", 0.1f);
    dialog->SetMode(DialogMode::CancelAndConfirm);

    root->SetActive(true);
    return dialog;
}

UIToast* CreateToast(GameObject* parent, std::string name) {
    GameObject* root = CreateRoot(parent, std::move(name), Vector2(600, 100));
    GameObject* canvas = CreateStretched(root, "ToastCanvas");
    canvas->AddComponent<EUI::Canvas>();
    UIFadeCanvasGroup* fade = AddFadeCanvasGroup(canvas);

    auto* toast = root->AddComponent<UIToast>();
    toast->toastCanvas = canvas;
    toast->animation = fade;
    toast->backgroundImage = CreateStretched(canvas, "Background")->AddComponent<EUI::Image>();
    auto* icon = CreateRect(canvas, "Icon", Vector2(-250, 0), Vector2(60, 60))->AddComponent<EUI::Image>();
    icon->gameObject()->SetActive(false);
    toast->icon = icon;
    toast->text = CreateText(canvas, "Text", Vector2(30, 0), Vector2(500, 80));

    root->SetActive(true);
    return toast;
}

UIPopupPanel* CreatePopupPanel(GameObject* parent, std::string name) {
    GameObject* root = CreateRoot(parent, std::move(name), Vector2(400, 300));
    GameObject* menu = CreateStretched(root, "Menu");
    menu->SetActive(false);
    UIFadeCanvasGroup* fade = MakeFadingPanel(menu);

    auto* panel = root->AddComponent<UIPopupPanel>();
    auto* autoHide = root->AddComponent<UIPopupAutoHide>();
    // Waits for the panel's first fade-in to start counting.
    autoHide->SetEnabled(false);
    autoHide->popup = panel;
    panel->menu = menu;
    panel->animation = fade;
    panel->autoHide = autoHide;

    root->SetActive(true);
    return panel;
}

FadeRenderer* CreateFadeRenderer(GameObject* parent, std::string name) {
    GameObject* object = GameObject::Create(std::move(name), parent);
    auto* renderer = object->AddComponent<Engine::Renderer>();
    renderer->SetMaterial(Engine::Material::Create("Unlit/Transparent"));
    auto fade = std::make_unique<FadeRenderer>();
    fade->renderer = renderer;
    return AttachConfigured(object, std::move(fade));
}

UIAutoHide* AddAutoHide(GameObject* object, std::function<void()> show, std::function<void()> hide,
                        std::function<bool()> triggerDown) {
    auto autoHide = std::make_unique<UIAutoHide>();
    autoHide->SetShow(std::move(show));
    autoHide->SetHide(std::move(hide));
    autoHide->triggerDownSource = std::move(triggerDown);
    return AttachConfigured(object, std::move(autoHide));
}

CameraRigTagalong* AddTagalong(GameObject* object, TagalongMode mode, Engine::Vector3 offsets, bool smooth,
                               bool faceCamera) {
    auto tagalong = std::make_unique<CameraRigTagalong>();
    tagalong->mode = mode;
    tagalong->offsets = offsets;
    tagalong->smooth = smooth;
    tagalong->faceCamera = faceCamera;
    return AttachConfigured(object, std::move(tagalong));
}

namespace {

// A button of that size with its caption on a child "Text" of the same size.
EUI::Button* CreateSizedButton(GameObject* parent, std::string name, std::string caption, Vector2 centre,
                               Vector2 size) {
    GameObject* go = CreateRect(parent, std::move(name), centre, size);
    auto* image = go->AddComponent<EUI::Image>();
    auto* button = go->AddComponent<EUI::Button>();
    button->SetTargetGraphic(image);
    auto* label = CreateRect(go, "Text", Vector2(0, 0), size)->AddComponent<EUI::Text>();
    label->SetText(std::move(caption));
    label->SetRaycastTarget(false);
    return button;
}

std::shared_ptr<EUI::Sprite> EmptySprite() {
    return std::make_shared<EUI::Sprite>(nullptr, EUI::Rect{}, Vector2{});
}

} // namespace

UIWindow* CreateWindow(GameObject* parent, std::string name, Vector2 size) {
    auto* root = CreateRoot(parent, std::move(name), Vector2(size.x, 10));
    auto* layout = root->AddComponent<EUI::VerticalLayoutGroup>();
    layout->SetChildForceExpandHeight(false);
    root->AddComponent<EUI::ContentSizeFitter>()->SetVerticalFit(
        EUI::ContentSizeFitter::FitMode::PreferredSize);
    auto click = Engine::AudioClip::Create("Click", 0.05f);
    const float half = size.x / 2;

    auto* bar = CreateRect(root, "TitleBar", Vector2(0, 0), Vector2(size.x, 30));
    auto* title = bar->AddComponent<UIWindowHeaderTitleBar>();
    title->titleText = CreateText(bar, "Title", Vector2(-60, 0), Vector2(size.x - 130, 30));
    title->minimizeMaximizeButton = CreateSizedButton(bar, "MinimizeMaximize", "_", {half - 95, 0}, {30, 30});
    title->minimizeMaximizeImage = title->minimizeMaximizeButton->image();
    title->minimizeIcon = EmptySprite();
    title->maximizeIcon = EmptySprite();
    title->saveButton = CreateSizedButton(bar, "Save", "Save", {half - 65, 0}, {30, 30});
    title->shareButton = CreateSizedButton(bar, "Share", "Share", {half - 35, 0}, {30, 30});
    title->closeButton = CreateSizedButton(bar, "Close", "X", {half - 5, 0}, {30, 30});
    title->clickSFX = click;
    auto* drag = bar->AddComponent<UIWindowHeaderDrag>();
    drag->dragTransform = root->transform();

    auto* content = CreateRect(root, "Content", Vector2(0, 0), size);

    auto* playback = CreateRect(root, "PlaybackControls", Vector2(0, 0), Vector2(size.x, 40));
    auto* controls = playback->AddComponent<UIWindowHeaderPlaybackControls>();
    controls->playPauseButton = CreateSizedButton(playback, "PlayPause", "Play", {-half + 20, 0}, {30, 30});
    controls->playPauseImage = controls->playPauseButton->image();
    controls->playIcon = EmptySprite();
    controls->pauseIcon = EmptySprite();
    auto* track = CreateRect(playback, "TimeSlider", Vector2(0, 0), Vector2(size.x - 160, 20));
    track->AddComponent<EUI::Image>();
    track->AddComponent<EUI::Slider>();
    controls->playbackTimeSlider = track->AddComponent<UIDragAwareSlider>();
    controls->currentTimeText = CreateText(playback, "CurrentTime", {-half + 60, 0}, {40, 20});
    controls->durationText = CreateText(playback, "Duration", {half - 20, 0}, {40, 20});
    controls->clickSFX = click;
    playback->SetActive(false);

    auto* window = root->AddComponent<UIWindow>();
    window->titleBar = title;
    window->playbackControls = controls;
    window->drag = drag;
    window->container = EUI::RectTransform::Of(root);
    window->content = EUI::RectTransform::Of(content);
    root->SetActive(true);
    return window;
}

UIVirtualKeyboard* CreateVirtualKeyboard(Engine::SceneBuildContext& context) {
    auto* root = context.CreateObject("VirtualKeyboard");
    root->SetActive(false);
    auto* model = GameObject::Create("Keyboard", root);
    model->SetActive(false);
    model->transform()->SetLocalScale({0.002f, 0.002f, 0.002f});
    model->AddComponent<EUI::Canvas>();
    auto* narrated = model->AddComponent<UINarratedPanel>();
    narrated->title = "virtual keyboard";
    narrated->listTexts = false;
    auto* keyboard = root->AddComponent<UIVirtualKeyboard>();
    keyboard->keyboard = model->AddComponent<VRKeyboard>();
    keyboard->keyPressSFX = Engine::AudioClip::Create("KeyPress", 0.03f);

    const std::string digits = "0123456789";
    const std::vector<std::pair<const char*, std::string>> groups{
        {"Uppercase", "ABCDEFGHIJKLMNOPQRSTUVWXYZ" + digits},
        {"Lowercase", "abcdefghijklmnopqrstuvwxyz" + digits},
        {"Symbols", digits + "-_."},
    };
    for (const auto& [name, characters] : groups) {
        auto* group = CreateRect(model, name, Vector2(0, 0), Vector2(600, 200));
        group->SetActive(false);
        // Ten keys a row, from the top left.
        int position = 0;
        auto addKey = [group, &position](const std::string& token, const std::string& caption) {
            const Vector2 at{-270.0f + 60.0f * static_cast<float>(position % 10),
                             75.0f - 50.0f * static_cast<float>(position / 10)};
            ++position;
            auto* button = CreateSizedButton(group, "Key " + caption, caption, at, {55, 45});
            button->gameObject()->AddComponent<VRKeyboardKey>()->token = token;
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

} // namespace Corvane::UI::UIKitFactory
