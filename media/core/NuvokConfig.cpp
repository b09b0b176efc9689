#include "media/core/NuvokConfig.h"

#include <cmath>
#include <limits>
#include <mutex>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/core/JsonObjectExtensions.h"
#include "app/core/LogDetail.h"
#include "app/core/LogTags.h"
#include "platform/engine/base/Debug.h"

namespace Nuvok::VirtualTour {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kMask = "********";

std::mutex& ReaderMutex() {
    static std::mutex mutex;
    return mutex;
}

NuvokConfig::ResourceReader& Reader() {
    static NuvokConfig::ResourceReader reader;
    return reader;
}

std::string ReadBuiltIn(std::string_view name) {
    NuvokConfig::ResourceReader reader;
    {
        std::lock_guard lock(ReaderMutex());
        reader = Reader();
    }
    return reader ? reader(name) : std::string("{}");
}

// Values of the wrong JSON kind read as the empty value of the expected kind.
std::optional<std::string> ReadString(const Json& root, const char* key,
                                      std::optional<std::string> fallback) {
    if (!root.is_object())
        return fallback;
    auto it = root.find(key);
    if (it == root.end())
        return fallback;
    if (!it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

int ReadInt(const Json& root, const char* key, int fallback) {
    if (!root.is_object())
        return fallback;
    auto it = root.find(key);
    if (it == root.end())
        return fallback;
    if (it->is_number_integer()) {
        if (it->is_number_unsigned()) {
            auto v = it->get<std::uint64_t>();
            return v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(v) : 0;
        }
        auto v = it->get<std::int64_t>();
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()
                   ? static_cast<int>(v)
                   : 0;
    }
    if (it->is_number_float()) {
        double v = std::trunc(it->get<double>());
        return std::isfinite(v) && v >= std::numeric_limits<int>::min() &&
                       v <= std::numeric_limits<int>::max()
                   ? static_cast<int>(v)
                   : 0;
    }
    return 0;
}

bool ReadBool(const Json& root, const char* key, bool fallback) {
    if (!root.is_object())
        return fallback;
    auto it = root.find(key);
    if (it == root.end())
        return fallback;
    return it->is_boolean() ? it->get<bool>() : false;
}

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

// The document as it may be logged: the "oci" password replaced, whatever its kind.
std::string Masked(const Json& root) {
    if (root.is_object()) {
        auto oci = root.find("oci");
        if (oci != root.end() && oci->is_object() && oci->contains("password")) {
            Json copy = root;
            copy["oci"]["password"] = kMask;
            return copy.dump();
        }
    }
    return root.dump();
}

// The reader's settings lines: detail, shown on the console only when asked.
void Info(std::string_view text) {
    LogDetail::Scope detail;
    Engine::Debug::Log(text);
}

} // namespace

void NuvokConfig::SetBuiltInResourceReader(ResourceReader reader) {
    std::lock_guard lock(ReaderMutex());
    Reader() = std::move(reader);
}

NuvokConfig& NuvokConfig::get() {
    static NuvokConfig instance;
    return instance;
}

bool NuvokConfig::load(std::string_view text) {
    std::string builtIn;
    if (text.empty()) {
        Info(LogTags::TAG_CONFIG + "No persistent data, loading default");
        builtIn = ReadBuiltIn(localJsonName);
        text = builtIn;
    }
    loaded = loadJSON(text);
    return loaded;
}

bool NuvokConfig::loadJSON(std::string_view text) {
    // Parsed before the first line so that the logged text can be masked;
    // text that does not parse is never logged, only its length.
    Json root;
    bool parsed = false;
    if (!text.empty()) {
        root = Json::parse(text.begin(), text.end(), nullptr, false);
        parsed = !root.is_discarded();
    }
    if (text.empty())
        Info(LogTags::TAG_NUVOK_LIVE + "VideoBoxList.loadJSON ");
    else if (parsed)
        Info(LogTags::TAG_NUVOK_LIVE + "VideoBoxList.loadJSON " + Masked(root));
    else
        Info(fmt::format("{}VideoBoxList.loadJSON ({} bytes that are not JSON)", LogTags::TAG_NUVOK_LIVE,
                         text.size()));
    if (text.empty())
        return false;
    if (!parsed) {
        Engine::Debug::Log("ERROR! tried parsing JSON"); // a failure the user should see
        return false;
    }
    Info("root = " + Masked(root));

    serverIP = ReadString(root, "serverIP", std::nullopt);
    serverPort = ReadInt(root, "serverPort", DEFAULT_PORT);
    serverUDP = ReadBool(root, "serverUDP", false);
    useNameServer = ReadBool(root, "useNameServer", true);
    forceVideoPlayer = ReadInt(root, "forceVideoPlayer", 1);
    debugMode = ReadBool(root, "debugMode", false);
    rootGallery = ReadString(root, "rootGallery", std::nullopt);
    rootExperience = ReadString(root, "rootExperience", std::nullopt);
    showAllExperience = ReadBool(root, "showAllExperience", false);
    liveServerTimeout = ReadInt(root, "liveServerTimeout", DEFAULT_LIVESERVERTIMEOUT);
    connectCooldown = ReadInt(root, "connectCooldown", DEFAULT_COOLDOWN);
    connectionRetryBeforeFade =
        ReadInt(root, "connectionRetryBeforeFade", DEFAULT_CONNECTION_RETRY_COUNT_B4_FADE);
    forceDownloadAssets = ReadBool(root, "forceDownloadAssets", false);
    readyPlayerAvatarURL = ReadString(root, "readyPlayerAvatarURL", std::string());

    Info(LogTags::TAG_CONFIG + "serverIP = " + serverIP.value_or(""));
    Info(fmt::format("{}serverPort = {}", LogTags::TAG_CONFIG, serverPort));
    Info(fmt::format("{}serverUDP = {}", LogTags::TAG_CONFIG, BoolText(serverUDP)));
    Info(fmt::format("forceVideoPlayer = {}", forceVideoPlayer));

    usingGazeControl = ReadBool(root, "gazeControl", false);
    roomType = ReadInt(root, "roomType", CONST_ROOM_TYPE_DEFAULT);
    userType = ReadInt(root, "userType", CONST_USER_TYPE_DEFAULT);
    twoWay = ReadBool(root, "twoWay", twoWay);
    Info(fmt::format("twoWay = {}", BoolText(twoWay)));
    twoWayVideo = ReadBool(root, "twoWayVideo", false);
    Info(fmt::format("twoWayVideo = {}", BoolText(twoWayVideo)));
    virtualGuide = ReadBool(root, "virtualGuide", virtualGuide);
    Info(fmt::format("virtualGuide = {}", BoolText(virtualGuide)));
    useMouse = ReadBool(root, "useMouse", false);
    Info(fmt::format("useMouse = {}", BoolText(useMouse)));
    disableOvrOverlay = ReadBool(root, "disableOvrOverlay", disableOvrOverlay);
    Info(fmt::format("disableOvrOverlay = {}", BoolText(disableOvrOverlay)));
    disableOvrPlatform = ReadBool(root, "disableOvrPlatform", disableOvrPlatform);
    Info(fmt::format("disableOvrPlatform = {}", BoolText(disableOvrPlatform)));

    vlcArgs = JsonObjectExtensions::ReadStringArray(root, "vlcArgs");
    std::string joined;
    if (vlcArgs) {
        for (std::size_t i = 0; i < vlcArgs->size(); ++i) {
            if (i > 0)
                joined += '\n';
            joined += (*vlcArgs)[i];
        }
    }
    Info("vlcArgs = " + joined);

    ociSettings.Load(root);
    return true;
}

void NuvokConfig::Oci::Load(const Json& root) {
    if (!root.is_object())
        return;
    auto it = root.find("oci");
    if (it == root.end() || !it->is_object())
        return;
    const Json& block = *it;
    enabled = ReadBool(block, "enabled", false);
    ipAddress = ReadString(block, "ipAddress", std::nullopt);
    port = ReadInt(block, "port", 0);
    login = ReadString(block, "login", std::nullopt);
    password = ReadString(block, "password", std::nullopt);
}

} // namespace Nuvok::VirtualTour
