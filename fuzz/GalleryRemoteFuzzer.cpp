// The remote gallery format, as the media service lists a gallery.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/GalleryChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietLogs();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Nuvok::VirtualTour::NuvokGallery gallery;
    const bool read = gallery.loadJSON(text);
    Fuzz::CheckGallery(gallery);
    if (!read)
        FUZZ_CHECK(gallery.videos.empty() && gallery.images.empty() && gallery.loopedAudios.empty());
    (void)Nuvok::VirtualTour::NuvokGallery::isJsonValid(text);
    return 0;
}
