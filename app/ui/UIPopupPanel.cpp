#include "app/ui/UIPopupPanel.h"

#include "app/ui/Narration.h"
#include "app/ui/UIFadeCanvasGroup.h"
#include "app/ui/UIPopupAutoHide.h"

namespace Corvane::UI {

bool UIPopupPanel::IsOpen() const {
    auto* m = menu.Get();
    return m && m->activeInHierarchy();
}

void UIPopupPanel::Open() {
    if (IsOpen()) {
        // Still visible but on its way out: bring it back instead of letting
        // the running fade-out close it.
        if (auto* fade = animation.Get(); fade && fade->isFadingOut)
            FadeMenuIn();
        return;
    }
    if (auto* m = menu.Get()) {
        m->SetActive(true);
        const std::string shown = Narration::Describe(m);
        Narration::Say(gameObject()->name() + " opened" + (shown.empty() ? "" : ": " + shown));
    }
    FadeMenuIn();
}

void UIPopupPanel::FadeMenuIn() {
    Engine::Ref<UIPopupPanel> self = this;
    auto opened = [self] {
        if (auto* panel = self.Get())
            if (auto* timer = panel->autoHide.Get())
                timer->StartAutoHideTimer();
    };
    if (auto* fade = animation.Get())
        fade->FadeIn(opened);
    else
        opened();
}

void UIPopupPanel::Hide(std::function<void()> done) {
    if (!IsOpen()) {
        if (done)
            done();
        return;
    }
    if (auto* timer = autoHide.Get())
        timer->CancelAutoHideTimer();
    Engine::Ref<UIPopupPanel> self = this;
    auto closed = [self, done = std::move(done)] {
        if (auto* panel = self.Get())
            if (auto* m = panel->menu.Get()) {
                m->SetActive(false);
                Narration::Say(panel->gameObject()->name() + " closed");
            }
        if (done)
            done();
    };
    if (auto* fade = animation.Get())
        fade->FadeOut(std::move(closed));
    else
        closed();
}

void UIPopupPanel::Awake() {
    Hide();
}

void UIPopupPanel::RemapReferences(const Engine::InstantiateMap& map) {
    menu = map.Map(menu.Get());
    animation = map.Map(animation.Get());
    autoHide = map.Map(autoHide.Get());
}

} // namespace Corvane::UI
