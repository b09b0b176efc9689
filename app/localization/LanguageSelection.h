#pragma once
// The pair of language buttons of the my-sessions screen: one tab per
// language, in ApplicationLanguage order; the tab of the active language
// shows its selected look.
//
// The tabs are the tour browser's tab buttons; the click is the my-sessions
// screen's (none plays while that screen is not loaded).
#include <string_view>
#include <vector>

#include "app/screens/browser/TourBrowserTabButtonGroup.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Corvane::Localization {

class LanguageSelection : public Engine::ComponentT<LanguageSelection> {
public:
    std::string_view TypeName() const override { return "LanguageSelection"; }

    // One tab per language, in ApplicationLanguage order.
    std::vector<Engine::Ref<TourBrowserTabButtonGroup>> tabGroup;

    // Every tab its not-selected look, then the tab at the index its selected look.
    void UpdateUI(int index);
    // Bound to the language buttons.
    void setlocaleIndex(int index);

    void Start() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;
};

} // namespace Corvane::Localization
