#include "app/screens/UIQuitAppConfirmation.h"

#include "app/ui/UIFadeCanvasGroup.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"

namespace Corvane {

void UIQuitAppConfirmation::Awake() {
    SingletonComponent::Awake();
    if (mainPanel)
        mainPanel->SetActive(false);
}

void UIQuitAppConfirmation::RemapReferences(const Engine::InstantiateMap& map) {
    mainPanel = map.Map(mainPanel);
    animation = map.Map(animation);
}

bool UIQuitAppConfirmation::IsOpen() const {
    return mainPanel && mainPanel->activeSelf();
}

void UIQuitAppConfirmation::Show() {
    if (!mainPanel || mainPanel->activeSelf())
        return;
    mainPanel->SetActive(true);
    if (animation)
        animation->FadeIn({});
}

void UIQuitAppConfirmation::Hide() {
    if (!mainPanel || !mainPanel->activeSelf())
        return;
    if (!animation) {
        mainPanel->SetActive(false);
        return;
    }
    Engine::Ref<Engine::GameObject> panel = mainPanel;
    animation->FadeOut([panel] {
        if (auto* p = panel.Get())
            p->SetActive(false);
    });
}

void UIQuitAppConfirmation::Cancel_Click() {
    if (clickSFX)
        Engine::AudioSource::PlayClipAtPoint(clickSFX, transform()->position());
    Hide();
}

void UIQuitAppConfirmation::Exit_Click() {
    Engine::Application::Quit();
}

} // namespace Corvane
