#include "app/localization/LocaleControl.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/localization/ApplicationLanguage.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/storage/PlayerPrefs.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/engine/tasks/Routine.h"

namespace Corvane::Localization {

namespace {

int StoredRawLanguage() {
    return Engine::PlayerPrefs::HasKey(LocaleControl::localeIndexSettingKey)
               ? Engine::PlayerPrefs::GetInt(LocaleControl::localeIndexSettingKey, -1)
               : -1;
}

int ClampLanguage(int value) {
    return std::clamp(value, 0, ApplicationLanguageCount - 1);
}

} // namespace

std::string LocaleControl::GetLocalizedString(std::string_view key) const {
    if (!currStringTable) {
        Engine::Debug::LogWarning(fmt::format(
            "LocaleControl | No string table has loaded yet; the key \"{0}\" is shown instead.", key));
        return std::string(key);
    }
    if (const std::string* text = currStringTable->GetEntry(key))
        return *text;
    Engine::Debug::LogWarning(fmt::format(
        "LocaleControl | The string table \"{0}\" has no \"{1}\" text for \"{2}\"; the key is shown "
        "instead.",
        currStringTable->TableCollectionName(), currStringTable->LocaleIdentifier().Identifier, key));
    return std::string(key);
}

int LocaleControl::ActiveLanguage() {
    return ClampLanguage(StoredRawLanguage());
}

void LocaleControl::SetActiveLanguage(int value) {
    const int language = ClampLanguage(value);
    if (language == StoredRawLanguage())
        return;
    Engine::PlayerPrefs::SetInt(localeIndexSettingKey, language);
    SelectLocale(language);
}

void LocaleControl::SelectLocale(int index) {
    auto settings = LocalizationSettings::Instance();
    const auto& locales = settings->AvailableLocales();
    if (locales.empty())
        return;
    // The package may list fewer locales than there are languages.
    const auto position =
        static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(locales.size()) - 1));
    settings->SetSelectedLocale(locales[position]);
}

void LocaleControl::LoadStrings(const std::shared_ptr<const StringTable>& table) {
    currStringTable = table;
}

void LocaleControl::Start() {
    tableChanged = stringTable.SubscribeTableChanged(
        [this](const std::shared_ptr<const StringTable>& t) { LoadStrings(t); });
    StartRoutine(SelectStoredLanguage());
}

Engine::Routine LocaleControl::SelectStoredLanguage() {
    auto settings = LocalizationSettings::Instance();
    while (settings->AvailableLocales().empty())
        co_await Engine::NextFrame();
    SelectLocale(ActiveLanguage());
}

void LocaleControl::OnDestroy() {
    tableChanged.Disconnect();
    SingletonComponent<LocaleControl>::OnDestroy();
}

} // namespace Corvane::Localization
