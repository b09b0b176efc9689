/*
 * Turns presses of four buttons into four events, each passing one shared gate, TakeClick, before
 * it is raised. Visibility and interactability aren't stored here but read from the controls
 * themselves, so an unassigned control reads as hidden and disabled, and writes to it do nothing.
 * The minimized flag is kept here, and a press doesn't change it; SetIsMinimized does. WireButtons
 * links the buttons to the handlers, and Update has to run every frame for the gate to open again.
 */
#include "app/ui/window/UIWindowHeaderTitleBar.h"

#include "platform/engine/base/Utf8.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"

namespace Corvane::UI {

namespace {

// These helpers accept null, so the accessors below can pass an unassigned control straight on.
bool IsShown(const Engine::Component* c) {
    return c && c->gameObject()->activeSelf();
}
void Show(Engine::Component* c, bool value) {
    if (c)
        c->gameObject()->SetActive(value);
}
bool IsInteractable(const Engine::UI::Button* b) {
    return b && b->interactable();
}
void SetInteractable(Engine::UI::Button* b, bool value) {
    if (b)
        b->SetInteractable(value);
}

} // namespace

// The four events and the wiring records are missing from this list, so subscribers of the source
// don't hear the copy. A new setting must be added by hand.
UIWindowHeaderTitleBar::UIWindowHeaderTitleBar(const UIWindowHeaderTitleBar& other)
    : ComponentT(other), titleText(other.titleText), minimizeMaximizeButton(other.minimizeMaximizeButton),
      minimizeMaximizeImage(other.minimizeMaximizeImage), minimizeIcon(other.minimizeIcon),
      maximizeIcon(other.maximizeIcon), closeButton(other.closeButton), shareButton(other.shareButton),
      saveButton(other.saveButton), clickSFX(other.clickSFX), minimized(other.minimized) {}

std::string UIWindowHeaderTitleBar::Title() const {
    return titleText ? titleText->text() : std::string();
}

// Title returns the shortened text afterwards, so a caller that needs the full title has to keep
// it.
void UIWindowHeaderTitleBar::SetTitle(const std::string& value) {
    if (!titleText)
        return;
    // Counting units rather than bytes leaves a title of 20 Cyrillic letters (40 bytes) whole. A
    // title of 30 ASCII letters also stays; one of 31 becomes 30 letters and three dots. A long
    // run of blanks is set as it is.
    if (!Engine::Utf8::IsBlank(value) && Engine::Utf8::LengthUtf16(value) > maxTitleLength)
        titleText->SetText(Engine::Utf8::TruncateUtf16(value, maxTitleLength) + std::string(titleEllipsis));
    else
        titleText->SetText(value);
}

bool UIWindowHeaderTitleBar::HasTitle() const {
    return IsShown(titleText.Get());
}
void UIWindowHeaderTitleBar::SetHasTitle(bool value) {
    Show(titleText.Get(), value);
}
bool UIWindowHeaderTitleBar::HasMinimizeMaximizeOption() const {
    return IsShown(minimizeMaximizeButton.Get());
}
void UIWindowHeaderTitleBar::SetHasMinimizeMaximizeOption(bool value) {
    Show(minimizeMaximizeButton.Get(), value);
}
bool UIWindowHeaderTitleBar::HasCloseOption() const {
    return IsShown(closeButton.Get());
}
void UIWindowHeaderTitleBar::SetHasCloseOption(bool value) {
    Show(closeButton.Get(), value);
}
bool UIWindowHeaderTitleBar::HasSaveOption() const {
    return IsShown(saveButton.Get());
}
void UIWindowHeaderTitleBar::SetHasSaveOption(bool value) {
    Show(saveButton.Get(), value);
}
bool UIWindowHeaderTitleBar::HasShareOption() const {
    return IsShown(shareButton.Get());
}
void UIWindowHeaderTitleBar::SetHasShareOption(bool value) {
    Show(shareButton.Get(), value);
}

bool UIWindowHeaderTitleBar::CanMinimizeMaximize() const {
    return IsInteractable(minimizeMaximizeButton.Get());
}
void UIWindowHeaderTitleBar::SetCanMinimizeMaximize(bool value) {
    SetInteractable(minimizeMaximizeButton.Get(), value);
}
bool UIWindowHeaderTitleBar::CanClose() const {
    return IsInteractable(closeButton.Get());
}
void UIWindowHeaderTitleBar::SetCanClose(bool value) {
    SetInteractable(closeButton.Get(), value);
}
bool UIWindowHeaderTitleBar::CanSave() const {
    return IsInteractable(saveButton.Get());
}
void UIWindowHeaderTitleBar::SetCanSave(bool value) {
    SetInteractable(saveButton.Get(), value);
}
bool UIWindowHeaderTitleBar::CanShare() const {
    return IsInteractable(shareButton.Get());
}
void UIWindowHeaderTitleBar::SetCanShare(bool value) {
    SetInteractable(shareButton.Get(), value);
}

// Doesn't raise MinimizeMaximize, so a subscriber of that event can call this without starting a
// loop.
void UIWindowHeaderTitleBar::SetIsMinimized(bool value) {
    minimized = value;
    if (minimizeMaximizeImage)
        minimizeMaximizeImage->SetSprite(value ? maximizeIcon : minimizeIcon);
}

// Has side effects, so a handler must call it just once per press. Save at 0 s starts 0.2 s; Close
// at 0.1 s still finds about 0.1 left and is dropped without a sound.
bool UIWindowHeaderTitleBar::TakeClick() {
    if (currentClickCooldown > 0.0f)
        return false;
    // Comes before the caller raises its event, so a press triggered from inside a subscriber is
    // refused too.
    currentClickCooldown = clickCooldown;
    if (clickSFX)
        Engine::AudioSource::PlayClipAtPoint(clickSFX, transform()->position());
    return true;
}

void UIWindowHeaderTitleBar::MinimizeMaximize_Click() {
    if (TakeClick())
        MinimizeMaximize.Invoke();
}
void UIWindowHeaderTitleBar::Close_Click() {
    if (TakeClick())
        Close.Invoke();
}
void UIWindowHeaderTitleBar::Save_Click() {
    if (TakeClick())
        Save.Invoke();
}
void UIWindowHeaderTitleBar::Share_Click() {
    if (TakeClick())
        Share.Invoke();
}

// Counts down the one cooldown all four handlers test; it stops at the first value of zero or
// less.
void UIWindowHeaderTitleBar::Update() {
    if (currentClickCooldown > 0.0f)
        currentClickCooldown -= static_cast<float>(Engine::Time::deltaTime());
}

void UIWindowHeaderTitleBar::WireButtons() {
    // The member pointer lets one routine serve all four buttons. It is captured by value in the
    // subscription, because the parameter is gone by the time of a press.
    auto wire = [this](Wiring& wiring, Engine::UI::Button* button, void (UIWindowHeaderTitleBar::*click)()) {
        // Example: with no close button at Awake, null matches null and nothing happens. If one is
        // assigned before Start, the pointers differ and it is subscribed then; if it was already
        // there at Awake, Start returns here.
        if (wiring.button == button && (wiring.connection.IsConnected() || !button))
            return;
        // A replaced button would otherwise go on calling the handler.
        wiring.connection.Disconnect();
        wiring.button = button;
        if (button)
            wiring.connection = button->onClick.Subscribe([this, click] { (this->*click)(); });
    };
    // Each button needs its own record: with a shared one, every call would disconnect the button
    // before it.
    wire(wiredMinimizeMaximize, minimizeMaximizeButton.Get(),
         &UIWindowHeaderTitleBar::MinimizeMaximize_Click);
    wire(wiredClose, closeButton.Get(), &UIWindowHeaderTitleBar::Close_Click);
    wire(wiredShare, shareButton.Get(), &UIWindowHeaderTitleBar::Share_Click);
    wire(wiredSave, saveButton.Get(), &UIWindowHeaderTitleBar::Save_Click);
}

// The wired records aren't mapped, since a copy starts with empty ones and fills them in
// WireButtons.
void UIWindowHeaderTitleBar::RemapReferences(const Engine::InstantiateMap& map) {
    titleText = map.Map(titleText.Get());
    minimizeMaximizeButton = map.Map(minimizeMaximizeButton.Get());
    minimizeMaximizeImage = map.Map(minimizeMaximizeImage.Get());
    closeButton = map.Map(closeButton.Get());
    shareButton = map.Map(shareButton.Get());
    saveButton = map.Map(saveButton.Get());
}

} // namespace Corvane::UI
