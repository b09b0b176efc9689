/*
 * Works out, for one frame size and chroma code, how many bytes each plane takes, its row length
 * and its line count. The constructor's switch fills the plane tables for the YUV layouts but only
 * the depth and raster code for the RGB ones, whose single plane is computed after the switch.
 * Rows are tightly packed: no pitch is padded to an alignment.
 */
#include "media/BitmapFormat.h"

#include <stdexcept>

namespace Nuvok::VirtualTour {

namespace {
using Chroma = ChromaType;
} // namespace

std::string ToString(enum ChromaType chroma) {
    static constexpr const char* names[] = {"RV15", "RV16", "RV24", "RV32", "RGBA", "YV12",
                                            "I420", "NV12", "YUY2", "UYVY", "J420", "J422"};
    const int value = static_cast<int>(chroma);
    // The value indexes the table, so the names must stay in the enumeration's order, and this
    // bound must move with a new code.
    if (value < 0 || value > 11)
        return std::to_string(value);
    return names[value];
}

BitmapFormat::BitmapFormat(int width, int height, enum ChromaType chroma)
    : Width(width), Height(height), ChromaType(chroma) {
    const int w = width;
    const int h = height;
    switch (chroma) {
    case Chroma::RV15:
        BitsPerPixel = 16;
        PixelFormat = PixelFormat::Format16bppRgb555;
        break;
    case Chroma::RV16:
        BitsPerPixel = 16;
        PixelFormat = PixelFormat::Format16bppRgb565;
        break;
    case Chroma::RV24:
        BitsPerPixel = 24;
        PixelFormat = PixelFormat::Format24bppRgb;
        break;
    case Chroma::RV32:
        BitsPerPixel = 32;
        PixelFormat = PixelFormat::Format32bppRgb;
        break;
    case Chroma::RGBA:
        BitsPerPixel = 32;
        PixelFormat = PixelFormat::Format32bppArgb;
        break;
    case Chroma::NV12:
        BitsPerPixel = 12;
        Planes = 2;
        // At 1920x1080 this is 2073600 bytes of luma and 1036800 of interleaved chroma, whose rows
        // are as long but half as many.
        PlaneSizes = {w * h, w * h / 2, 0};
        Pitches = {w, w, 0};
        Lines = {h, h / 2, 0};
        break;
    case Chroma::YUY2:
    case Chroma::UYVY:
    case Chroma::J422:
        BitsPerPixel = 16;
        Planes = 1;
        PlaneSizes = {w * h * 2, 0, 0};
        Pitches = {w * 2, 0, 0};
        Lines = {h, 0, 0};
        break;
    case Chroma::YV12:
    case Chroma::I420:
    case Chroma::J420:
        BitsPerPixel = 12;
        Planes = 3;
        // At 1920x1080: 2073600 bytes, then 518400 for each chroma plane, 540 lines of 960 bytes.
        PlaneSizes = {w * h, w * h / 4, w * h / 4};
        Pitches = {w, w / 2, w / 2};
        Lines = {h, h / 2, h / 2};
        break;
    default:
        throw std::invalid_argument("Unsupported chroma type (" + ToString(chroma) + ")");
    }
    Chroma = ToString(chroma);
    if (IsRGB()) {
        Pitch = BitsPerPixel * Width / 8;
        ImageSize = Height * Pitch;
        PlaneSizes[0] = ImageSize;
        Pitches = {Pitch, 0, 0};
        Lines = {Height, 0, 0};
    } else {
        ImageSize = PlaneSizes[0] + PlaneSizes[1] + PlaneSizes[2];
    }
}

bool BitmapFormat::IsRGB() const {
    const int value = static_cast<int>(ChromaType);
    // Relies on the RGB codes being the first five enumerators, RV15 (0) to RGBA (4).
    return value >= 0 && value <= 4;
}

bool BitmapFormat::IsPlanarFormat() const {
    return ChromaType == Chroma::YV12 || ChromaType == Chroma::I420 || ChromaType == Chroma::NV12 ||
           ChromaType == Chroma::J420;
}

} // namespace Nuvok::VirtualTour
