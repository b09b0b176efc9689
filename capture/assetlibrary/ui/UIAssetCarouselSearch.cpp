/*
 * Narrows the carousel's assets to those whose name begins with the typed query. The input field's
 * text is the one store of the query: Query reads it and SetQuery writes it. A new listing or a
 * changed query leads to Search, which rebuilds the results and then fires ResultsChanged for the
 * carousel to read them. SetIsSearching switches the field, the button's look and the keyboard
 * together, and the key connections last only while the keyboard is shown.
 */
#include "capture/assetlibrary/ui/UIAssetCarouselSearch.h"

#include <algorithm>

#include "app/core/InstanceLocator.h"
#include "live/interfaces/ISessionUI.h"
#include "platform/engine/base/Utf8.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/Transform.h"

namespace Corvane::AssetLibrary::UI {

namespace {
void PlayClickSFX() {
    if (auto* session = Sessions::InstanceLocator<Sessions::ISessionUI>::Find())
        session->PlayClickSFX();
}
} // namespace

void UIAssetCarouselSearch::SetIsSearching(bool value) {
    if (value == isSearching)
        return;
    isSearching = value;
    if (auto* field = searchQueryInputField.Get())
        field->gameObject()->SetActive(isSearching);
    if (auto* background = buttonBackgroundImage.Get())
        background->SetSprite(isSearching ? searchingBackground : notSearchingBackground);
    if (auto* icon = buttonIconImage.Get())
        icon->SetSprite(isSearching ? clearIcon : searchIcon);
    if (isSearching) {
        ShowKeyboard();
    } else {
        // The keys are disconnected before the query is emptied, so a press can no longer add to
        // it. Clearing a non-empty query searches again and brings back the full list.
        HideKeyboard();
        Clear();
    }
}

std::string UIAssetCarouselSearch::Query() const {
    auto* field = searchQueryInputField.Get();
    return field ? field->text() : std::string();
}

void UIAssetCarouselSearch::SetQuery(const std::string& value) {
    auto* field = searchQueryInputField.Get();
    // An unchanged text ends here without a search or an event.
    if (!field || value == field->text())
        return;
    field->SetText(std::string(Engine::Utf8::TrimWhiteSpace(value)));
    Search();
}

void UIAssetCarouselSearch::Initiailze(const std::vector<AssetPtr>& assets) {
    allAssets = assets;
    // The query survives a new listing and is applied to it at once; the event fires even for an
    // empty list.
    Search();
}

void UIAssetCarouselSearch::Search() {
    results.clear();
    std::string query = Query();
    if (Engine::Utf8::IsBlank(query)) {
        results = allAssets;
    } else {
        // Matches the start of the name, ignoring case: "be" finds "Beach" but not "Old beach".
        // Unnamed assets appear only while the query is blank.
        for (const auto& asset : allAssets)
            if (asset && asset->Name && Engine::Utf8::StartsWithIgnoreCase(*asset->Name, query))
                results.push_back(asset);
    }
    ResultsChanged.Invoke();
}

void UIAssetCarouselSearch::Clear() {
    if (auto* field = searchQueryInputField.Get())
        field->DeactivateInputField();
    SetQuery("");
}

void UIAssetCarouselSearch::ShowKeyboard() {
    auto* keys = keyboard.Get();
    if (!keys)
        return;
    // OnEnable can show the keyboard again, and connections kept from before would handle each key
    // twice.
    keyboardConnections.clear();
    Engine::Ref<UIAssetCarouselSearch> self = this;
    keyboardConnections.push_back(keys->KeyPressedEvent().Subscribe([self](const std::string& key) {
        if (self)
            self->Keyboard_KeyPressed(key);
    }));
    keyboardConnections.push_back(keys->BackspacePressedEvent().Subscribe([self] {
        if (self)
            self->Keyboard_BackspacePressed();
    }));
    if (auto* anchor = keyboardAnchor.Get())
        keys->OpenScaledAt(*anchor->transform(), keyboardScale);
    else
        keys->OpenScaledAt(*transform(), keyboardScale);
}

void UIAssetCarouselSearch::HideKeyboard() {
    auto* keys = keyboard.Get();
    keyboardConnections.clear();
    if (keys)
        keys->CloseKeyboard();
}

void UIAssetCarouselSearch::ToggleSearch_Click() {
    if (currentClickCooldown > 0.0f)
        return;
    PlayClickSFX();
    SetIsSearching(!isSearching);
    currentClickCooldown = clickCooldown;
}

void UIAssetCarouselSearch::Keyboard_KeyPressed(const std::string& key) {
    std::string candidate = Query() + key;
    // Counted in UTF-16 units, so an emoji outside the basic plane takes two. A negative limit
    // becomes 0, as the cast would turn it into a huge number.
    if (Engine::Utf8::LengthUtf16(candidate) > static_cast<std::size_t>(std::max(maxCharacters, 0)))
        return;
    SetQuery(candidate);
    Search();
}

void UIAssetCarouselSearch::Keyboard_BackspacePressed() {
    std::string text = Query();
    if (text.empty())
        return;
    // Removes a whole code point, since cutting a single byte could leave broken UTF-8.
    SetQuery(Engine::Utf8::RemoveLastCodePoint(text));
    Search();
}

void UIAssetCarouselSearch::Start() {
    if (Engine::Utf8::IsBlank(Query()))
        Search();
}

void UIAssetCarouselSearch::OnEnable() {
    // Search mode with a query is resumed by showing the keyboard that OnDisable closed; with a
    // blank query it is left instead.
    if (!isSearching || Engine::Utf8::IsBlank(Query()))
        SetIsSearching(false);
    else
        ShowKeyboard();
}

void UIAssetCarouselSearch::OnDisable() {
    // isSearching and the query are kept, which OnEnable relies on.
    HideKeyboard();
}

void UIAssetCarouselSearch::Update() {
    if (currentClickCooldown > 0.0f)
        currentClickCooldown -= static_cast<float>(Engine::Time::deltaTime());
}

void UIAssetCarouselSearch::RemapReferences(const Engine::InstantiateMap& map) {
    // Points a copy at its own parts; the keyboard is not remapped here.
    keyboardAnchor = map.Map(keyboardAnchor.Get());
    searchQueryInputField = map.Map(searchQueryInputField.Get());
    buttonIconImage = map.Map(buttonIconImage.Get());
    buttonBackgroundImage = map.Map(buttonBackgroundImage.Get());
}

} // namespace Corvane::AssetLibrary::UI
