#pragma once
// The scene's source of localized texts and the holder of the active
// language.
//
// Code asks GetLocalizedString(key) when it puts a text on screen (a dialog,
// a toast, a status line); texts already shown stay until code sets them
// again. The language index is stored under "localeIndex" and survives
// restarts; the stored language is selected when the component starts, once
// the package lists its locales. After a switch the new texts arrive when the
// package has loaded the new table (a frame later or so).
//
// A key the table lacks, or any key before the first table has loaded, gives
// the key itself (and a warning), so callers always get a string.
// Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "app/core/SingletonComponent.h"
#include "app/localization/LocalizationSettings.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/tasks/Routine.h"

namespace Corvane::Localization {

class LocaleControl : public Nuvok::VirtualTour::SingletonComponent<LocaleControl> {
public:
    static constexpr std::string_view localeIndexSettingKey = "localeIndex";

    std::string_view TypeName() const override { return "LocaleControl"; }

    LocalizedStringTable stringTable{"UIText_ja"};
    // The loaded table of the selected locale; null until the package loaded it.
    std::shared_ptr<const StringTable> currStringTable;

    std::string GetLocalizedString(std::string_view key) const;

    // The stored index (-1 when none is stored) clamped to the languages, so
    // English when nothing is stored. Static: the index lives in the stored
    // preferences, not in the component, so it is read the same with or
    // without the scene's instance.
    static int ActiveLanguage();
    // Clamped the same way; when it differs from the stored raw value it is
    // stored and the locale at that index selected. An unchanged value does nothing.
    static void SetActiveLanguage(int value);

    // The package calls it whenever the table has loaded for a locale.
    void LoadStrings(const std::shared_ptr<const StringTable>& table);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine SelectStoredLanguage();
    // Selects the available locale at the index (clamped to the locales the package lists).
    static void SelectLocale(int index);

    Engine::Connection tableChanged;
};

} // namespace Corvane::Localization
