// The side-loaded gallery format, whose entries name local files.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/GalleryChecks.h"
#include "platform/engine/runtime/Application.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::QuietLogs();
    Engine::Application::SetPersistentDataPath("/data/nuvok");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Nuvok::VirtualTour::NuvokGallery gallery;
    const bool read = gallery.loadJSONLocal(text);
    Fuzz::CheckGallery(gallery);
    if (!read)
        FUZZ_CHECK(gallery.videos.empty() && gallery.images.empty() && gallery.loopedAudios.empty());
    return 0;
}
