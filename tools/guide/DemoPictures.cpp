/*
 * Computes two pictures in memory, encodes them as JPEG and writes them to a folder. The flat one
 * is worked out directly in RGB, pixel by pixel; the panorama is painted by TestPicture into
 * separate luma and chroma planes and then converted. WriteTo runs both at their default sizes and
 * replaces files of the same names. No state is kept between calls.
 */
#include "tools/guide/DemoPictures.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/images/Texture.h"
#include "tools/guide/TestPicture.h"

namespace Guide {

namespace {

constexpr int Quality = 90;

// Rounds first and then limits, because a plain cast of a value outside 0 to 255 would not give a
// usable byte. The panorama needs this: a luma of 255 comes to 1.164 * 239, about 278, and is cut
// to 255.
std::uint8_t Clamp(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

std::vector<std::uint8_t> DemoPictures::Flat(int width, int height) {
    Engine::Texture2D texture(width, height);
    // Row 0 is the top. With 720 rows the horizon is row 432, so the sky takes the upper three
    // fifths.
    const int horizon = height * 3 / 5;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double r, g, b;
            if (y < horizon) {
                // Deep blue above, orange at the horizon.
                const double t = static_cast<double>(y) / horizon;
                // Squaring t keeps the glow low in the sky: halfway down red is only 85, against
                // nearly 250 just above the horizon.
                r = 30 + 220 * t * t;
                g = 40 + 110 * t * t;
                b = 110 - 60 * t;
            } else {
                const double t = static_cast<double>(y - horizon) / std::max(1, height - horizon);
                r = 40 - 30 * t;
                g = 50 - 30 * t;
                b = 80 - 40 * t;
                // The sun's reflection, a band that narrows towards the viewer's feet.
                if (std::abs(x - width / 2) < width / 40 * (1.0 - 0.6 * t) && (y / 3) % 2 == 0) {
                    // At a width of 1280 the band reaches 32 pixels to each side of the middle at
                    // the horizon and about 13 at the bottom. Dividing y by 3 lights three rows
                    // and leaves the next three dark, like ripples.
                    r += 150;
                    g += 90;
                }
            }
            // The lighthouse: a pale tower on the left of the horizon.
            if (x > width / 6 && x < width / 6 + width / 60 && y > horizon - height / 5 && y < horizon)
                r = g = b = 225;
            // The tower's colour was assigned last, so it covers the sky. At 1280 by 720 it fills
            // columns 214 to 233 and rows 289 to 431.
            texture.SetPixel32(x, y, Engine::Color32{Clamp(r), Clamp(g), Clamp(b), 255});
        }
    }
    return Engine::ImageConversion::EncodeToJPG(texture, Quality);
}

std::vector<std::uint8_t> DemoPictures::Panorama(int width, int height) {
    // Rounded up so that an odd last column or row still has a chroma sample: a width of 5 needs
    // 3, and x = 4 reads index 2.
    const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    std::vector<std::uint8_t> y(static_cast<std::size_t>(width) * height);
    std::vector<std::uint8_t> u(static_cast<std::size_t>(chromaWidth) * chromaHeight);
    std::vector<std::uint8_t> v(u.size());
    Call::VideoCanvas canvas;
    // The canvas only points into the three vectors, so they must not be resized while it is in
    // use.
    canvas.Planes = {y.data(), u.data(), v.data()};
    canvas.Strides = {static_cast<std::size_t>(width), static_cast<std::size_t>(chromaWidth),
                      static_cast<std::size_t>(chromaWidth)};
    canvas.Width = width;
    canvas.Height = height;
    TestPicture::Paint(canvas);

    Engine::Texture2D texture(width, height);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            // One chroma sample serves a block of two by two pixels: at width 2048, row 3 and x =
            // 5 read index 1 * 1024 + 2 = 1026.
            const std::size_t c = static_cast<std::size_t>(row / 2) * chromaWidth + x / 2;
            // BT.601, studio range.
            const double luma = 1.164 * (y[static_cast<std::size_t>(row) * width + x] - 16);
            const double cb = u[c] - 128.0, cr = v[c] - 128.0;
            texture.SetPixel32(x, row,
                               Engine::Color32{Clamp(luma + 1.596 * cr),
                                               Clamp(luma - 0.392 * cb - 0.813 * cr),
                                               Clamp(luma + 2.017 * cb), 255});
        }
    }
    return Engine::ImageConversion::EncodeToJPG(texture, Quality);
}

void DemoPictures::WriteTo(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A file that could not be opened also ends up here, since writing to a failed stream
        // leaves it failed.
        if (!out)
            throw std::runtime_error("Cannot write " + (folder / name).string());
    };
    write(FlatName, Flat());
    write(PanoramaName, Panorama());
}

} // namespace Guide
