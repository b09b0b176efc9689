#pragma once
// The carousel's search: filters the session's assets by name prefix (case
// ignored) while the guest types on the shared keyboard. The search button
// toggles searching; a second press within the cooldown is ignored, so one
// ray click that the button reports twice does not toggle back. Query and
// searching state survive the panel closing; a blank query ends searching
// when the panel comes back. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/interfaces/IUIKit.h"
#include "data/models/Asset.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Sprite.h"

namespace Corvane::AssetLibrary::UI {

class UIAssetCarouselSearch final : public Engine::ComponentT<UIAssetCarouselSearch> {
public:
    using AssetPtr = std::shared_ptr<Core::Models::Asset>;
    static constexpr float clickCooldown = 0.2f;
    static constexpr float keyboardScale = 0.5f;

    UIAssetCarouselSearch() = default;
    // A copy keeps the settings, not the assets, the results or the keyboard subscription.
    UIAssetCarouselSearch(const UIAssetCarouselSearch& other)
        : ComponentT(other), keyboardAnchor(other.keyboardAnchor),
          searchQueryInputField(other.searchQueryInputField), maxCharacters(other.maxCharacters),
          buttonIconImage(other.buttonIconImage), searchIcon(other.searchIcon), clearIcon(other.clearIcon),
          buttonBackgroundImage(other.buttonBackgroundImage), searchingBackground(other.searchingBackground),
          notSearchingBackground(other.notSearchingBackground), keyboard(other.keyboard) {}
    std::string_view TypeName() const override { return "UIAssetCarouselSearch"; }

    // ---- Scene settings ----
    Engine::Ref<Engine::GameObject> keyboardAnchor;
    Engine::Ref<Engine::UI::InputField> searchQueryInputField;
    int maxCharacters = 20;
    Engine::Ref<Engine::UI::Image> buttonIconImage;
    std::shared_ptr<Engine::UI::Sprite> searchIcon;
    std::shared_ptr<Engine::UI::Sprite> clearIcon;
    Engine::Ref<Engine::UI::Image> buttonBackgroundImage;
    std::shared_ptr<Engine::UI::Sprite> searchingBackground;
    std::shared_ptr<Engine::UI::Sprite> notSearchingBackground;
    // The scene's shared keyboard; empty when the scene has none.
    Corvane::UI::KitRef<Corvane::UI::ISharedKeyboard> keyboard;

    const std::vector<AssetPtr>& Results() const { return results; }
    bool IsSearching() const { return isSearching; }
    void SetIsSearching(bool value);
    // The input field's text (empty without a field).
    std::string Query() const;
    // A value that differs from the field's text is trimmed, written and searched.
    void SetQuery(const std::string& value);
    float CurrentClickCooldown() const { return currentClickCooldown; }

    // Takes a copy of the assets, then searches them.
    void Initiailze(const std::vector<AssetPtr>& assets);
    void Search();
    void Clear();
    void ShowKeyboard();
    void HideKeyboard();
    void ToggleSearch_Click();
    void Keyboard_KeyPressed(const std::string& key);
    void Keyboard_BackspacePressed();

    Engine::Event<> ResultsChanged;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    std::vector<AssetPtr> allAssets;
    std::vector<AssetPtr> results;
    float currentClickCooldown = 0.0f;
    bool isSearching = false;
    std::vector<Engine::Connection> keyboardConnections;
};

} // namespace Corvane::AssetLibrary::UI
