#include "app/localization/LocalizationSettings.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/storage/PlayerPrefs.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Localization {

namespace {

std::shared_ptr<LocalizationSettings>& SharedInstance() {
    static std::shared_ptr<LocalizationSettings> instance;
    return instance;
}

std::filesystem::path ExecutableDirectory() {
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty())
        return std::filesystem::current_path(error);
    return executable.parent_path();
}

} // namespace

// ---- StringTable ----

StringTable::StringTable(std::string tableCollectionName, Locale locale,
                         std::map<std::string, std::string, std::less<>> entries)
    : collectionName(std::move(tableCollectionName)), tableLocale(std::move(locale)),
      entries(std::move(entries)) {}

const std::string* StringTable::GetEntry(std::string_view key) const {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
}

// ---- StringTableCollection ----

std::optional<StringTableCollection> StringTableCollection::Parse(std::string_view json, std::string& error) {
    auto root = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded()) {
        error = "the text is not valid JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        error = "the text is not a JSON object of string tables";
        return std::nullopt;
    }
    StringTableCollection collection;
    for (auto& [tableName, table] : root.items()) {
        if (!table.is_object()) {
            Engine::Debug::LogWarning(fmt::format(
                "Localization | The string table \"{0}\" is not an object; it was skipped.", tableName));
            continue;
        }
        auto& entries = collection.tables[tableName];
        for (auto& [key, texts] : table.items()) {
            if (!texts.is_object()) {
                Engine::Debug::LogWarning(fmt::format(
                    "Localization | The entry \"{0}\" of the string table \"{1}\" is not an object of texts; "
                    "it was skipped.",
                    key, tableName));
                continue;
            }
            auto& perLocale = entries[key];
            for (auto& [locale, text] : texts.items()) {
                if (!text.is_string()) {
                    Engine::Debug::LogWarning(fmt::format("Localization | The \"{0}\" text of the entry "
                                                          "\"{1}\" of the string table \"{2}\" is not "
                                                          "a string; it was skipped.",
                                                          locale, key, tableName));
                    continue;
                }
                perLocale[locale] = text.get<std::string>();
            }
        }
    }
    return collection;
}

std::shared_ptr<const StringTable> StringTableCollection::TableFor(std::string_view tableName,
                                                                   const Locale& locale) const {
    std::map<std::string, std::string, std::less<>> entries;
    if (auto table = tables.find(tableName); table != tables.end())
        for (const auto& [key, texts] : table->second)
            if (auto text = texts.find(locale.Identifier); text != texts.end())
                entries.emplace(key, text->second);
    return std::make_shared<StringTable>(std::string(tableName), locale, std::move(entries));
}

// ---- LocalizationSettings ----

LocalizationSettings::LocalizationSettings(LocalizationSettingsProfile profile)
    : profile(std::move(profile)) {}

std::shared_ptr<LocalizationSettings> LocalizationSettings::Instance() {
    auto& instance = SharedInstance();
    if (!instance) {
        LocalizationSettingsProfile fromSettings;
        if (auto* registry = Framework::ServiceRegistry::Instance())
            fromSettings = registry->LoadProfile<LocalizationSettingsProfile>();
        instance = std::make_shared<LocalizationSettings>(std::move(fromSettings));
    }
    return instance;
}

void LocalizationSettings::SetInstance(std::shared_ptr<LocalizationSettings> settings) {
    SharedInstance() = std::move(settings);
}

std::vector<std::filesystem::path> LocalizationSettings::DefaultTablePaths() {
    const auto directory = ExecutableDirectory();
    return {directory / "strings.json", directory.parent_path() / "share" / "corvane-guest" / "strings.json"};
}

std::vector<std::filesystem::path> LocalizationSettings::SearchedPaths() const {
    if (!profile.tablePath.empty())
        return {profile.tablePath};
    return profile.searchPaths.empty() ? DefaultTablePaths() : profile.searchPaths;
}

std::filesystem::path LocalizationSettings::TablePath() const {
    auto candidates = SearchedPaths();
    std::error_code error;
    for (const auto& candidate : candidates)
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    return candidates.front();
}

