#include "app/ui/keyboard/VrInputField.h"

namespace Corvane::UI {

namespace {

void ShowPlaceholder(const Engine::UI::Text* label, Engine::GameObject* placeholder) {
    if (label && placeholder)
        placeholder->SetActive(label->text().empty());
}

} // namespace

void VrInputField::Update() {
    ShowPlaceholder(inputText.Get(), inputPlaceHolder.Get());
    ShowPlaceholder(richInputText.Get(), richInputPlaceHolder.Get());
}

void VrInputField::RemapReferences(const Engine::InstantiateMap& map) {
    inputText = map.Map(inputText.Get());
    inputPlaceHolder = map.Map(inputPlaceHolder.Get());
    richInputText = map.Map(richInputText.Get());
    richInputPlaceHolder = map.Map(richInputPlaceHolder.Get());
}

} // namespace Corvane::UI
