#pragma once
// The application configuration: a flat JSON document with server, timing,
// behaviour and media-player settings, read once at start-up from the
// optional config.json (or the built-in configuration) and then read by
// whoever needs a value. Main thread; no lock.
//
// The "oci" block's password stays in this object only: it is never logged
// (the logged copies of the document mask it) and never written anywhere.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Nuvok::VirtualTour {

class NuvokConfig {
public:
    static constexpr int DEFAULT_PORT = 4520;
    static constexpr int DEFAULT_COOLDOWN = 5;
    static constexpr int DEFAULT_LIVESERVERTIMEOUT = 5;
    static constexpr int DEFAULT_CONNECTION_RETRY_COUNT_B4_FADE = 1;

    // roomType values.
    static constexpr int CONST_ROOM_TYPE_DEFAULT = 0;
    static constexpr int CONST_ROOM_TYPE_CONFERENCE = 1;
    static constexpr int CONST_ROOM_TYPE_LECTURE = 2;
    // userType values.
    static constexpr int CONST_USER_TYPE_DEFAULT = 0;
    static constexpr int CONST_USER_TYPE_PRESENTER = 1;
    static constexpr int CONST_USER_TYPE_LISTENER = 2;

    // The "oci" block; its members are read only when the block is present.
    class Oci {
    public:
        bool enabled = false;
        std::optional<std::string> ipAddress;
        int port = 0;
        std::optional<std::string> login;
        // A protected setting: never logged.
        std::optional<std::string> password;

        void Load(const nlohmann::ordered_json& root);
    };

    // Reads the built-in configuration resource of the given name; the
    // application installs one that reads its shipped data. Without one the
    // built-in configuration is an empty document, which gives every default.
    using ResourceReader = std::function<std::string(std::string_view name)>;
    static void SetBuiltInResourceReader(ResourceReader reader);

    NuvokConfig() = default;

    // The process-wide instance, created on the first call (main thread).
    static NuvokConfig& get();

    // Empty text (no config.json): the built-in resource named localJsonName.
    // Stores and returns whether the text was read.
    bool load(std::string_view text = {});
    // False for empty text or text that is not JSON (nothing changes then).
    bool loadJSON(std::string_view text);

    Oci& oci() { return ociSettings; }
    const Oci& oci() const { return ociSettings; }

    // 0 the video player component, 1 the VLC player, 2 a player kind this
    // application does not contain.
    int forceVideoPlayer = 0;
    std::optional<std::string> serverIP;
    int serverPort = DEFAULT_PORT;
    bool serverUDP = false;
    bool useNameServer = true;
    bool loaded = false;
    int liveServerTimeout = DEFAULT_LIVESERVERTIMEOUT;
    int connectCooldown = DEFAULT_COOLDOWN;
    int connectionRetryBeforeFade = DEFAULT_CONNECTION_RETRY_COUNT_B4_FADE;
    bool forceDownloadAssets = false;
    std::optional<std::string> rootGallery;
    std::optional<std::string> rootExperience;
    bool showAllExperience = false;
    std::string localJsonName = "config";
    bool debugMode = false;
    bool usingGazeControl = false;
    int roomType = CONST_ROOM_TYPE_DEFAULT;
    int userType = CONST_USER_TYPE_DEFAULT;
    std::optional<std::string> readyPlayerAvatarURL;
    bool twoWay = false;
    bool twoWayVideo = false;
    bool virtualGuide = false;
    bool useMouse = false;
    bool disableOvrPlatform = false;
    bool disableOvrOverlay = true;
    std::optional<std::vector<std::string>> vlcArgs;

private:
    Oci ociSettings;
};

} // namespace Nuvok::VirtualTour
