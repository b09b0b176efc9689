#include "app/localization/LanguageSelection.h"

#include "app/localization/LocaleControl.h"
#include "app/screens/browser/TourBrowserTabButtonGroup.h"
#include "app/screens/mysessions/UIMySessions.h"

namespace Corvane::Localization {

void LanguageSelection::Start() {
    UpdateUI(LocaleControl::ActiveLanguage());
}

void LanguageSelection::UpdateUI(int index) {
    for (const auto& tab : tabGroup)
        if (auto* button = tab.Get())
            button->showNotSelected();
    if (index >= 0 && static_cast<std::size_t>(index) < tabGroup.size())
        if (auto* button = tabGroup[static_cast<std::size_t>(index)].Get())
            button->showSelected();
}

void LanguageSelection::setlocaleIndex(int index) {
    if (auto* screen = Sessions::UI::UIMySessions::Instance())
        screen->PlayClickSFX();
    UpdateUI(index);
    LocaleControl::SetActiveLanguage(index);
}

void LanguageSelection::RemapReferences(const Engine::InstantiateMap& map) {
    for (auto& tab : tabGroup)
        tab = map.Map(tab.Get());
}

} // namespace Corvane::Localization
