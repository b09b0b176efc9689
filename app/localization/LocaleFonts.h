#pragma once
// Gives a label the font of the selected locale (the Latin font cannot show
// Japanese), and again whenever the locale changes while it is enabled.
#include <memory>
#include <string_view>

#include "app/localization/LocalizedFont.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/Text.h"

namespace Corvane::Localization {

class LocaleFonts : public Engine::ComponentT<LocaleFonts> {
public:
    LocaleFonts() = default;
    // A copy has the fonts and the label, not the subscription.
    LocaleFonts(const LocaleFonts& other) : ComponentT(other), fonts(other.fonts), text(other.text) {}

    std::string_view TypeName() const override { return "LocaleFonts"; }

    LocalizedFont fonts;
    // The label; found on the same object when not set.
    Engine::Ref<Engine::UI::Text> text;

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

    // The package's notification: the font of the new locale.
    void OnFontChanged(const std::shared_ptr<Engine::UI::FontAsset>& font);

private:
    Engine::Connection fontChanged;
};

} // namespace Corvane::Localization
