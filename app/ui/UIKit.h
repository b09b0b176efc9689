#pragma once
// The UI kit as the other subsystems reach it (IUIKit): windows, the shared
// keyboard, the tag-along, narration and localization, built with
// UIKitFactory. Install puts it behind Sessions::InstanceLocator<IUIKit>.
// Main thread only.
#include "app/interfaces/IUIKit.h"

namespace Corvane::UI {

class UIKit final : public IUIKit {
public:
    KitRef<IWindowFrame> CreateWindow(Engine::GameObject* parent, std::string name,
                                      Engine::Vector2 size) override;
    KitRef<ISharedKeyboard> SharedKeyboard(Engine::SceneBuildContext& context) override;
    KitRef<ITagalong> AddTagalong(Engine::GameObject* panel) override;
    KitRef<IFade> AddFade(Engine::GameObject* panel) override;
    KitRef<IAutoHide> AddAutoHide(Engine::GameObject* panel) override;
    void ShowNotice(std::string title, std::string message, std::string_view confirmKey) override;
    KitRef<IToast> SceneToast(Engine::SceneBuildContext& context) override;
    KitRef<ISharedDialogView> SceneDialog(Engine::SceneBuildContext& context) override;
    void AddNarration(Engine::GameObject* panel, std::string title) override;
    std::string Localized(std::string_view key) override;

    static void Install();
};

} // namespace Corvane::UI
