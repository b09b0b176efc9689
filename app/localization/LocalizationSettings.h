#pragma once
// The localization package the screens read their texts from: the ordered
// list of available locales, the selected locale, string tables that load
// for the selected locale and tell their listeners when they have, and
// assets (fonts) localized per locale.
//
// Everything is read from one data file of string tables (strings.json, see
// StringTableCollection), located by LocalizationSettingsProfile. The file is
// read when the package is first used; the locales become available one
// frame later. Selecting a locale loads its tables in a later frame and only
// then notifies: code that reads texts at once after a switch still gets the
// old language, as it does with the engine's package.
//
// One instance serves the process (Instance()); tests install their own with
// SetInstance(). Main thread only; deferred steps run in phase 1 of a later
// frame through the runtime's queue (at once when no runtime runs).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/base/Event.h"
#include "platform/framework/Profile.h"

namespace Corvane::Localization {

struct Locale {
    // "en", "ja".
    std::string Identifier;
    std::string LocaleName;

    friend bool operator==(const Locale&, const Locale&) = default;
};

// One string table of one locale: key to text.
class StringTable {
public:
    StringTable(std::string tableCollectionName, Locale locale,
                std::map<std::string, std::string, std::less<>> entries);

    const std::string& TableCollectionName() const { return collectionName; }
    const Locale& LocaleIdentifier() const { return tableLocale; }
    // The text of the key in this locale; null when the table has none.
    const std::string* GetEntry(std::string_view key) const;
    std::size_t Count() const { return entries.size(); }

private:
    std::string collectionName;
    Locale tableLocale;
    std::map<std::string, std::string, std::less<>> entries;
};

// The parsed data file: every table, every key, the text per locale.
//   { "UIText_ja": { "Button.Retry": { "en": "Retry", "ja": "再試行" }, ... }, ... }
// Members that do not fit the shape (a table that is no object, an entry
// that is no object, a text that is no string) are skipped with a warning.
class StringTableCollection {
public:
    // key -> locale identifier -> text
    using Entries = std::map<std::string, std::map<std::string, std::string>, std::less<>>;

    // Null, with `error` set, when the text is not JSON or not an object.
    static std::optional<StringTableCollection> Parse(std::string_view json, std::string& error);

    const std::map<std::string, Entries, std::less<>>& Tables() const { return tables; }
    // The table for one locale (keys that have a text in it); empty when the
    // collection has no table of that name.
    std::shared_ptr<const StringTable> TableFor(std::string_view tableName, const Locale& locale) const;

private:
    std::map<std::string, Entries, std::less<>> tables;
};

// Where the package finds its data file. An empty tablePath means the
// default search (LocalizationSettings::DefaultTablePaths()).
struct LocalizationSettingsProfile {
    static constexpr std::string_view ProfileName = "LocalizationSettings";

    std::string tablePath;
    // Where the search looks when tablePath is empty, in order; empty means
    // DefaultTablePaths().
    std::vector<std::filesystem::path> searchPaths;
    // In the order of ApplicationLanguage: English first, Japanese second.
    std::vector<Locale> locales = {{"en", "English"}, {"ja", "Japanese"}};

    void FromJson(const Framework::ProfileReader& reader) { reader.Read("tablePath", tablePath); }
};

class LocalizationSettings : public std::enable_shared_from_this<LocalizationSettings> {
public:
    explicit LocalizationSettings(LocalizationSettingsProfile profile = {});
    LocalizationSettings(const LocalizationSettings&) = delete;
    LocalizationSettings& operator=(const LocalizationSettings&) = delete;

    // The process's package; made on first use with the running registry's
    // profile (its settings file may name the table path), else the defaults.
    static std::shared_ptr<LocalizationSettings> Instance();
    // Replaces it (start-up, tests); null makes the next Instance() build a new one.
    static void SetInstance(std::shared_ptr<LocalizationSettings> settings);

    // "<directory of the executable>/strings.json", then
    // "<that directory>/../share/corvane-guest/strings.json".
    static std::vector<std::filesystem::path> DefaultTablePaths();
    // The profile's path, else the first searched path that exists, else the first searched path.
    std::filesystem::path TablePath() const;
    // The places a search looks at: the profile's path alone, else the searched paths.
    std::vector<std::filesystem::path> SearchedPaths() const;

    // Reads the data file (once); the locales become available a frame later.
    void Initialize();
    bool IsInitialized() const { return ready; }

