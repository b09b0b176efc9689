// An RTMP link from outside becomes a one-video gallery: the link may not add
// members to the document or steer the stream address elsewhere.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/GalleryChecks.h"
#include "media/gallery/ConstantsWebRTC.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Nuvok::VirtualTour;
    Fuzz::QuietLogs();
    const std::string link(reinterpret_cast<const char*>(data), size);
    const std::string text = NuvokGallery::constructGalleryFromRTMPLink(link);
    FUZZ_CHECK(NuvokGallery::isJsonValid(text));
    NuvokGallery gallery;
    FUZZ_CHECK(gallery.loadJSONLocal(text));
    Fuzz::CheckGallery(gallery);
    // An id beyond the text limit makes the one entry unreadable, never another one.
    FUZZ_CHECK(gallery.videos.size() <= 1 && gallery.images.empty() && gallery.loopedAudios.empty());
    if (gallery.videos.empty())
        return 0;
    const auto& video = *gallery.videos.front();
    const std::string service = NuvokGallery::LiveStreamMp4Url("");
    const std::string base = service.substr(0, service.size() - 4); // without ".mp4"
    FUZZ_CHECK(video.downloadUrl == ConstantsWebRTC::WEB_STREAM || video.downloadUrl.rfind(base, 0) == 0);
    if (video.downloadUrl != ConstantsWebRTC::WEB_STREAM) {
        const std::string rest = video.downloadUrl.substr(base.size());
        FUZZ_CHECK(rest.find_first_of("/?#\"\\") == std::string::npos);
    }
    FUZZ_CHECK(video.name == "Corvane-Cloud" && video.vlcOptions && video.vlcOptions->size() == 2);
    return 0;
}
