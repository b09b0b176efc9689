#include "app/ui/UIKit.h"

#include "app/core/InstanceLocator.h"
#include "app/localization/LocaleControl.h"
#include "app/ui/CameraRigTagalong.h"
#include "app/ui/Narration.h"
#include "app/ui/UIAutoHide.h"
#include "app/ui/UIFadeCanvasGroup.h"
#include "app/ui/UIKitFactory.h"
#include "app/ui/UIPopupDialog.h"
#include "app/ui/UIToast.h"
#include "app/ui/keyboard/UIVirtualKeyboard.h"
#include "app/ui/window/UIWindow.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/World.h"

namespace Corvane::UI {

KitRef<IWindowFrame> UIKit::CreateWindow(Engine::GameObject* parent, std::string name, Engine::Vector2 size) {
    auto* window = UIKitFactory::CreateWindow(parent, std::move(name), size);
    return {window, Engine::Ref<Engine::Object>(window)};
}

KitRef<ISharedKeyboard> UIKit::SharedKeyboard(Engine::SceneBuildContext& context) {
    // One per scene: a second builder of the same scene shares the first one's.
    for (const auto& root : context.scene().rootObjects())
        if (auto* keyboard = root->GetComponentInChildren<UIVirtualKeyboard>(true))
            return {keyboard, Engine::Ref<Engine::Object>(keyboard)};
    auto* keyboard = UIKitFactory::CreateVirtualKeyboard(context);
    return {keyboard, Engine::Ref<Engine::Object>(keyboard)};
}

KitRef<IToast> UIKit::SceneToast(Engine::SceneBuildContext& context) {
    for (const auto& root : context.scene().rootObjects())
        if (auto* toast = root->GetComponentInChildren<UIToast>(true))
            return {toast, Engine::Ref<Engine::Object>(toast)};
    return {};
}

KitRef<ISharedDialogView> UIKit::SceneDialog(Engine::SceneBuildContext& context) {
    for (const auto& root : context.scene().rootObjects())
        if (auto* dialog = root->GetComponentInChildren<UIPopupDialog>(true))
            return {dialog, Engine::Ref<Engine::Object>(dialog)};
    return {};
}

KitRef<ITagalong> UIKit::AddTagalong(Engine::GameObject* panel) {
    auto* tagalong = UIKitFactory::AddTagalong(panel, TagalongMode::Manual, Engine::Vector3(0, 0, 1.0f));
    return {tagalong, Engine::Ref<Engine::Object>(tagalong)};
}

KitRef<IFade> UIKit::AddFade(Engine::GameObject* panel) {
    auto* fade = panel->GetComponent<UIFadeCanvasGroup>();
    if (!fade)
        fade = UIKitFactory::AddFadeCanvasGroup(panel);
    fade->animationDuration = 0.5f;
    return {fade, Engine::Ref<Engine::Object>(fade)};
}

KitRef<IAutoHide> UIKit::AddAutoHide(Engine::GameObject* panel) {
    auto* autoHide = UIKitFactory::AddAutoHide(panel, nullptr, nullptr);
    autoHide->SetEnabled(false);
    return {autoHide, Engine::Ref<Engine::Object>(autoHide)};
}

void UIKit::ShowNotice(std::string title, std::string message, std::string_view confirmKey) {
    auto* dialog = UIPopupDialog::Instance();
    if (!dialog)
        return;
    dialog->SetTitle(std::move(title));
    dialog->SetMessage(std::move(message));
    dialog->SetConfirmText(Localized(confirmKey));
    dialog->SetMode(DialogMode::Confirm);
    dialog->SetClicked(nullptr);
    dialog->SetClickCanceled(nullptr);
    dialog->SetTargetObject(nullptr);
    dialog->Show();
}

void UIKit::AddNarration(Engine::GameObject* panel, std::string title) {
    panel->AddComponent<UINarratedPanel>()->title = std::move(title);
}

std::string UIKit::Localized(std::string_view key) {
    if (auto* locale = Localization::LocaleControl::Instance())
        return locale->GetLocalizedString(key);
    return std::string(key);
}

void UIKit::Install() {
    static UIKit instance;
    Sessions::InstanceLocator<IUIKit>::SetFinder([]() -> IUIKit* { return &instance; });
}

} // namespace Corvane::UI
