#include "app/localization/LanguageSelection.h"

#include "app/input/SceneInterfaceLookup.h"
#include "app/localization/LocaleControl.h"

namespace Corvane::Localization {

namespace {

ITabButton* AsTab(const Engine::Ref<Engine::Component>& tab) {
    return dynamic_cast<ITabButton*>(tab.Get());
}

} // namespace

void LanguageSelection::Start() {
    UpdateUI(LocaleControl::ActiveLanguage());
}

void LanguageSelection::UpdateUI(int index) {
    for (const auto& tab : tabGroup)
        if (auto* button = AsTab(tab))
            button->showNotSelected();
    if (index >= 0 && static_cast<std::size_t>(index) < tabGroup.size())
        if (auto* button = AsTab(tabGroup[static_cast<std::size_t>(index)]))
            button->showSelected();
}

void LanguageSelection::setlocaleIndex(int index) {
    if (auto* screen = Corvane::Input::FindSceneInterface<IClickSoundPlayer>())
        screen->PlayClickSFX();
    UpdateUI(index);
    LocaleControl::SetActiveLanguage(index);
}

void LanguageSelection::RemapReferences(const Engine::InstantiateMap& map) {
    for (auto& tab : tabGroup)
        tab = map.Map(tab.Get());
}

} // namespace Corvane::Localization
