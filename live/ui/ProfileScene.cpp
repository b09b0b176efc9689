/*
 * Assembles the profile window and hands its parts to the CanvasAvatarSetup component on the root.
 * The kit supplies the frame; the helpers fill its content with the name field, two role panels,
 * three avatar spots and the previews. The root stays inactive until the end, so the component
 * wakes with its fields already set. Later clicks reach the component through member function
 * pointers.
 */
#include "live/ui/ProfileScene.h"

#include <string>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/IAvatarService.h"
#include "app/interfaces/IUIKit.h"
#include "live/ui/CanvasAvatarSetup.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Corvane::UI {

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

// Raycasts are off so that a label does not take pointer hits from the graphic it lies on, such as
// a button's image.
EUI::Text* Label(const std::string& name, GameObject* parent, Vector2 size, Vector2 at) {
    auto* text = Rect(name, parent, size, at)->AddComponent<EUI::Text>();
    text->SetRaycastTarget(false);
    return text;
}

// The name is both object name and caption, so renaming a button changes what the guest reads. The
// handler is a member function of the window.
template <typename F>
void Button(const std::string& name, GameObject* parent, Vector2 size, Vector2 at,
            Engine::Ref<CanvasAvatarSetup> target, F handler) {
    auto* object = Rect(name, parent, size, at);
    auto* image = object->AddComponent<EUI::Image>();
    auto* button = object->AddComponent<EUI::Button>();
    button->SetTargetGraphic(image);
    Label("Text", object, size, {0, 0})->SetText(name);
    // Nothing here keeps the connection to cut it later, so the window may be gone at a click:
    // target is asked each time.
    button->onClick
        .Subscribe([target, handler] {
            if (auto* window = target.Get())
                (window->*handler)();
        })
        .Release();
}

} // namespace

CanvasAvatarSetup* BuildProfileWindow(Engine::SceneBuildContext& ctx) {
    // Asked before any object is created, so a session without a kit gets no half-built window.
    auto* kit = Sessions::InstanceLocator<IUIKit>::Find();
    if (!kit) {
        Engine::Debug::LogWarning("The session has no profile window: no UI kit is installed.");
        return nullptr;
    }
    auto* root = ctx.CreateObject("CanvasAvatarSetup");
    root->SetActive(false);
    // Scales canvas units down: the 600 by 400 window measures 1.2 by 0.8 in the root's parent
    // space.
    root->transform()->SetLocalScale({0.002f, 0.002f, 0.002f});
    root->AddComponent<EUI::Canvas>();
    auto* setup = root->AddComponent<CanvasAvatarSetup>();

    setup->avatarSetupWindow = kit->CreateWindow(root, "ProfileWindow", {600, 400});
    auto* frame = setup->avatarSetupWindow.Get();
    setup->wrapper = frame->WindowObject();
    auto* content = frame->ContentObject();
    Label("NameCaption", content, {160, 40}, {-200, 150})->SetText("Name");
    setup->inputNameText = Label("InputName", content, {380, 40}, {80, 150});

    auto* participant = Rect("ParticipantOnly", content, {600, 300}, {0, -20});
    setup->participantOnlyUI = participant;
    setup->spectatorOnlyUI = Rect("SpectatorOnly", content, {600, 300}, {0, -20});
    // Spots 140 wide and 190 apart leave gaps of 50: the left one spans -260 to -120, the middle
    // one -70 to 70.
    auto spot = [&](const char* name, float x) {
        auto* object = Rect(name, participant, {140, 140}, {x, 20});
        return Engine::Ref<Engine::Transform>(object->transform());
    };
    setup->avatarPrevTransform = spot("AvatarPrev", -190);
    setup->avatarCurrTransform = spot("AvatarCurr", 0);
    setup->avatarNextTransform = spot("AvatarNext", 190);
    if (auto* avatars = Framework::Services::TryGet<Avatars::IAvatarService>()) {
        int i = 0;
        for (const auto& profile : avatars->Avatars()) {
            // The order must hold: "Avatar 2" is avatarObjects[2] and the service's third profile,
            // so skipping a profile would shift the later indices.
            auto* preview = Rect("Avatar " + std::to_string(i++), participant, {140, 140});
            preview->AddComponent<EUI::Image>()->SetSprite(profile.avatarThumbnail);
            auto* veil = Rect(std::string(CanvasAvatarSetup::overlayName), preview, {140, 140});
            veil->AddComponent<EUI::Image>()->SetRaycastTarget(false);
            preview->SetActive(false);
            setup->avatarObjects.emplace_back(preview);
        }
    }
    Engine::Ref<CanvasAvatarSetup> target = setup;
    Button("Previous", participant, {100, 40}, {-190, -110}, target, &CanvasAvatarSetup::prevAvatar);
    Button("Next", participant, {100, 40}, {190, -110}, target, &CanvasAvatarSetup::nextAvatar);
    // Hangs on the content, not on the participant panel, so hiding that panel leaves Done in
    // place.
    Button("Done", content, {120, 40}, {0, -170}, target, &CanvasAvatarSetup::clickDone);

    auto* anchor = GameObject::Create("KeyboardAnchor", root);
    // With the root's scale this is 0.7 below the root and 0.1 towards negative z.
    anchor->transform()->SetLocalPosition({0, -350, -50});
    setup->keyboardAnchor = anchor;
    setup->keyboard = kit->SharedKeyboard(ctx);
    setup->tagalong = kit->AddTagalong(root);
    kit->AddNarration(frame->WindowObject(), "profile window");
    root->SetActive(true);
    return setup;
}

} // namespace Corvane::UI
