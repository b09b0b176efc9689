#pragma once
// The pair of language buttons of the my-sessions screen: one tab per
// language, in ApplicationLanguage order; the tab of the active language
// shows its selected look.
//
// The tabs are the tour browser's tab buttons and the click sound is the
// my-sessions screen's; neither is known here, so they are reached through
// ITabButton (implemented by each tab component) and IClickSoundPlayer
// (looked up among the loaded scenes when a button is pressed).
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Corvane::Localization {

class ITabButton {
public:
    virtual ~ITabButton() = default;
    virtual void showSelected() = 0;
    virtual void showNotSelected() = 0;
};

// The screen whose click sound the language buttons play.
class IClickSoundPlayer {
public:
    virtual ~IClickSoundPlayer() = default;
    virtual void PlayClickSFX() = 0;
};

class LanguageSelection : public Engine::ComponentT<LanguageSelection> {
public:
    std::string_view TypeName() const override { return "LanguageSelection"; }

    // One tab per language; each component implements ITabButton (others are skipped).
    std::vector<Engine::Ref<Engine::Component>> tabGroup;

    // Every tab its not-selected look, then the tab at the index its selected look.
    void UpdateUI(int index);
    // Bound to the language buttons.
    void setlocaleIndex(int index);

    void Start() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;
};

} // namespace Corvane::Localization