void LocalizationSettings::Initialize() {
    if (initializing || ready)
        return;
    initializing = true;

    // Without the file every look-up shows its key; the screens still work.
    const auto path = TablePath();
    std::string text;
    std::error_code error;
    switch (Engine::Files::ReadAll(path, text, error)) {
    case Engine::Files::ReadResult::Ok: {
        std::string problem;
        if (auto parsed = StringTableCollection::Parse(text, problem))
            collection = std::move(*parsed);
        else
            Engine::Debug::LogError(
                fmt::format("Localization | The string table file \"{0}\" could not be read: {1}.",
                            path.string(), problem));
        break;
    }
    case Engine::Files::ReadResult::Missing: {
        // A search names every place it looked, so an installation that lacks
        // the file shows where it should have been.
        const auto searched = SearchedPaths();
        if (searched.size() <= 1) {
            Engine::Debug::LogError(
                fmt::format("Localization | The string table file \"{0}\" does not exist.", path.string()));
            break;
        }
        std::string places;
        for (const auto& place : searched)
            places += (places.empty() ? "\"" : ", \"") + place.string() + "\"";
        Engine::Debug::LogError(
            fmt::format("Localization | No string table file was found; searched {0}.", places));
        break;
    }
    case Engine::Files::ReadResult::Failed:
        Engine::Debug::LogError(
            fmt::format("Localization | The string table file \"{0}\" could not be read: {1}.", path.string(),
                        error.message()));
        break;
    }
    Defer([this] { BecomeReady(); });
}

void LocalizationSettings::BecomeReady() {
    ready = true;
    initializing = false;
    available = profile.locales;
    Announce();
}

const std::vector<Locale>& LocalizationSettings::AvailableLocales() {
    Initialize();
    return available;
}

void LocalizationSettings::SetSelectedLocale(const Locale& locale) {
    if (std::find(available.begin(), available.end(), locale) == available.end()) {
        Engine::Debug::LogWarning(
            fmt::format("Localization | The locale \"{0}\" is not available; the selection was not changed.",
                        locale.Identifier));
        return;
    }
    if (selected == locale)
        return;
    selected = locale;
    loaded.clear();
    pending.insert(requested.begin(), requested.end());
    ScheduleAnnouncements();
    SelectedLocaleChanged.Invoke(locale);
}

void LocalizationSettings::RequestTable(const std::string& tableName) {
    Initialize();
    requested.insert(tableName);
    pending.insert(tableName);
    ScheduleAnnouncements();
}

std::shared_ptr<const StringTable> LocalizationSettings::LoadedTable(std::string_view tableName) const {
    auto it = loaded.find(tableName);
    return it == loaded.end() ? nullptr : it->second;
}

void LocalizationSettings::ScheduleAnnouncements() {
    if (announcementScheduled || pending.empty())
        return;
    announcementScheduled = true;
    Defer([this] {
        announcementScheduled = false;
        Announce();
    });
}

void LocalizationSettings::Announce() {
    // Before the package is ready, or with no locale chosen, the requests wait.
    if (!ready || !selected || pending.empty())
        return;
    auto names = std::exchange(pending, {});
    for (const auto& name : names) {
        auto& table = loaded[name];
        if (!table)
            table = collection.TableFor(name, *selected);
        auto announced = table;
        TableLoaded.Invoke(name, announced);
    }
}

void LocalizationSettings::Defer(std::function<void()> work) {
    auto* runtime = Engine::Runtime::Current();
    if (!runtime) {
        work();
        return;
    }
    std::weak_ptr<LocalizationSettings> weak = weak_from_this();
    runtime->Post([weak, work = std::move(work)] {
        if (auto self = weak.lock())
            work();
    });
}

// ---- LocalizedStringTable ----

Engine::Connection LocalizedStringTable::SubscribeTableChanged(ChangeHandler handler) const {
    auto settings = LocalizationSettings::Instance();
    auto connection = settings->TableLoaded.Subscribe(
        [name = reference, handler = std::move(handler)](const std::string& loadedName,
                                                         const std::shared_ptr<const StringTable>& table) {
            if (loadedName == name)
                handler(table);
        });
    settings->RequestTable(reference);
    return connection;
}

} // namespace Corvane::Localization
