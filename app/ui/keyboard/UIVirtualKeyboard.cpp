#include "app/ui/keyboard/UIVirtualKeyboard.h"

#include "app/ui/keyboard/KeyTokens.h"
#include "platform/engine/scene/Transform.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"

namespace Corvane::UI {

void UIVirtualKeyboard::Awake() {
    Nuvok::VirtualTour::SingletonComponent<UIVirtualKeyboard>::Awake();
    if (Instance() != this)
        return; // refused as a second instance; it goes at the end of the frame
    ShowKeyGroup(KeyGroup::Uppercase);
    Subscribe();
    if (keyboard)
        keyboard->gameObject()->SetActive(false);
}

void UIVirtualKeyboard::Subscribe() {
    if (subscribedKeyboard == keyboard.Get() && (keyPress.IsConnected() || !keyboard))
        return;
    keyPress.Disconnect();
    subscribedKeyboard = keyboard;
    if (keyboard)
        keyPress =
            keyboard->OnKeyPressed.Subscribe([this](const std::string& token) { HandleKeyPress(token); });
}

void UIVirtualKeyboard::Open(const Engine::Transform& anchor) {
    if (!keyboard)
        return;
    keyboard->transform()->SetPositionAndRotation(anchor.position(), anchor.rotation());
    Open();
}

void UIVirtualKeyboard::Open(const Engine::Transform& anchor, float scale) {
    transform()->SetLocalScale(Engine::Vector3::one * scale);
    Open(anchor);
}

void UIVirtualKeyboard::Open() {
    if (keyboard)
        keyboard->gameObject()->SetActive(true);
}

void UIVirtualKeyboard::Close() {
    transform()->SetLocalScale(Engine::Vector3::one);
    if (keyboard)
        keyboard->gameObject()->SetActive(false);
}

bool UIVirtualKeyboard::IsOpen() const {
    return keyboard && keyboard->gameObject()->activeSelf();
}

void UIVirtualKeyboard::SetInputFocus(Engine::UI::InputField* field) {
    if (!field)
        return;
    if (auto* eventSystem = Engine::UI::EventSystem::current())
        eventSystem->SetSelectedGameObject(field->gameObject());
    field->ActivateInputField();
}

void UIVirtualKeyboard::ShowKeyGroup(KeyGroup group) {
    KeyTokens::ShowOnly(keygroups, static_cast<int>(group));
}

void UIVirtualKeyboard::HandleKeyPress(const std::string& token) {
    if (keyPressSFX)
        Engine::AudioSource::PlayClipAtPoint(keyPressSFX, transform()->position());
    KeyToken meaning = KeyTokens::Classify(token);
    switch (meaning.kind) {
    case KeyTokenKind::Backspace:
        BackspacePressed.Invoke();
        break;
    case KeyTokenKind::Group:
        ShowKeyGroup(meaning.group);
        break;
    case KeyTokenKind::Done:
        Submit.Invoke();
        break;
    case KeyTokenKind::Text:
        KeyPressed.Invoke(token);
        break;
    }
}

void UIVirtualKeyboard::RemapReferences(const Engine::InstantiateMap& map) {
    keyboard = map.Map(keyboard.Get());
    for (auto& group : keygroups)
        group = map.Map(group.Get());
}

} // namespace Corvane::UI
