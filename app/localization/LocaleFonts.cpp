#include "app/localization/LocaleFonts.h"

namespace Corvane::Localization {

void LocaleFonts::OnEnable() {
    fontChanged = fonts.SubscribeAssetChanged(
        [this](const std::shared_ptr<Engine::UI::FontAsset>& f) { OnFontChanged(f); });
    if (!text)
        text = GetComponent<Engine::UI::Text>();
}

void LocaleFonts::OnDisable() {
    fontChanged.Disconnect();
}

void LocaleFonts::OnFontChanged(const std::shared_ptr<Engine::UI::FontAsset>& font) {
    if (!text)
        text = GetComponent<Engine::UI::Text>();
    if (auto* label = text.Get(); label && font)
        label->SetFont(font);
}

void LocaleFonts::RemapReferences(const Engine::InstantiateMap& map) {
    text = map.Map(text.Get());
}

} // namespace Corvane::Localization
