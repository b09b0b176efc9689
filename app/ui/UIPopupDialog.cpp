#include "app/ui/UIPopupDialog.h"

#include "app/ui/Narration.h"
#include "app/ui/UIFadeCanvasGroup.h"
#include "platform/engine/scene/Transform.h"

namespace Corvane::UI {
namespace {

std::string TextOf(const Engine::Ref<Engine::UI::Text>& label) {
    auto* t = label.Get();
    return t ? t->text() : std::string();
}

void SetTextOf(const Engine::Ref<Engine::UI::Text>& label, std::string value) {
    if (auto* t = label.Get())
        t->SetText(std::move(value));
}

void SetButtonShown(const Engine::Ref<Engine::UI::Button>& button, bool shown) {
    if (auto* b = button.Get())
        b->gameObject()->SetActive(shown);
}

void Connect(Engine::Connection& connection, const Engine::Ref<Engine::UI::Button>& button,
             std::function<void()> handler) {
    if (auto* b = button.Get())
        connection = b->onClick.Subscribe(std::move(handler));
}

} // namespace

UIPopupDialog::UIPopupDialog(const UIPopupDialog& other)
    : SingletonComponent(other), animation(other.animation), mainPanel(other.mainPanel),
      cancelButton(other.cancelButton), textCancelButton(other.textCancelButton),
      confirmButton(other.confirmButton), textConfirmButton(other.textConfirmButton),
      okButton(other.okButton), textOkButton(other.textOkButton), textTitle(other.textTitle),
      textMessage(other.textMessage), clickSFX(other.clickSFX), mode(other.mode) {}

std::string UIPopupDialog::Title() const {
    return TextOf(textTitle);
}
void UIPopupDialog::SetTitle(std::string value) {
    SetTextOf(textTitle, std::move(value));
}
std::string UIPopupDialog::Message() const {
    return TextOf(textMessage);
}
void UIPopupDialog::SetMessage(std::string value) {
    SetTextOf(textMessage, std::move(value));
}
std::string UIPopupDialog::CancelText() const {
    return TextOf(textCancelButton);
}
void UIPopupDialog::SetCancelText(std::string value) {
    SetTextOf(textCancelButton, std::move(value));
}
std::string UIPopupDialog::ConfirmText() const {
    return TextOf(textConfirmButton);
}

void UIPopupDialog::SetConfirmText(std::string value) {
    SetTextOf(textOkButton, value);
    SetTextOf(textConfirmButton, std::move(value));
}

void UIPopupDialog::SetMode(DialogMode value) {
    mode = value;
    bool twoButtons = value == DialogMode::CancelAndConfirm;
    SetButtonShown(confirmButton, twoButtons);
    SetButtonShown(cancelButton, twoButtons);
    SetButtonShown(okButton, value == DialogMode::Confirm);
}

bool UIPopupDialog::IsOpen() const {
    auto* panel = mainPanel.Get();
    return panel && panel->activeSelf();
}

void UIPopupDialog::Show() {
    ++shows;
    if (auto* panel = mainPanel.Get()) {
        panel->SetActive(true);
        // Said here, not a frame later: the requester's next line must follow it.
        Narration::Say("dialog: " + Narration::Describe(panel));
    }
    auto* fade = animation.Get();
    if (!fade)
        return;
    Engine::Ref<UIPopupDialog> self = this;
    fade->FadeIn([self] {
        if (auto* dialog = self.Get())
            dialog->Opened.Invoke();
    });
}

void UIPopupDialog::Hide() {
    if (!IsOpen()) {
        Closed.Invoke();
        return;
    }
    Engine::Ref<UIPopupDialog> self = this;
    auto closed = [self] {
        if (auto* dialog = self.Get()) {
            dialog->ResetPopup();
            Narration::Say("dialog closed");
            dialog->Closed.Invoke();
        }
    };
    if (auto* fade = animation.Get())
        fade->FadeOut(closed);
    else
        closed();
}

void UIPopupDialog::Confirm_Click() {
    Narration::Say("dialog: " + Narration::Quote(ConfirmText()) + " pressed");
    Click(clicked);
}
void UIPopupDialog::Cancel_Click() {
    Narration::Say("dialog: " + Narration::Quote(CancelText()) + " pressed");
    Click(clickCanceled);
}

void UIPopupDialog::Click(const std::function<void()>& callback) {
    if (clickSFX)
        Engine::AudioSource::PlayClipAtPoint(clickSFX, transform()->position());
    // Hiding starts before the callback runs: a callback that shows the
    // dialog again (a follow-up question) takes over the fade-out and keeps
    // the dialog open, and its new callbacks survive.
    auto requested = callback;
    const Engine::Ref<Engine::GameObject> target = targetObject;
    const std::uint64_t showsBefore = shows;
    Hide();
    // Without a fade the reset has already happened; the callback still reads
    // the target its requester set, so a requester recognises its own answer.
    const bool resetAlready = !targetObject.Get() && target.Get();
    if (resetAlready)
        targetObject = target;
    if (requested)
        requested();
    // Cleared after the callback, unless it asked again (its Show keeps the
    // target it set).
    if (resetAlready && shows == showsBefore && targetObject.Get() == target.Get())
        targetObject.Reset();
}

void UIPopupDialog::ResetPopup() {
    clicked = nullptr;
    clickCanceled = nullptr;
    if (auto* panel = mainPanel.Get())
        panel->SetActive(false);
    targetObject.Reset();
    SetMode(DialogMode::CancelAndConfirm);
}

void UIPopupDialog::Awake() {
    SingletonComponent::Awake();
    Connect(confirmClicks, confirmButton, [this] { Confirm_Click(); });
    Connect(okClicks, okButton, [this] { Confirm_Click(); });
    Connect(cancelClicks, cancelButton, [this] { Cancel_Click(); });
    Hide();
}

void UIPopupDialog::OnDestroy() {
    confirmClicks.Disconnect();
    okClicks.Disconnect();
    cancelClicks.Disconnect();
    SingletonComponent::OnDestroy();
}

void UIPopupDialog::RemapReferences(const Engine::InstantiateMap& map) {
    animation = map.Map(animation.Get());
    mainPanel = map.Map(mainPanel.Get());
    cancelButton = map.Map(cancelButton.Get());
    textCancelButton = map.Map(textCancelButton.Get());
    confirmButton = map.Map(confirmButton.Get());
    textConfirmButton = map.Map(textConfirmButton.Get());
    okButton = map.Map(okButton.Get());
    textOkButton = map.Map(textOkButton.Get());
    textTitle = map.Map(textTitle.Get());
    textMessage = map.Map(textMessage.Get());
}

} // namespace Corvane::UI
