#pragma once
// The memory layout of one decoded video frame for a VLC chroma code: what
// the library's video format callback asks for when frames go to memory.
#include <array>
#include <string>

namespace Nuvok::VirtualTour {

enum class ChromaType { RV15, RV16, RV24, RV32, RGBA, YV12, I420, NV12, YUY2, UYVY, J420, J422 };

// The common raster pixel-format codes; only the RGB layouts have one.
enum class PixelFormat : int {
    Undefined = 0,
    Format16bppRgb555 = 135173,
    Format16bppRgb565 = 135174,
    Format24bppRgb = 137224,
    Format32bppRgb = 139273,
    Format32bppArgb = 2498570,
};

// The code's name ("RV32"); the number in decimal for a value outside the enumeration.
std::string ToString(enum ChromaType chroma);

class BitmapFormat {
public:
    // Throws std::invalid_argument "Unsupported chroma type (...)" for an unknown code.
    BitmapFormat(int width, int height, enum ChromaType chroma);

    int Width = 0;
    int Height = 0;
    enum ChromaType ChromaType = ChromaType::RV32;
    std::string Chroma;
    enum PixelFormat PixelFormat = PixelFormat::Undefined;
    int BitsPerPixel = 0;
    int Planes = 1;
    std::array<int, 3> PlaneSizes{};
    std::array<int, 3> Pitches{};
    std::array<int, 3> Lines{};
    int Pitch = 0;
    int ImageSize = 0;

    bool IsRGB() const;
    bool IsPlanarFormat() const;
};

} // namespace Nuvok::VirtualTour
