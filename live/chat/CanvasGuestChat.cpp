/*
 * Runs the chat window and its closed-window notification. Key presses from the shared keyboard
 * build up the input string, which SetInput mirrors to the label, and sendMessage hands it to the
 * session's chat. Text raised by ChatGui becomes a notification only while the window is hidden,
 * and Update takes it down when its time is up. Open and HideWindow both reset the notification
 * and the keyboard subscriptions, so neither carries over from one state to the other.
 */
#include "live/chat/CanvasGuestChat.h"

#include "app/core/InstanceLocator.h"
#include "live/chat/ChatGui.h"
#include "live/chat/NuvokPhotonChat.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/base/Utf8.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/ui/Text.h"

namespace Nuvok::VirtualTour {

namespace {

double Now() {
    auto* runtime = Engine::Runtime::Current();
    return runtime ? runtime->Time() : 0.0;
}

// Empty text counts as blank; the range from tab to carriage return also covers newline, vertical
// tab and form feed.
bool IsBlank(const std::string& text) {
    for (unsigned char c : text)
        if (!(c == ' ' || (c >= '\t' && c <= '\r')))
            return false;
    return true;
}

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool value) {
    if (object)
        object->SetActive(value);
}

} // namespace

void CanvasGuestChat::Awake() {
    if (chatGui)
        messageConnection = chatGui->messageRecieved.Subscribe(
            [this](const std::string& text) { ChatGui_messageRecieved(text); });
    SetActive(notificationPanel, false);
    if (auto* frame = window.Get()) {
        Corvane::UI::WindowHeaderOptions header;
        header.titleBar = true;
        header.playbackControls = false;
        header.drag = true;
        auto* kit = Corvane::Sessions::InstanceLocator<Corvane::UI::IUIKit>::Find();
        // Without a UI kit the title is the untranslated key, "Dock.Chat".
        header.title = kit ? kit->Localized(titleKey) : std::string(titleKey);
        header.minimizeMaximize = false;
        header.share = false;
        header.save = false;
        header.close = true;
        frame->ConfigureHeader(header);
        // The frame's close button takes the same path as a cancel click, so Closed is raised for
        // it as well.
        closeConnection = frame->CloseClicked().Subscribe([this] { clickCancel(); });
        frame->WindowObject()->SetActive(false);
    }
}

void CanvasGuestChat::OnDestroy() {
    keyboardConnections.clear();
    closeConnection.Disconnect();
    messageConnection.Disconnect();
}

bool CanvasGuestChat::IsOpen() const {
    auto* frame = window.Get();
    return frame && frame->WindowObject()->activeSelf();
}

std::string CanvasGuestChat::InputText() const {
    return input;
}

bool CanvasGuestChat::IsNotificationShown() const {
    return notificationPanel && notificationPanel->activeSelf();
}

void CanvasGuestChat::SetInput(std::string text) {
    input = std::move(text);
    if (inputText)
        inputText->SetText(input);
}

void CanvasGuestChat::Open() {
    if (auto* follow = tagalong.Get())
        follow->MoveInFront();
    // Raised before the window is activated: on a first opening, a handler that asks IsOpen still
    // gets false.
    Opened();
    if (auto* frame = window.Get())
        frame->WindowObject()->SetActive(true);
    SetActive(outputPanel, true);
    SetActive(notificationPanel, false);
    notificationHideAt = -1;
    // Opening twice without closing would otherwise leave two sets of handlers, and each key would
    // be typed twice.
    keyboardConnections.clear();
    if (auto* keys = keyboard.Get()) {
        keyboardConnections.push_back(
            keys->KeyPressedEvent().Subscribe([this](const std::string& key) { Keyboard_KeyPressed(key); }));
        keyboardConnections.push_back(
            keys->BackspacePressedEvent().Subscribe([this] { Keyboard_BackspacePressed(); }));
        if (keyboardAnchor)
            keys->OpenAt(*keyboardAnchor->transform());
    }
}

// The part shared by Close and clickCancel. Only clickCancel goes on to play the click and raise
// Closed; a caller of Close gets no event back.
void CanvasGuestChat::HideWindow() {
    if (auto* frame = window.Get())
        frame->WindowObject()->SetActive(false);
    SetActive(outputPanel, false);
    SetActive(notificationPanel, false);
    notificationHideAt = -1;
    keyboardConnections.clear();
    if (auto* keys = keyboard.Get())
        keys->CloseKeyboard();
}

void CanvasGuestChat::Close() {
    HideWindow();
}

void CanvasGuestChat::clickCancel() {
    HideWindow();
    PlayClick();
    Closed();
}

void CanvasGuestChat::Keyboard_KeyPressed(const std::string& key) {
    if (IsOpen())
        SetInput(input + key);
}

void CanvasGuestChat::Keyboard_BackspacePressed() {
    // The empty check must come first, since the length minus one below needs at least one
    // character. For "aé", three bytes but two code points, one code point is kept and "a"
    // remains.
    if (!IsOpen() || input.empty())
        return;
    // The last character, not its last byte.
    SetInput(Engine::Utf8::TruncateCodePoints(input, Engine::Utf8::LengthCodePoints(input) - 1));
}

void CanvasGuestChat::addEmojiText(int index) {
    PlayClick();
    // The emoji is stored as a text tag, so index 2 appends "<sprite=2>" to what is sent.
    SetInput(input + "<sprite=" + std::to_string(index) + ">");
}

void CanvasGuestChat::sendMessage() {
    PlayClick();
    if (photonChat && photonChat->sendMessage(input))
        SetInput({});
}

void CanvasGuestChat::ChatGui_messageRecieved(const std::string& text) {
    if (IsOpen() || IsBlank(text))
        return;
    if (auto* follow = tagalong.Get())
        follow->MoveInFront();
    // ChatGui fills its label before raising the event, so when that label is outputText the
    // notification repeats the panel's text; the raised text serves when there is no panel text.
    if (notificationText)
        notificationText->SetText(outputText ? outputText->text() : text);
    SetActive(notificationPanel, true);
    // A newer message shows for its own 5 s.
    notificationHideAt = Now() + notificationSeconds;
}

void CanvasGuestChat::Update() {
    // A negative time means nothing is pending. A message at 10.0 sets 15.0, and the small
    // tolerance keeps rounding in that sum from holding the panel for another frame.
    if (notificationHideAt >= 0 && Now() >= notificationHideAt - 1e-9) {
        notificationHideAt = -1;
        SetActive(notificationPanel, false);
    }
}

void CanvasGuestChat::PlayClick() {
    if (clickSFX)
        Engine::AudioSource::PlayClipAtPoint(clickSFX, transform()->position());
}

} // namespace Nuvok::VirtualTour
