#include "media/gallery/NuvokGallery.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/core/JsonObjectExtensions.h"
#include "app/core/LogTags.h"
#include "media/gallery/ConstantsWebRTC.h"
#include "media/gallery/VlcOptionsPolicy.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/base/Utf8.h"
#include "platform/engine/runtime/Application.h"
#include "platform/net/Url.h"

namespace Nuvok::VirtualTour {
namespace {

using Json = nlohmann::json;

// An entry that cannot be read; caught per entry.
struct EntryError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::mutex& ReaderMutex() {
    static std::mutex mutex;
    return mutex;
}

NuvokGallery::ResourceReader& Reader() {
    static NuvokGallery::ResourceReader reader;
    return reader;
}

std::shared_ptr<NuvokGallery>& Shared() {
    static std::shared_ptr<NuvokGallery> gallery;
    return gallery;
}

void LogGallery(const std::string& message) {
    Engine::Debug::Log(LogTags::TAG_GALLERY + " " + message);
}

// Gallery documents are logged whole, and their addresses may be signed links
// whose query is a credential: every address in a logged text loses its query
// and fragment.
std::string WithoutUrlQueries(std::string_view text) {
    // JSON text may escape the slashes (":\/\/"); an escape's backslash then
    // does not end the address.
    const auto endsAddress = [](std::string_view rest) {
        const char c = rest.front();
        if (c == '\\')
            return rest.size() < 2 || rest[1] != '/';
        return std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '\'' || c == '<' || c == '>' ||
               c == '}' || c == ']';
    };
    const auto nextScheme = [&](std::size_t from, std::size_t& length) {
        const auto plain = text.find("://", from);
        const auto escaped = text.find(":\\/\\/", from);
        length = escaped < plain ? 5 : 3;
        return std::min(plain, escaped);
    };
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0, length = 0;
    for (auto scheme = nextScheme(0, length); scheme != std::string_view::npos;
         scheme = nextScheme(from, length)) {
        auto end = scheme + length;
        while (end < text.size() && !endsAddress(text.substr(end)))
            ++end;
        const auto address = text.substr(scheme, end - scheme);
        out.append(text.substr(from, scheme - from));
        out.append(address.substr(0, address.find_first_of("?#")));
        from = end;
    }
    out.append(text.substr(from));
    return out;
}

void RemoveAll(std::string& text, char c) {
    std::erase(text, c);
}

// Deeper documents are refused before parsing: reading and printing nested
// values recurses once a level.
bool NestingWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

std::optional<Json> Parse(std::string_view text) {
    if (text.size() > NuvokGallery::MaxDocumentBytes || !NestingWithin(text, NuvokGallery::MaxNestingDepth))
        return std::nullopt;
    Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded())
        return std::nullopt;
    return document;
}

const Json* Member(const Json& object, std::string_view name) {
    if (!object.is_object())
        return nullptr;
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// A member as text: a string's own characters (escapes resolved); any other
// kind its JSON text without double quotes, so a number 12 reads "12".
std::optional<std::string> Text(const Json& entry, std::string_view name) {
    const Json* value = Member(entry, name);
    if (!value)
        return std::nullopt;
    std::string text;
    if (value->is_string()) {
        text = value->get_ref<const std::string&>();
    } else {
        if (value->is_structured() && value->size() > NuvokGallery::MaxTextBytes)
            throw EntryError(fmt::format("\"{0}\" is too large", name));
        text = value->dump();
        RemoveAll(text, '"');
    }
    if (text.size() > NuvokGallery::MaxTextBytes)
        throw EntryError(fmt::format("\"{0}\" is too long", name));
    return text;
}

std::string Required(const Json& entry, std::string_view name) {
    auto text = Text(entry, name);
    if (!text)
        throw EntryError(fmt::format("\"{0}\" is missing", name));
    return *text;
}

std::string WithoutQuotes(std::string text) {
    RemoveAll(text, '"');
    return text;
}

// A numeric member as an int (fractions cut off); null for other kinds and
// numbers outside the int range.
std::optional<int> Number(const Json& entry, std::string_view name) {
    const Json* value = Member(entry, name);
    if (!value || !value->is_number())
        return std::nullopt;
    if (value->is_number_unsigned()) {
        const auto v = value->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return std::nullopt;
        return static_cast<int>(v);
    }
    if (value->is_number_integer()) {
        const auto v = value->get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(v);
    }
    const double v = std::trunc(value->get<double>());
    if (!std::isfinite(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(v);
}

int ParseInt(std::string_view text, std::string_view name) {
    text = Engine::Utf8::Trim(text);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw EntryError(fmt::format("\"{0}\" is not a whole number", name));
    return value;
}

// "x,y,z": three numbers read without the process locale.
Engine::Vector3 ParseVector(std::string_view text, std::string_view name) {
    float parts[3] = {};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        if (start > text.size())
            throw EntryError(fmt::format("\"{0}\" has fewer than three numbers", name));
        const auto comma = text.find(',', start);
        auto part = Engine::Utf8::Trim(
            text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
        if (!part.empty() && part.front() == '+')
            part.remove_prefix(1);
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), parts[i]);
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || !std::isfinite(parts[i]))
            throw EntryError(fmt::format("\"{0}\" holds something that is not a number", name));
        start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
    }
    return {parts[0], parts[1], parts[2]};
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The first marker in the tags decides; none keeps the fallback.
int ProjectionFromTags(std::string_view tags, int fallback) {
    if (Contains(tags, "flat"))
        return NuvokGallery::CONST_PROJECTION_FLAT;
    if (Contains(tags, "3D360TB"))
        return NuvokGallery::CONST_PROJECTION_3D360TB;
    if (Contains(tags, "3D180LR"))
        return NuvokGallery::CONST_PROJECTION_3D180LR;
    if (Contains(tags, "360"))
        return NuvokGallery::CONST_PROJECTION_2D360;
    return fallback;
}

// The live server's rule: anything without a marker is 360°.
int LiveProjectionFromTags(std::string_view tags) {
    if (Contains(tags, "flat"))
        return NuvokGallery::CONST_PROJECTION_FLAT;
    if (Contains(tags, "3D360TB"))
        return NuvokGallery::CONST_PROJECTION_3D360TB;
    if (Contains(tags, "3D180LR"))
        return NuvokGallery::CONST_PROJECTION_3D180LR;
    return NuvokGallery::CONST_PROJECTION_2D360;
}

std::optional<std::vector<std::string>> Commands(const Json& entry) {
    auto commands = JsonObjectExtensions::ReadStringArray(entry, "ociCommands");
    if (commands && commands->size() > NuvokGallery::MaxCommands)
        commands->resize(NuvokGallery::MaxCommands);
    return commands;
}

std::optional<std::vector<std::string>> Options(const Json& entry) {
    const Json* value = Member(entry, "vlcOptions");
    if (value && value->is_array() && value->size() > NuvokGallery::MaxTextBytes)
        throw EntryError("\"vlcOptions\" is too large");
    return VlcOptionsPolicy::Filter(JsonObjectExtensions::ReadStringArray(entry, "vlcOptions"));
}

void ReadSize(const Json& entry, int& width, int& height) {
    if (auto w = Number(entry, "width"))
        width = *w;
    if (auto h = Number(entry, "height"))
        height = *h;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return Engine::Utf8::EqualsIgnoreCase(a, b);
}

} // namespace

std::string NuvokGallery::LiveStreamMp4Url(std::string_view streamId) {
    return fmt::format("https://{0}/live/{1}.mp4", ConstantsWebRTC::LIVE_STREAM_SERVICE_MARKER,
                       Net::UrlEncode(streamId));
}

void NuvokGallery::SetBuiltInResourceReader(ResourceReader reader) {
    std::lock_guard lock(ReaderMutex());
    Reader() = std::move(reader);
}

std::shared_ptr<NuvokGallery> NuvokGallery::get() {
    auto& gallery = Shared();
    if (!gallery)
        gallery = std::make_shared<NuvokGallery>();
    return gallery;
}

void NuvokGallery::set(std::shared_ptr<NuvokGallery> gallery) {
    Shared() = std::move(gallery);
}

void NuvokGallery::reset() {
    videos.clear();
    images.clear();
    loopedAudios.clear();
    skyboxUrl.clear();
}

bool NuvokGallery::load(std::optional<std::string_view> text) {
    std::optional<std::string> builtIn;
    if (!text) {
        LogGallery("No persistent data, loading default from Resources");
        ResourceReader reader;
        {
            std::lock_guard lock(ReaderMutex());
            reader = Reader();
        }
        if (reader)
            builtIn = reader(localJasonFileName);
        if (!builtIn) {
            loaded = false;
            return false;
        }
        text = *builtIn;
    }
    loaded = loadJSON(*text);
    return loaded;
}

std::optional<Json> NuvokGallery::Begin(std::string_view text) {
    reset();
    count = 0;
    if (text.empty())
        return std::nullopt;
    auto document = Parse(text);
    const Json* result = document ? Member(*document, "result") : nullptr;
    const Json* entries = result ? Member(*result, "entries") : nullptr;
    if (!document || !result || !result->is_object() || (entries && !entries->is_array())) {
        Engine::Debug::LogError("ERROR! tried parsing JSON");
        return std::nullopt;
    }
    Engine::Debug::Log(fmt::format("root = {0}", WithoutUrlQueries(document->dump())));
    count = Number(*result, "count").value_or(0);
    return document;
}

bool NuvokGallery::loadJSON(std::string_view text) {
    auto document = Begin(text);
    if (!document)
        return false;
    LogGallery(" ------   Gallery  Load Jason     -----  :" + WithoutUrlQueries(text));
    ReadEntries(*document, Format::Remote, {});
    return true;
}

bool NuvokGallery::loadJSONLocal(std::string_view text) {
    auto document = Begin(text);
    if (!document)
        return false;
    ReadEntries(*document, Format::Local, {});
    return true;
}

bool NuvokGallery::loadJSONLiveServer(std::string_view text, std::string_view urlPrefix) {
    LogGallery(std::string(urlPrefix));
    auto document = Begin(text);
    if (document)
        ReadEntries(*document, Format::LiveServer, urlPrefix);
    return false;
}

bool NuvokGallery::ReadEntries(const Json& root, Format format, std::string_view urlPrefix) {
    const Json* result = Member(root, "result");
    const Json* entries = result ? Member(*result, "entries") : nullptr;
    if (!entries || entries->empty())
        return false;
    const Json* liveDetails = nullptr;
    if (format == Format::LiveServer) {
        if (const Json* configuration = Member(root, "videoConfiguration"))
            liveDetails = Member(*configuration, "videoOutputFrameFormatDetails");
    }
    if (entries->size() > MaxEntries) {
        Engine::Debug::LogWarning(
            fmt::format("{0} The gallery lists {1} entries; only the first {2} are read",
                        LogTags::TAG_GALLERY, entries->size(), MaxEntries));
    }
    std::size_t index = 0;
    for (const auto& entry : *entries) {
        if (index >= MaxEntries)
            break;
        try {
            ReadEntry(entry, format, urlPrefix, liveDetails);
        } catch (const std::exception&) {
            Engine::Debug::LogError(fmt::format("ERROR! Unable to parse JSON gallery entry {0}", index));
        }
        ++index;
    }
    return true;
}

void NuvokGallery::ReadEntry(const Json& entry, Format format, std::string_view urlPrefix,
                             const Json* liveDetails) {
    if (!entry.is_object())
        throw EntryError("not an object");
    const int type = Number(entry, "mediaType").value_or(-1);
    const bool remote = format == Format::Remote;
    const bool live = format == Format::LiveServer;
    const bool local = format == Format::Local;
    // The side-loaded format names its files absolutely or inside the persistent data folder.
    bool relative = false;
    std::string folder;
    if (local && (type == Media::CONST_MEDIATYPE_Video || type == Media::CONST_MEDIATYPE_IMAGE ||
                  type == Media::CONST_MEDIATYPE_LoopedAudio)) {
        const auto location = Text(entry, "assetLocation");
        relative = location && ParseInt(*location, "assetLocation") == CONST_SIDELOAD_RELATIVE;
        if (relative)
            folder = Engine::Application::PersistentDataPath();
    }
    auto identify = [&](Media& media) {
        if (local) {
            media.id = Text(entry, "id").value_or("");
            media.name = Text(entry, "name").value_or("");
        } else {
            media.id = Required(entry, "id");
            media.name = Required(entry, "name");
        }
        media.mediaType = type;
    };

    switch (type) {
    case Media::CONST_MEDIATYPE_Video: {
        auto video = std::make_shared<Video>();
        video->projectionFormat = CONST_PROJECTION_2D360;
        if (!live)
            loadEntryMetaData(*video, entry);
        identify(*video);
        ReadSize(entry, video->width, video->height);
        if (live) {
            video->tags = Required(entry, "tags");
            video->projectionFormat = LiveProjectionFromTags(video->tags);
            video->previewUrl = std::string(urlPrefix) + getURL(Required(entry, "thumbnailUrl"));
            video->downloadUrl = std::string(urlPrefix) + "/" + getURL(Required(entry, "dataUrl"));
        } else {
            video->tags = Text(entry, "tags").value_or("");
            video->projectionFormat = ProjectionFromTags(video->tags, video->projectionFormat);
            if (remote) {
                video->previewUrl = buildThumbNailUrl(entry, DEFAULT_THUMB_WIDTH);
                if (!Member(entry, "partnerId"))
                    video->downloadUrl = getURL(Required(entry, "dataUrl"));
            } else if (relative) {
                video->downloadUrl = folder + "/" + WithoutQuotes(Required(entry, "dataUrl"));
                video->previewUrl =
                    "file:///" + folder + "/" + WithoutQuotes(Required(entry, "thumbnailUrl"));
            } else {
                video->downloadUrl = WithoutQuotes(Required(entry, "dataUrl"));
                video->previewUrl = WithoutQuotes(Required(entry, "thumbnailUrl"));
            }
        }
        if (Contains(video->tags, "skybox")) {
            Engine::Debug::Log("vid is skybox -- " + Engine::EscapeForLog(video->name));
            video->isSkybox = true;
        }
        if (live) {
            if (liveDetails)
                loadVideoOutputFrameFormatDetailsEntry(*video, *liveDetails);
            const Json* clip = Member(entry, "videoClipInfo");
            const Json* stream = clip ? Member(*clip, "streamInfo") : nullptr;
            if (const Json* details = stream ? Member(*stream, "videoOutputFrameFormatDetails") : nullptr)
                loadVideoOutputFrameFormatDetailsEntry(*video, *details);
        } else {
            video->vlcOptions = Options(entry);
            video->ociCommands = Commands(entry);
        }
        videos.push_back(std::move(video));
        break;
    }
    case Media::CONST_MEDIATYPE_LoopedAudio: {
        auto audio = std::make_shared<LoopedAudio>();
        identify(*audio);
        if (auto tags = Text(entry, "tags"))
            audio->tags = *tags;
        const auto preview = Required(entry, "thumbnailUrl");
        const auto download = Required(entry, "downloadUrl");
        if (relative) {
            audio->previewUrl = "file:///" + folder + "/" + WithoutQuotes(preview);
            audio->downloadUrl = "file:///" + folder + "/" + WithoutQuotes(download);
        } else {
            audio->previewUrl = getURL(preview);
            audio->downloadUrl = getURL(download);
        }
        loopedAudios.push_back(std::move(audio));
        break;
    }
    case Media::CONST_MEDIATYPE_IMAGE: {
        auto image = std::make_shared<WebImage>();
        if (!live)
            loadEntryMetaData(*image, entry);
        identify(*image);
        ReadSize(entry, image->width, image->height);
        const auto preview = Required(entry, "thumbnailUrl");
        const auto download = Required(entry, "downloadUrl");
        if (relative) {
            image->previewUrl = folder + "/" + WithoutQuotes(preview);
            image->downloadUrl = folder + "/" + WithoutQuotes(download);
        } else {
            image->previewUrl = getURL(preview);
            image->downloadUrl = getURL(download);
        }
        if (live) {
            image->tags = Required(entry, "tags");
            image->projectionFormat = LiveProjectionFromTags(image->tags);
            if (image->tags == "skybox") {
                skyboxUrl = image->downloadUrl;
                image->isSkybox = true;
            }
        } else {
            image->tags = Text(entry, "tags").value_or("");
            image->projectionFormat = ProjectionFromTags(image->tags, CONST_PROJECTION_FLAT);
            if (Contains(image->tags, "skybox")) {
                if (local) {
                    skyboxUrl = relative ? "file:///" + image->downloadUrl : image->downloadUrl;
                    image->isSkybox = true;
                } else {
                    skyboxUrl = image->downloadUrl;
                }
            }
        }
        images.push_back(std::move(image));
        break;
    }
    default:
        break;
    }
}

std::string NuvokGallery::buildThumbNailUrl(const Json& entry, int pixelWidth) {
    const auto partner = Text(entry, "partnerId");
    if (!partner)
        return getURL(Required(entry, "thumbnailUrl"));
    // The values become path segments of the service's address: encoded, they
    // cannot reach another path or add a query.
    std::string url =
        fmt::format("{0}/p/{1}/sp/{2}/thumbnail/entry_id/{3}/format/PNG/", MediaServiceBaseUrl,
                    Net::UrlEncode(*partner), Net::UrlEncode(WithoutQuotes(Required(entry, "subpId"))),
                    Net::UrlEncode(WithoutQuotes(Required(entry, "id"))));
    if (pixelWidth > 0)
        url += fmt::format("width/{0}", pixelWidth);
    return url;
}

std::string NuvokGallery::getURL(std::string_view text) {
    std::string url(text);
    RemoveAll(url, '"');
    RemoveAll(url, '\\');
    return url;
}

void NuvokGallery::loadEntryMetaData(Media& media, const Json& entry) {
    if (auto format = Text(entry, "ProjectionFormat")) {
        media.ProjectionFormat = *format;
        if (auto* video = dynamic_cast<Video*>(&media)) {
            if (*format == "flat" || *format == "Flat")
                video->projectionFormat = CONST_PROJECTION_FLAT;
            else if (*format == "3D360TB")
                video->projectionFormat = CONST_PROJECTION_3D360TB;
            else if (*format == "3D180LR")
                video->projectionFormat = CONST_PROJECTION_3D180LR;
            else if (*format == "360")
                video->projectionFormat = CONST_PROJECTION_2D360;
        }
    }
    if (auto audio = Text(entry, "AudioFormat"))
        media.AudioFormat = *audio;
    if (auto link = Text(entry, "LinkGallery"))
        media.LinkGallery = *link;
    if (auto position = Text(entry, "PositionXYZ")) {
        media.customPosString = *position;
        media.PositionXYZ = ParseVector(*position, "PositionXYZ");
        media.isCustomPosSet = true;
    }
    if (auto rotation = Text(entry, "RotationXYZ")) {
        media.RotationXYZ = ParseVector(*rotation, "RotationXYZ");
        media.isCustomRotSet = true;
    }
    if (auto scale = Text(entry, "ScaleXYZ")) {
        media.ScaleXYZ = ParseVector(*scale, "ScaleXYZ");
        media.isCustomScaleSet = true;
    }
    if (auto link = Text(entry, "LinkURL"))
        media.LinkURL = *link;
    media.isShowTitleText = Member(entry, "isShowTitleText") == nullptr;
    if (auto loop = Text(entry, "Loop"))
        media.isLoop = *loop == "Yes";
}

void NuvokGallery::loadVideoOutputFrameFormatDetailsEntry(Video& video, const Json& details) {
    if (!details.is_object())
        return;
    if (Text(details, "mode").value_or("") != "stereo")
        video.projectionFormat = CONST_PROJECTION_2D360;
    else if (Text(details, "fieldOfView").value_or("") == "360")
        video.projectionFormat = CONST_PROJECTION_3D360TB;
    else
        video.projectionFormat = CONST_PROJECTION_3D180LR;
}

std::string NuvokGallery::getRTMPLinkID(std::string_view link) {
    const auto at = link.rfind("/live/");
    return at == std::string_view::npos ? std::string() : std::string(link.substr(at + 6));
}

std::string NuvokGallery::constructGalleryFromRTMPLink(std::string_view link) {
    const std::string id = getRTMPLinkID(link);
    LogGallery("rtmp link id: " + Engine::EscapeForLog(id));
    const bool serviceStream = Contains(link, ConstantsWebRTC::LIVE_STREAM_SERVICE_MARKER) && !id.empty();
    const std::string url = serviceStream ? LiveStreamMp4Url(id) : std::string(ConstantsWebRTC::WEB_STREAM);
    // Built as a document, not pasted together: the link cannot add members.
    nlohmann::ordered_json entry;
    entry["id"] = "Corvane-Cloud";
    entry["name"] = "Corvane-Cloud";
    entry["tags"] = "360";
    entry["mediaType"] = Media::CONST_MEDIATYPE_Video;
    entry["duration"] = 900;
    entry["width"] = 3840;
    entry["height"] = 2160;
    entry["assetLocation"] = CONST_SIDELOAD_ABSOLUTE;
    entry["vlcOptions"] = nlohmann::ordered_json::array({":network-caching=1000", ":clock-synchro=0"});
    entry["thumbnailUrl"] = RtmpThumbnailUrl;
    entry["dataUrl"] = url;
    entry["downloadUrl"] = url;
    nlohmann::ordered_json gallery;
    gallery["result"]["count"] = 2;
    gallery["result"]["entries"] = nlohmann::ordered_json::array({entry});
    return gallery.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string NuvokGallery::getNodeId(std::string_view text) {
    auto document = Parse(text);
    if (!document) {
        Engine::Debug::LogError(LogTags::TAG_GALLERY + " ERROR! tried parsing JSON");
        return {};
    }
    try {
        return Text(*document, "nodeId").value_or("");
    } catch (const EntryError&) {
        return {};
    }
}

std::optional<std::string> NuvokGallery::getJsonField(std::string_view text, std::string_view name) {
    auto document = Parse(text);
    if (!document)
        return std::nullopt;
    try {
        return Text(*document, name);
    } catch (const EntryError&) {
        return std::nullopt;
    }
}

bool NuvokGallery::isJsonValid(std::string_view text) {
    auto document = Parse(text);
    return document && Member(*document, "result") != nullptr;
}

std::optional<std::vector<std::string>> NuvokGallery::GetVlcOptions(std::string_view url) const {
    for (const auto& video : videos)
        if (EqualsIgnoreCase(video->downloadUrl, url))
            return video->vlcOptions;
    return std::nullopt;
}

std::optional<std::vector<std::string>> NuvokGallery::GetOciCommands(std::string_view url) const {
    for (const auto& video : videos)
        if (EqualsIgnoreCase(video->downloadUrl, url))
            return video->ociCommands;
    return std::nullopt;
}

} // namespace Nuvok::VirtualTour
