#pragma once
// The one shared modal dialog of a scene: title, message, one or two buttons.
//
// There is no queue: a requester sets the texts, the mode, both callbacks
// (clearing the one it does not want, since an earlier requester's may still
// be set) and, to recognise its own request later, TargetObject; then calls
// Show. Whatever was set last is what the dialog shows and calls, so a second
// request replaces an open one. Show during the fade-out (or Hide during the
// fade-in) takes over the running fade, and the replaced fade's ending
// (Opened, or the reset and Closed) does not happen.
//
// A button click starts the fade-out first and then calls its callback, so a
// callback may Show the dialog again for a follow-up question and it stays
// open. TargetObject stays set until the fade-out ends, and in any case while
// the dialog's own callback runs (with no fade it is cleared right after,
// unless the callback showed the dialog again); a requester whose callback may
// run after others used the dialog checks it before acting.
// Every close through the fade resets mode, callbacks and target. Main thread
// only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/core/SingletonComponent.h"
#include "app/interfaces/IUIKit.h"
#include "app/ui/DialogMode.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace Corvane::UI {

class UIFadeCanvasGroup;

class UIPopupDialog final : public Nuvok::VirtualTour::SingletonComponent<UIPopupDialog>,
                            public ISharedDialogView {
public:
    UIPopupDialog() = default;
    // A copy has the settings (re-pointed by RemapReferences), not the
    // requester's callbacks, subscribers or target.
    UIPopupDialog(const UIPopupDialog& other);

    std::string_view TypeName() const override { return "UIPopupDialog"; }

    // ---- Scene settings ----
    Engine::Ref<UIFadeCanvasGroup> animation;
    Engine::Ref<Engine::GameObject> mainPanel;
    Engine::Ref<Engine::UI::Button> cancelButton;
    Engine::Ref<Engine::UI::Text> textCancelButton;
    Engine::Ref<Engine::UI::Button> confirmButton;
    Engine::Ref<Engine::UI::Text> textConfirmButton;
    Engine::Ref<Engine::UI::Button> okButton;
    Engine::Ref<Engine::UI::Text> textOkButton;
    Engine::Ref<Engine::UI::Text> textTitle;
    Engine::Ref<Engine::UI::Text> textMessage;
    std::shared_ptr<Engine::AudioClip> clickSFX;

    // ---- The request ----
    std::string Title() const;
    void SetTitle(std::string value);
    std::string Message() const;
    void SetMessage(std::string value);
    std::string CancelText() const;
    void SetCancelText(std::string value);
    // The confirm button's label; writing labels the OK button too.
    std::string ConfirmText() const;
    void SetConfirmText(std::string value);

    DialogMode Mode() const { return mode; }
    // Shows the confirm and cancel buttons in CancelAndConfirm, the OK button in Confirm.
    void SetMode(DialogMode value);

    // Single callbacks: setting one replaces the previous one; empty clears it.
    const std::function<void()>& Clicked() const { return clicked; }
    void SetClicked(std::function<void()> value) { clicked = std::move(value); }
    const std::function<void()>& ClickCanceled() const { return clickCanceled; }
    void SetClickCanceled(std::function<void()> value) { clickCanceled = std::move(value); }

    Engine::GameObject* TargetObject() const { return targetObject.Get(); }
    void SetTargetObject(Engine::GameObject* value) { targetObject = value; }

    // The main panel's own active flag.
    bool IsOpen() const override;
    Engine::Event<>& OpenedEvent() override { return Opened; }
    // Activates the panel and fades it in; Opened when the fade-in ends.
    void Show();
    // Fades an active panel out, then resets and raises Closed; a closed
    // dialog raises Closed at once.
    void Hide();
    // The confirm and OK buttons.
    void Confirm_Click();
    // The cancel button.
    void Cancel_Click();
    // Drops callbacks and target, deactivates the panel, mode back to
    // CancelAndConfirm; the labels keep their texts.
    void ResetPopup();

    Engine::Event<> Opened;
    Engine::Event<> Closed;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    void Click(const std::function<void()>& callback);

    std::function<void()> clicked;
    std::function<void()> clickCanceled;
    DialogMode mode = DialogMode::CancelAndConfirm;
    Engine::Ref<Engine::GameObject> targetObject;
    std::uint64_t shows = 0;
    Engine::Connection confirmClicks;
    Engine::Connection okClicks;
    Engine::Connection cancelClicks;
};

} // namespace Corvane::UI
