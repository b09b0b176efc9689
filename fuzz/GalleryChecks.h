#pragma once
// What every gallery reader must leave behind, whatever document it was
// given: entries within the caps, texts within their limit, only allowed VLC
// options, and lookups that find what the lists hold.
#include "fuzz/FuzzSupport.h"
#include "media/gallery/NuvokGallery.h"
#include "media/gallery/VlcOptionsPolicy.h"

namespace Fuzz {

inline void CheckMedia(const Nuvok::VirtualTour::Media& media) {
    using Nuvok::VirtualTour::NuvokGallery;
    FUZZ_CHECK(media.id.size() <= NuvokGallery::MaxTextBytes);
    FUZZ_CHECK(media.name.size() <= NuvokGallery::MaxTextBytes);
    FUZZ_CHECK(media.tags.size() <= NuvokGallery::MaxTextBytes);
    FUZZ_CHECK(media.mediaType == 1 || media.mediaType == 2 || media.mediaType == 5);
}

inline void CheckGallery(const Nuvok::VirtualTour::NuvokGallery& gallery) {
    using namespace Nuvok::VirtualTour;
    const auto total = gallery.videos.size() + gallery.images.size() + gallery.loopedAudios.size();
    FUZZ_CHECK(total <= NuvokGallery::MaxEntries);
    for (const auto& video : gallery.videos) {
        CheckMedia(*video);
        FUZZ_CHECK(video->projectionFormat >= 0 && video->projectionFormat <= 3);
        if (video->vlcOptions) {
            FUZZ_CHECK(video->vlcOptions->size() <= VlcOptionsPolicy::MaxOptions);
            for (const auto& option : *video->vlcOptions)
                FUZZ_CHECK(VlcOptionsPolicy::IsAllowed(option));
        }
        if (video->ociCommands)
            FUZZ_CHECK(video->ociCommands->size() <= NuvokGallery::MaxCommands);
    }
    // The first video of an address answers for it.
    if (!gallery.videos.empty())
        FUZZ_CHECK(gallery.GetVlcOptions(gallery.videos.front()->downloadUrl) ==
                   gallery.videos.front()->vlcOptions);
    for (const auto& image : gallery.images)
        CheckMedia(*image);
    for (const auto& audio : gallery.loopedAudios)
        CheckMedia(*audio);
}

} // namespace Fuzz
