#pragma once
// The model of a media gallery: videos, images and looped audio read from a
// JSON document, with per-entry addresses, projection and stereo layout,
// placement metadata, VLC options and command lists. Four readers fill it:
// the remote format (loadJSON), the side-loaded format with local files
// (loadJSONLocal), the live server's format (loadJSONLiveServer) and the
// one-entry gallery made for an RTMP link (constructGalleryFromRTMPLink, whose
// text loadJSONLocal reads).
//
// Gallery documents come from outside: a document that is not JSON (or is too
// large or too deeply nested) leaves the gallery empty with a logged error; an
// entry that cannot be read is skipped with its index logged; entries, texts
// and lists are capped; VLC options pass only when allowed (VlcOptionsPolicy).
//
// Threads: main thread. The shared instance (get/set) belongs to the process.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "media/gallery/Media.h"

namespace Nuvok::VirtualTour {

class NuvokGallery {
public:
    static constexpr int CONST_PROJECTION_FLAT = 0;
    static constexpr int CONST_PROJECTION_2D360 = 1;
    static constexpr int CONST_PROJECTION_3D360TB = 2;
    static constexpr int CONST_PROJECTION_3D180LR = 3;
    static constexpr int CONST_SIDELOAD_RELATIVE = 0;
    static constexpr int CONST_SIDELOAD_ABSOLUTE = 1;
    static constexpr int DEFAULT_THUMB_WIDTH = 416;

    // Limits on outside documents.
    static constexpr std::size_t MaxDocumentBytes = std::size_t{16} * 1024 * 1024;
    static constexpr int MaxNestingDepth = 64;
    static constexpr std::size_t MaxEntries = 5000;
    // Longer texts make their entry unreadable.
    static constexpr std::size_t MaxTextBytes = 16384;
    static constexpr std::size_t MaxCommands = 64;

    // The media service that serves the thumbnails of its videos.
    static constexpr std::string_view MediaServiceBaseUrl = "https://thumbnails.media.nuvok.example";
    // The icon of the one-entry RTMP gallery.
    static constexpr std::string_view RtmpThumbnailUrl =
        "https://media.nuvok.example/icons/corvane-cloud.png";
    // The live streaming service's HTTP MP4 stream of a stream id.
    static std::string LiveStreamMp4Url(std::string_view streamId);

    // Reads the built-in text resource of a name; the application installs
    // one. Without one there is no built-in gallery.
    using ResourceReader = std::function<std::optional<std::string>(std::string_view name)>;
    static void SetBuiltInResourceReader(ResourceReader reader);

    // The shared gallery, made on first use.
    static std::shared_ptr<NuvokGallery> get();
    static void set(std::shared_ptr<NuvokGallery> gallery);

    int count = 0;
    bool loaded = false;
    std::vector<std::shared_ptr<Video>> videos;
    std::vector<std::shared_ptr<WebImage>> images;
    std::vector<std::shared_ptr<LoopedAudio>> loopedAudios;
    std::string skyboxUrl;
    std::string localJasonFileName = "gallery";
    std::string galleryId;

    // Clears the three lists and the skybox.
    void reset();
    // No text: the built-in resource localJasonFileName; false without one.
    // Stores the result in loaded.
    bool load(std::optional<std::string_view> text);
    bool loadJSON(std::string_view text);
    bool loadJSONLocal(std::string_view text);
    // Reads the live server's listing; addresses are relative to urlPrefix.
    // Always false: the live server's galleries never count as loaded.
    bool loadJSONLiveServer(std::string_view text, std::string_view urlPrefix);
    // The text of a gallery with one 360° video entry for the link.
    static std::string constructGalleryFromRTMPLink(std::string_view link);
    // The live server document's "nodeId"; empty when absent or unreadable.
    static std::string getNodeId(std::string_view text);
    // A member of the document's root as text; null when absent or unreadable.
    static std::optional<std::string> getJsonField(std::string_view text, std::string_view name);
    // The document parses and holds "result".
    static bool isJsonValid(std::string_view text);

    // The options of the first video whose download address equals url
    // (case ignored); null when no video matches.
    std::optional<std::vector<std::string>> GetVlcOptions(std::string_view url) const;
    std::optional<std::vector<std::string>> GetOciCommands(std::string_view url) const;

    static std::string buildThumbNailUrl(const nlohmann::json& entry, int pixelWidth);
    // Without double quotes and backslashes.
    static std::string getURL(std::string_view text);
    static void loadEntryMetaData(Media& media, const nlohmann::json& entry);
    static void loadVideoOutputFrameFormatDetailsEntry(Video& video, const nlohmann::json& details);
    // The text after the last "/live/"; empty when there is none.
    static std::string getRTMPLinkID(std::string_view link);

private:
    enum class Format { Remote, Local, LiveServer };
    // The common start of every reader: the parsed document, or null (logged).
    std::optional<nlohmann::json> Begin(std::string_view text);
    bool ReadEntries(const nlohmann::json& root, Format format, std::string_view urlPrefix);
    void ReadEntry(const nlohmann::json& entry, Format format, std::string_view urlPrefix,
                   const nlohmann::json* liveDetails);
};

} // namespace Nuvok::VirtualTour
