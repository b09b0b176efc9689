#include "app/ui/UIToast.h"

#include "app/core/UITiming.h"
#include "app/ui/Narration.h"
#include "app/ui/UIFadeCanvasGroup.h"
#include "platform/engine/runtime/Runtime.h"

namespace Corvane::UI {

void UIToast::Show(const std::string& message) {
    currentDisplayDuration = displayDuration;
    SetBackground(defaultBackgroundColor);
    if (auto* label = text.Get())
        label->SetText(message);
    if (auto* image = icon.Get())
        image->gameObject()->SetActive(false);
    // A toast kept up by a Show every frame (the reconnecting message) is
    // one line, not one a frame: only a new text, or a toast that was
    // closed, is said.
    if (!IsOpen() || message != narratedMessage)
        Narration::Say("toast: " + Narration::Quote(message));
    narratedMessage = message;
    if (!IsOpen()) {
        SetEnabled(true);
        if (auto* canvas = toastCanvas.Get())
            canvas->SetActive(true);
        FadeToastIn();
        return;
    }
    displayStartTime = Engine::Time::time();
    // Still visible but on its way out: bring it back, or the running
    // fade-out would close the toast with the new message unread.
    if (auto* fade = animation.Get(); fade && fade->isFadingOut)
        FadeToastIn();
}

void UIToast::Show(const std::string& message, Engine::Color color) {
    Show(message);
    SetBackground(color);
}

void UIToast::Show(std::shared_ptr<Engine::UI::Sprite> iconSprite, const std::string& message) {
    Show(message);
    if (auto* image = icon.Get()) {
        image->SetSprite(std::move(iconSprite));
        image->gameObject()->SetActive(true);
    }
}

void UIToast::Show(std::shared_ptr<Engine::UI::Sprite> iconSprite, const std::string& message,
                   Engine::Color color) {
    Show(std::move(iconSprite), message);
    SetBackground(color);
}

void UIToast::Show(const std::string& message, Engine::Color color, float duration) {
    Show(message);
    currentDisplayDuration = duration;
    SetBackground(color);
}

void UIToast::FadeToastIn() {
    Engine::Ref<UIToast> self = this;
    auto shown = [self] {
        if (auto* toast = self.Get())
            toast->displayStartTime = Engine::Time::time();
    };
    if (auto* fade = animation.Get())
        fade->FadeIn(shown);
    else
        shown();
}

void UIToast::Hide() {
    if (!IsOpen())
        return;
    Engine::Ref<UIToast> self = this;
    auto closed = [self] {
        if (auto* toast = self.Get()) {
            if (auto* canvas = toast->toastCanvas.Get())
                canvas->SetActive(false);
            toast->SetEnabled(false);
            Narration::Say("toast closed");
        }
    };
    if (auto* fade = animation.Get())
        fade->FadeOut(closed);
    else
        closed();
}

bool UIToast::IsOpen() const {
    auto* canvas = toastCanvas.Get();
    return canvas && canvas->activeSelf();
}

void UIToast::SetBackground(Engine::Color color) {
    if (auto* image = backgroundImage.Get())
        image->SetColor(color);
}

void UIToast::Awake() {
    if (auto* canvas = toastCanvas.Get())
        canvas->SetActive(false);
    currentDisplayDuration = displayDuration;
    SetEnabled(false);
}

void UIToast::Update() {
    if (!IsOpen())
        return;
    auto* fade = animation.Get();
    if (fade && fade->IsAnimating())
        return;
    if (ElapsedMoreThan(Engine::Time::time(), displayStartTime, currentDisplayDuration))
        Hide();
}

void UIToast::RemapReferences(const Engine::InstantiateMap& map) {
    toastCanvas = map.Map(toastCanvas.Get());
    text = map.Map(text.Get());
    backgroundImage = map.Map(backgroundImage.Get());
    icon = map.Map(icon.Get());
    animation = map.Map(animation.Get());
}

} // namespace Corvane::UI