    // Empty until initialised; asking starts the initialisation.
    const std::vector<Locale>& AvailableLocales();
    std::optional<Locale> SelectedLocale() const { return selected; }
    // A locale that is not among the available ones is refused with a
    // warning; the selected one again changes nothing.
    void SetSelectedLocale(const Locale& locale);
    // Raised at once when the selection changes.
    Engine::Event<const Locale&> SelectedLocaleChanged;

    // Asks for a table: it is loaded for the selected locale (now and after
    // every change of locale) and announced through TableLoaded in a later
    // frame; a table already loaded is announced again.
    void RequestTable(const std::string& tableName);
    // Raised with the table's name and its table for the selected locale.
    Engine::Event<const std::string&, const std::shared_ptr<const StringTable>&> TableLoaded;
    // The loaded table for the selected locale; null before it has loaded.
    std::shared_ptr<const StringTable> LoadedTable(std::string_view tableName) const;

    // Runs work in phase 1 of a later frame, unless this package is gone by then.
    void Defer(std::function<void()> work);

private:
    void BecomeReady();
    void ScheduleAnnouncements();
    void Announce();

    LocalizationSettingsProfile profile;
    bool initializing = false;
    bool ready = false;
    StringTableCollection collection;
    std::vector<Locale> available;
    std::optional<Locale> selected;
    std::set<std::string, std::less<>> requested;
    std::set<std::string, std::less<>> pending;
    bool announcementScheduled = false;
    std::map<std::string, std::shared_ptr<const StringTable>, std::less<>> loaded;
};

// A reference to a string table by name, as components hold it.
class LocalizedStringTable {
public:
    using ChangeHandler = std::function<void(const std::shared_ptr<const StringTable>&)>;

    explicit LocalizedStringTable(std::string tableReference) : reference(std::move(tableReference)) {}
    const std::string& TableReference() const { return reference; }

    // Asks the package for the table; the handler runs (in a later frame)
    // whenever the table has loaded for the selected locale.
    [[nodiscard]] Engine::Connection SubscribeTableChanged(ChangeHandler handler) const;

private:
    std::string reference;
};

// An asset localized per locale: one asset per locale identifier.
template <typename T> class LocalizedAsset {
public:
    using ChangeHandler = std::function<void(const std::shared_ptr<T>&)>;

    void SetAsset(std::string localeIdentifier, std::shared_ptr<T> asset) {
        assets->map[std::move(localeIdentifier)] = std::move(asset);
    }
    std::shared_ptr<T> AssetFor(std::string_view localeIdentifier) const {
        auto it = assets->map.find(localeIdentifier);
        return it == assets->map.end() ? nullptr : it->second;
    }

    LocalizedAsset() = default;
    // A copy has its own assets (copied), so that editing one leaves the other.
    LocalizedAsset(const LocalizedAsset& other) : assets(std::make_shared<Assets>(*other.assets)) {}
    LocalizedAsset& operator=(const LocalizedAsset& other) {
        if (this != &other)
            assets = std::make_shared<Assets>(*other.assets);
        return *this;
    }

    // The handler runs (in a later frame) with the asset of the selected
    // locale: once for the locale selected now, if any, and after every change
    // of locale. A locale without an asset calls nothing.
    [[nodiscard]] Engine::Connection SubscribeAssetChanged(ChangeHandler handler) const {
        auto settings = LocalizationSettings::Instance();
        auto shared = std::make_shared<ChangeHandler>(std::move(handler));
        std::weak_ptr<ChangeHandler> weakHandler = shared;
        std::weak_ptr<Assets> weakAssets = assets;
        std::weak_ptr<LocalizationSettings> weakSettings = settings;
        auto deliver = [weakHandler, weakAssets, weakSettings] {
            auto h = weakHandler.lock();
            auto a = weakAssets.lock();
            auto s = weakSettings.lock();
            if (!h || !a || !s || !s->SelectedLocale())
                return;
            auto it = a->map.find(s->SelectedLocale()->Identifier);
            if (it != a->map.end() && it->second)
                (*h)(it->second);
        };
        auto changed = std::make_shared<Engine::Connection>(
            settings->SelectedLocaleChanged.Subscribe([weakSettings, deliver](const Locale&) {
                if (auto s = weakSettings.lock())
                    s->Defer(deliver);
            }));
        if (settings->SelectedLocale())
            settings->Defer(deliver);
        return Engine::Connection([changed, shared]() mutable {
            changed->Disconnect();
            shared.reset();
        });
    }

private:
    struct Assets {
        std::map<std::string, std::shared_ptr<T>, std::less<>> map;
    };
    std::shared_ptr<Assets> assets = std::make_shared<Assets>();
};

} // namespace Corvane::Localization
