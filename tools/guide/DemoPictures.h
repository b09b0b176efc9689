#pragma once
// The pictures of the local demo's session assets, made from code so that no
// binary file stands in the repository: a flat harbour at dusk (a sky
// gradient over dark water with a lighthouse beam) and a 360-degree panorama,
// the guide's own equirectangular test picture at its start.
//
// Threads: any. Plain functions.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace Guide {

struct DemoPictures {
    static constexpr const char* FlatName = "harbour-dusk.jpg";
    static constexpr const char* PanoramaName = "harbour-panorama.jpg";

    // JPEG bytes at quality 90.
    static std::vector<std::uint8_t> Flat(int width = 1280, int height = 720);
    static std::vector<std::uint8_t> Panorama(int width = 2048, int height = 1024);
    // Writes both into the folder (made when missing) under the names above;
    // throws std::runtime_error when a file cannot be written.
    static void WriteTo(const std::filesystem::path& folder);
};

} // namespace Guide
