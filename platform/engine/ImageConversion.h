#pragma once
// PNG and JPEG to and from textures, as the engine's image conversion does.
// Pure CPU work: safe on any thread for textures nobody else touches.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class Texture2D;

class ImageConversion {
public:
    // Decodes PNG or JPEG bytes into the texture, which takes the picture's
    // size. False (texture unchanged) for anything else or a damaged picture;
    // never throws. Pictures above maxPixels are refused, so a hostile file
    // cannot ask for gigabytes.
    static bool LoadImage(Texture2D& texture, std::span<const std::uint8_t> bytes,
                          std::size_t maxPixels = 64u * 1024u * 1024u);
    static bool LoadImage(Texture2D& texture, const std::string& bytes);
    // JPEG at quality 1..100 (clamped); alpha is dropped.
    static std::vector<std::uint8_t> EncodeToJPG(const Texture2D& texture, int quality = 75);
    static std::vector<std::uint8_t> EncodeToPNG(const Texture2D& texture);
};

} // namespace Engine
