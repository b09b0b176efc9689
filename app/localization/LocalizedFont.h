#pragma once
// A font asset of the UI text package localized per locale (a Latin font for
// English, one with Japanese glyphs for Japanese).
#include "app/localization/LocalizationSettings.h"
#include "platform/ui/Text.h"

namespace Corvane::Localization {

class LocalizedFont : public LocalizedAsset<Engine::UI::FontAsset> {};

} // namespace Corvane::Localization
