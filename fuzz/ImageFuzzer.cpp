// Picture bytes from outside (downloads by address from database rows, the
// session skybox): PNG or JPEG into a texture under a pixel cap. A picture is
// decoded whole or refused with the texture left as it was; a tiny file may not
// cost more than its cap allows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/images/Texture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A small cap keeps every run fast; the check is the same at any cap.
    constexpr std::size_t MaxPixels = 512 * 512;
    Engine::Texture2D texture(3, 2);
    const auto raw = texture.GetRawTextureData();
    const std::vector<std::uint8_t> before(raw.begin(), raw.end());
    const bool loaded = Engine::ImageConversion::LoadImage(texture, std::span(data, size), MaxPixels);
    if (!loaded) {
        FUZZ_CHECK(texture.width() == 3 && texture.height() == 2);
        const auto after = texture.GetRawTextureData();
        FUZZ_CHECK(std::equal(after.begin(), after.end(), before.begin(), before.end()));
        return 0;
    }
    FUZZ_CHECK(texture.width() >= 1 && texture.height() >= 1);
    FUZZ_CHECK(static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height()) <=
               MaxPixels);
    FUZZ_CHECK(texture.GetRawTextureData().size() ==
               static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height()) * 4);
    // Decoding on its own, in the other row order, agrees with the texture and
    // fills exactly one buffer of the picture's size.
    const auto other = texture.rowOrder() == Engine::RowOrder::TopDown ? Engine::RowOrder::BottomUp
                                                                       : Engine::RowOrder::TopDown;
    const auto decoded = Engine::ImageConversion::Decode(std::span(data, size), other, MaxPixels);
    FUZZ_CHECK(decoded.has_value());
    FUZZ_CHECK(decoded->width == texture.width() && decoded->height == texture.height());
    FUZZ_CHECK(decoded->order == other);
    FUZZ_CHECK(decoded->pixels.size() ==
               static_cast<std::size_t>(decoded->width) * static_cast<std::size_t>(decoded->height) * 4);
    // What was decoded encodes again, as a reviewed screenshot is.
    const auto jpeg = Engine::ImageConversion::EncodeToJPG(texture, 75);
    FUZZ_CHECK(!jpeg.empty());
    Engine::Texture2D again(1, 1);
    FUZZ_CHECK(Engine::ImageConversion::LoadImage(again, std::span<const std::uint8_t>(jpeg), MaxPixels));
    FUZZ_CHECK(again.width() == texture.width() && again.height() == texture.height());
    return 0;
}
