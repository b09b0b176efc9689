#pragma once
// Stream markers the media gallery recognises in a link: the placeholder
// address of a guide's WebRTC stream, and the host marker of the live
// streaming service whose RTMP ingest also serves an HTTP MP4 stream.
#include <string_view>

namespace Nuvok::VirtualTour {

struct ConstantsWebRTC {
    static constexpr std::string_view WEB_STREAM = "WEB_STREAM";
    static constexpr std::string_view LIVE_STREAM_SERVICE_MARKER = "live.stream.nuvok.example";
};

} // namespace Nuvok::VirtualTour
