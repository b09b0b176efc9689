#pragma once
// The panel in a session that asks whether to leave it: the dock's exit
// button and the back button open it. Leaving goes through the session
// service with the user as the reason; a leave that fails is logged and the
// panel can be used again.
#include <memory>
#include <string_view>

#include "app/core/SingletonComponent.h"
#include "app/input/BackPressTargets.h"
#include "platform/engine/tasks/Task.h"

namespace Engine {
class AudioClip;
class GameObject;
} // namespace Engine

namespace Corvane {
namespace UI {
class UIFadeCanvasGroup;
}
namespace Sessions {
class ISessionService;
}

class UIExitConfirmation : public Nuvok::VirtualTour::SingletonComponent<UIExitConfirmation>,
                           public Input::IBackPressSessionExit {
public:
    std::string_view TypeName() const override { return "UIExitConfirmation"; }

    Engine::GameObject* mainPanel = nullptr;
    UI::UIFadeCanvasGroup* animation = nullptr;
    std::shared_ptr<Engine::AudioClip> clickSFX;
    // Taken from the service registry when it starts; tests may set their own.
    Sessions::ISessionService* sessionService = nullptr;

    bool IsOpen() const;
    // Shown again while it fades out, it stays.
    void Show() override;
    void Hide();
    void Cancel_Click();
    void Exit_Click();
    bool IsLeaving() const { return leaving; }

    void Awake() override;
    void Start() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    Engine::Task<void> Leave();
    void PlayClick();
    bool leaving = false;
};

} // namespace Corvane
