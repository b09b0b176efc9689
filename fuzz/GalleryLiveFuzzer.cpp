// The live server's listing: the address prefix up to the first NUL, then the
// document. Its node id and fields are read from the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/GalleryChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietLogs();
    Fuzz::Input input(data, size);
    const std::string prefix(input.Until('\0'));
    const std::string text(input.Rest());
    Nuvok::VirtualTour::NuvokGallery gallery;
    FUZZ_CHECK(!gallery.loadJSONLiveServer(text, prefix));
    Fuzz::CheckGallery(gallery);
    for (const auto& video : gallery.videos)
        FUZZ_CHECK(video->downloadUrl.rfind(prefix + "/", 0) == 0 && !video->vlcOptions);
    (void)Nuvok::VirtualTour::NuvokGallery::getNodeId(text);
    (void)Nuvok::VirtualTour::NuvokGallery::getJsonField(text, prefix);
    return 0;
}
