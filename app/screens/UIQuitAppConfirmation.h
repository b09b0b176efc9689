#pragma once
// The panel that asks whether to quit the application, on the screens outside
// a session (the back action opens it).
#include <memory>
#include <string_view>

#include "app/core/SingletonComponent.h"
#include "app/input/BackPressTargets.h"

namespace Engine {
class AudioClip;
class GameObject;
} // namespace Engine

namespace Corvane {
namespace UI {
class UIFadeCanvasGroup;
}

class UIQuitAppConfirmation : public Nuvok::VirtualTour::SingletonComponent<UIQuitAppConfirmation>,
                              public Input::IBackPressQuitApp {
public:
    std::string_view TypeName() const override { return "UIQuitAppConfirmation"; }

    Engine::GameObject* mainPanel = nullptr;
    UI::UIFadeCanvasGroup* animation = nullptr;
    std::shared_ptr<Engine::AudioClip> clickSFX;

    bool IsOpen() const;
    void Show() override;
    void Hide();
    void Cancel_Click();
    void Exit_Click();

    void Awake() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;
};

} // namespace Corvane
