// A 360° capture's JPEG gets the photo-sphere XMP segment: whatever bytes the
// encoder (or a damaged buffer) hands over, the insertion scans the markers
// without reading past the end, and either leaves the bytes as they were or
// returns them with exactly one new segment in place of at most one old one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "capture/screenshots/I360Render.h"
#include "fuzz/FuzzSupport.h"

using Corvane::Screenshots::I360Render;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> jpeg(data, size);
    static const std::vector<std::uint8_t> segment = I360Render::XMPSegment(64, 32);
    const auto out = I360Render::InsertXMPIntoJPEG(jpeg, 64, 32);
    if (std::equal(out.begin(), out.end(), jpeg.begin(), jpeg.end()))
        return 0;
    FUZZ_CHECK(std::search(out.begin(), out.end(), segment.begin(), segment.end()) != out.end());
    I360Render::Segment old;
    if (I360Render::FindXMPSegment(jpeg, old)) {
        // The old segment (or what of it the data holds) gave way to the new one.
        const std::size_t dropped = std::min(size, old.offset + old.length + 2) - old.offset;
        FUZZ_CHECK(out.size() == size - dropped + segment.size());
    } else {
        FUZZ_CHECK(out.size() == size + segment.size());
    }
    return 0;
}
