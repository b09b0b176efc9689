/*
 * Assembles the session's chat objects and wires them together. The message flow runs from ChatGui
 * to the window and the notifier, and from the window back through NuvokPhotonChat. An existing
 * ChatGui is reused, while everything else is created for the scene. Objects whose components need
 * references are built inactive and switched on only when wired, so that their start-up code finds
 * those references set.
 */
#include "live/chat/ChatScene.h"

#include <string>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/IUIKit.h"
#include "live/chat/CanvasGuestChat.h"
#include "live/chat/ChatGui.h"
#include "live/chat/ChatNotifier.h"
#include "live/chat/NuvokPhotonChat.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Nuvok::VirtualTour {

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

EUI::Text* Label(const std::string& name, GameObject* parent, Vector2 size, Vector2 at) {
    auto* text = Rect(name, parent, size, at)->AddComponent<EUI::Text>();
    // The caption must not catch the pointer, or it would cover the button it lies on.
    text->SetRaycastTarget(false);
    return text;
}

EUI::Button* Button(const std::string& name, GameObject* parent, std::string caption, Vector2 size,
                    Vector2 at) {
    auto* object = Rect(name, parent, size, at);
    auto* image = object->AddComponent<EUI::Image>();
    auto* button = object->AddComponent<EUI::Button>();
    button->SetTargetGraphic(image);
    Label("Text", object, size, {0, 0})->SetText(std::move(caption));
    return button;
}

} // namespace

void BuildChat(Engine::SceneBuildContext& ctx) {
    // The chat client outlives the scene: a later session reconnects the one that is there.
    auto* gui = ChatGui::Instance();
    if (!gui)
        gui = ctx.CreateObject("ChatGui")->AddComponent<ChatGui>();

    auto* chatObject = ctx.CreateObject("NuvokPhotonChat");
    // Inactive while chatGUi and mainPanel are filled in; activating it first would wake the
    // component without them.
    chatObject->SetActive(false);
    auto* chat = chatObject->AddComponent<NuvokPhotonChat>();
    chat->chatGUi = gui;
    chat->mainPanel = GameObject::Create("MainPanel", chatObject);
    chatObject->SetActive(true);

    auto* kit = Corvane::Sessions::InstanceLocator<Corvane::UI::IUIKit>::Find();
    // Leaving here still keeps the chat client and NuvokPhotonChat in the scene; only the window,
    // the notification and the icon are absent.
    if (!kit) {
        Engine::Debug::LogWarning("The session's chat has no window: no UI kit is installed.");
        return;
    }
    auto* root = ctx.CreateObject("CanvasGuestChat");
    // CanvasGuestChat subscribes and sets up its frame header in Awake, so chatGui and window have
    // to be set before the root is activated.
    root->SetActive(false);
    // Layout below is in canvas units: at this scale the 600 by 400 window measures 1.2 by 0.8 in
    // the root's parent space.
    root->transform()->SetLocalScale({0.002f, 0.002f, 0.002f});
    root->AddComponent<EUI::Canvas>();
    auto* window = root->AddComponent<CanvasGuestChat>();
    window->chatGui = gui;
    window->photonChat = chat;
    window->clickSFX = Engine::AudioClip::Create("Click", 0.05f);

    window->window = kit->CreateWindow(root, "ChatWindow", {600, 400});
    auto* content = window->window->ContentObject();
    auto* output = Rect("OutputPanel", content, {580, 300}, {0, 40});
    window->outputPanel = output;
    window->outputText = Label("OutputText", output, {580, 300}, {0, 0});
    // A reused ChatGui may still refer to the label of an earlier scene, so it is pointed at the
    // new one. Its current text is then copied over, as the label is otherwise filled only when
    // the text next changes.
    gui->CurrentChannelTextLabel = window->outputText.Get();
    window->outputText->SetText(gui->CurrentChannelText());
    window->inputText = Label("InputText", content, {460, 40}, {-60, -150});
    // The click handlers hold this reference and test it, so a click does nothing once the window
    // is gone.
    Engine::Ref<CanvasGuestChat> target = window;
    // Release gives up the connection object, so the subscription is not ended when this statement
    // finishes.
    Button("SendButton", content, "Send", {100, 40}, {240, -150})
        ->onClick
        .Subscribe([target] {
            if (target)
                target->sendMessage();
        })
        .Release();
    // A few emoji of the chat's sprite sheet.
    for (int i = 0; i < 4; ++i)
        Button("Emoji " + std::to_string(i), content, "<sprite=" + std::to_string(i) + ">", {50, 40},
               {-260.0f + 55.0f * static_cast<float>(i), -190})
            ->onClick
            .Subscribe([target, i] {
                // The index is captured by value, so each button keeps its own: the one for 2 sits
                // at x = -260 + 110 = -150 and adds "<sprite=2>".
                if (target)
                    target->addEmojiText(i);
            })
            .Release();
    auto* anchor = GameObject::Create("KeyboardAnchor", root);
    // A child of the scaled root, so these offsets shrink too: 350 units down becomes 0.7 and 50
    // units along z becomes 0.1.
    anchor->transform()->SetLocalPosition({0, -350, -50});
    window->keyboardAnchor = anchor;
    window->keyboard = kit->SharedKeyboard(ctx);
    kit->AddNarration(window->window->WindowObject(), "chat window");

    auto* notification = Rect("NotificationPanel", root, {600, 120}, {0, 0});
    window->notificationPanel = notification;
    window->notificationText = Label("NotificationText", notification, {580, 100}, {0, 0});
    kit->AddNarration(notification, "chat notification");
    window->tagalong = kit->AddTagalong(root);

    auto* icon = Rect("ChatIcon", root, {40, 40}, {320, 220});
    icon->AddComponent<EUI::Image>();
    auto* notifier = root->AddComponent<ChatNotifier>();
    notifier->chatGui = gui;
    notifier->chatWindow = window;
    notifier->notificationIcon = icon;
    // Comes last because CanvasGuestChat and ChatNotifier read their references as they wake and
    // start.
    root->SetActive(true);
}

} // namespace Nuvok::VirtualTour
