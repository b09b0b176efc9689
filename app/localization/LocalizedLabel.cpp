#include "app/localization/LocalizedLabel.h"

#include "platform/engine/scene/GameObject.h"

namespace Corvane::Localization {

void LocalizedLabel::OnEnable() {
    if (!text)
        text = GetComponent<Engine::UI::Text>();
    // The table may have loaded while the label was hidden: show its text now,
    // not a frame later when the package announces it again.
    Apply(LocalizationSettings::Instance()->LoadedTable(stringTable.TableReference()).get());
    tableChanged = stringTable.SubscribeTableChanged(
        [this](const std::shared_ptr<const StringTable>& table) { Apply(table.get()); });
}

void LocalizedLabel::OnDisable() {
    tableChanged.Disconnect();
}

void LocalizedLabel::Apply(const StringTable* table) {
    if (!table)
        return;
    if (const std::string* entry = table->GetEntry(key))
        if (auto* label = text.Get())
            label->SetText(*entry);
}

void LocalizedLabel::RemapReferences(const Engine::InstantiateMap& map) {
    text = map.Map(text.Get());
}

LocalizedLabel* LocalizedLabel::Add(Engine::UI::Text* label, std::string key) {
    if (!label)
        return nullptr;
    auto* localized = label->gameObject()->AddComponent<LocalizedLabel>();
    localized->text = label;
    localized->key = std::move(key);
    // Already enabled by AddComponent on an active object, before it knew its key.
    if (localized->isActiveAndEnabled())
        localized->Apply(
            LocalizationSettings::Instance()->LoadedTable(localized->stringTable.TableReference()).get());
    return localized;
}

LocalizedLabel* LocalizedLabel::AddToCaption(Engine::GameObject* button, std::string key) {
    return button ? Add(button->GetComponentInChildren<Engine::UI::Text>(true), std::move(key)) : nullptr;
}

} // namespace Corvane::Localization
