#pragma once
// PNG and JPEG to and from textures, as the engine's image conversion does.
//
// Decode is pure CPU work, safe on any thread: it writes the picture straight
// into one ByteBuffer in the row order asked for (no flip pass, no second
// copy), which a texture then takes by move on the main thread. DecodeAsync
// runs it on the pool. Pictures come top row first unless asked otherwise:
// that is the files' own order, and libjpeg-turbo writes rows bottom-up about
// a tenth slower; the texture records the order it was given. The encoders read the texture's own bytes in
// its row order; call them on the main thread, or on any thread for a texture nobody else touches meanwhile.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/base/ByteBuffer.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/tasks/Task.h"

namespace Engine {

// A decoded picture on its way to a texture: RGBA32 rows in the order asked for.
struct DecodedImage {
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::RGBA32;
    RowOrder order = RowOrder::TopDown;
    ByteBuffer pixels;
};

class ImageConversion {
public:
    // 64 Mi pixels, 256 MiB of RGBA.
    static constexpr std::size_t DefaultMaxPixels = std::size_t{64} * 1024 * 1024;

    // PNG or JPEG bytes to pixels; nullopt for anything else or a damaged
    // picture (a JPEG the decoder has to warn about counts as damaged); never
    // throws. The size a file claims is checked against maxPixels, and a JPEG's
    // against what its own length could hold, before anything is allocated, so
    // a small hostile file cannot ask for gigabytes.
    static std::optional<DecodedImage> Decode(std::span<const std::uint8_t> bytes,
                                              RowOrder order = RowOrder::TopDown,
                                              std::size_t maxPixels = DefaultMaxPixels);
    // Decode on the pool; resumes on the context that awaited. The bytes must
    // stay alive and unchanged until the task completes.
    static Task<std::optional<DecodedImage>> DecodeAsync(std::span<const std::uint8_t> bytes,
                                                         RowOrder order = RowOrder::TopDown,
                                                         std::size_t maxPixels = DefaultMaxPixels);
    // The same for bytes the task keeps until the decode is done, for callers
    // that may stop waiting for it.
    static Task<std::optional<DecodedImage>> DecodeAsync(ByteBuffer bytes, RowOrder order = RowOrder::TopDown,
                                                         std::size_t maxPixels = DefaultMaxPixels);

    // Decodes into the texture, which takes the picture's size and keeps its
    // row order. False (texture unchanged) when Decode fails.
    static bool LoadImage(Texture2D& texture, std::span<const std::uint8_t> bytes,
                          std::size_t maxPixels = DefaultMaxPixels);
    static bool LoadImage(Texture2D& texture, const std::string& bytes);
    // Hands a decoded picture's buffer to the texture (no copy).
    static bool LoadImage(Texture2D& texture, DecodedImage&& image);

    // JPEG at quality 1..100 (clamped), 4:2:0; alpha is dropped. Empty for a
    // texture that is neither RGBA nor RGB.
    static std::vector<std::uint8_t> EncodeToJPG(const Texture& texture, int quality = 75);
    // Empty for a texture that is not RGBA.
    static std::vector<std::uint8_t> EncodeToPNG(const Texture& texture);
};

} // namespace Engine
