#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/tasks/Executor.h"

#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>

#include <png.h>
#include <turbojpeg.h>

namespace Engine {
namespace {

// TurboJPEG handles are not thread-safe and cost an allocation to make: one of
// each kind per thread, kept for the thread's life.
class TjHandle {
public:
    explicit TjHandle(tjhandle h) : handle(h) {}
    ~TjHandle() {
        if (handle)
            tjDestroy(handle);
    }
    TjHandle(const TjHandle&) = delete;
    TjHandle& operator=(const TjHandle&) = delete;
    tjhandle get() const { return handle; }

private:
    tjhandle handle;
};

// One per thread, made when first needed. A handle that refused a damaged
// picture keeps its error state and would refuse every later one, so it is
// dropped after a failure and the next picture gets a fresh handle.
thread_local std::unique_ptr<TjHandle> decompressor;

tjhandle Decompressor() {
    if (!decompressor)
        decompressor = std::make_unique<TjHandle>(tjInitDecompress());
    return decompressor->get();
}

void DropDecompressor() {
    decompressor.reset();
}

tjhandle Compressor() {
    thread_local TjHandle handle(tjInitCompress());
    return handle.get();
}

bool WithinCaps(std::size_t width, std::size_t height, std::size_t maxPixels) {
    return width > 0 && height > 0 &&
           width <= static_cast<std::size_t>(std::numeric_limits<int>::max() / 4) &&
           height <= static_cast<std::size_t>(std::numeric_limits<int>::max()) && width * height <= maxPixels;
}

// The start-of-frame marker (0xC0..0xCF) of a JPEG, or 0 when the headers end
// (or break off) before one.
int FrameMarker(std::span<const std::uint8_t> b) {
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF)
            return 0;
        const std::uint8_t m = b[i + 1];
        if (m == 0xFF) { // fill byte before a marker
            ++i;
            continue;
        }
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) { // markers without a length
            i += 2;
            continue;
        }
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC)
            return m;
        if (m == 0xDA || m == 0xD9)
            return 0;
        const std::size_t length = (static_cast<std::size_t>(b[i + 2]) << 8) | b[i + 3];
        if (length < 2)
            return 0;
        i += 2 + length;
    }
    return 0;
}

// Huffman coding spends at least one bit on every 8 x 8 block of the
// full-resolution component (a baseline block needs two: its DC code and an
// end-of-block code; a progressive DC scan one), so a file shorter than that
// cannot hold the picture it claims. Arithmetic-coded files can go below a bit
// a block and are not judged this way.
bool CouldHold(std::span<const std::uint8_t> bytes, std::size_t width, std::size_t height) {
    const int marker = FrameMarker(bytes);
    const bool huffman = marker == 0xC0 || marker == 0xC1 || marker == 0xC2;
    if (!huffman)
        return true;
    const std::size_t blocks = ((width + 7) / 8) * ((height + 7) / 8);
    return bytes.size() >= blocks / 8;
}

std::optional<DecodedImage> DecodeJpeg(std::span<const std::uint8_t> bytes, RowOrder order,
                                       std::size_t maxPixels) {
    tjhandle tj = Decompressor();
    if (!tj)
        return std::nullopt;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    const auto size = static_cast<unsigned long>(bytes.size());
    if (tjDecompressHeader3(tj, bytes.data(), size, &width, &height, &subsampling, &colorspace) != 0) {
        DropDecompressor();
        return std::nullopt;
    }
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    if (width <= 0 || height <= 0 || !WithinCaps(w, h, maxPixels) || !CouldHold(bytes, w, h))
        return std::nullopt;

    DecodedImage image;
    image.width = width;
    image.height = height;
    image.order = order;
    image.pixels = ByteBuffer(w * h * 4); // the one allocation; every byte is written below
    // A warning means the data is damaged (cut short, garbled): the decoder
    // would fill the gap with grey and call it done.
    int flags = TJFLAG_STOPONWARNING;
    if (order == RowOrder::BottomUp)
        flags |= TJFLAG_BOTTOMUP;
    if (tjDecompress2(tj, bytes.data(), size, image.pixels.data(), width, 0, height, TJPF_RGBA, flags) != 0) {
        DropDecompressor();
        return std::nullopt;
    }
    return image;
}

std::optional<DecodedImage> DecodePng(std::span<const std::uint8_t> bytes, RowOrder order,
                                      std::size_t maxPixels) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        return std::nullopt;
    if (!WithinCaps(png.width, png.height, maxPixels)) {
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    DecodedImage image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.order = order;
    image.pixels = ByteBuffer(static_cast<std::size_t>(png.width) * png.height * 4);
    // A negative stride has libpng write the bottom row first.
    const auto stride = static_cast<png_int_32>(png.width * 4);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(),
                               order == RowOrder::BottomUp ? -stride : stride, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

} // namespace

std::optional<DecodedImage> ImageConversion::Decode(std::span<const std::uint8_t> bytes, RowOrder order,
                                                    std::size_t maxPixels) {
    try {
        if (bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G')
            return DecodePng(bytes, order, maxPixels);
        if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
            return DecodeJpeg(bytes, order, maxPixels);
    } catch (const std::bad_alloc&) {
        // A picture within the caps that the machine has no room for is a failed decode too.
    }
    return std::nullopt;
}

Task<std::optional<DecodedImage>> ImageConversion::DecodeAsync(std::span<const std::uint8_t> bytes,
                                                               RowOrder order, std::size_t maxPixels) {
    auto work = [bytes, order, maxPixels] { return Decode(bytes, order, maxPixels); };
    co_return co_await RunOnPool(work);
}

Task<std::optional<DecodedImage>> ImageConversion::DecodeAsync(ByteBuffer bytes, RowOrder order,
                                                               std::size_t maxPixels) {
    // This frame owns the bytes until the pool has finished with them.
    co_return co_await DecodeAsync(bytes.bytes(), order, maxPixels);
}

bool ImageConversion::LoadImage(Texture2D& texture, std::span<const std::uint8_t> bytes,
                                std::size_t maxPixels) {
    auto image = Decode(bytes, texture.rowOrder(), maxPixels);
    return image && LoadImage(texture, std::move(*image));
}

bool ImageConversion::LoadImage(Texture2D& texture, const std::string& bytes) {
    return LoadImage(texture, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

bool ImageConversion::LoadImage(Texture2D& texture, DecodedImage&& image) {
    return texture.LoadPixelData(std::move(image.pixels), image.width, image.height, image.format,
                                 image.order);
}

std::vector<std::uint8_t> ImageConversion::EncodeToJPG(const Texture& texture, int quality) {
    if (texture.format() != TextureFormat::RGBA32 && texture.format() != TextureFormat::RGB24)
        return {};
    const int pixelFormat = texture.format() == TextureFormat::RGB24 ? TJPF_RGB : TJPF_RGBA;
    tjhandle tj = Compressor();
    if (!tj)
        return {};
    quality = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
    const int flags = texture.rowOrder() == RowOrder::BottomUp ? TJFLAG_BOTTOMUP : 0;
    // Into a block of the worst-case size (recycled, so its pages are warm),
    // then one copy of what was written.
    const int width = texture.width(), height = texture.height();
    ByteBuffer block(tjBufSize(width, height, TJSAMP_420));
    unsigned char* out = block.data();
    unsigned long outSize = static_cast<unsigned long>(block.size());
    if (tjCompress2(tj, texture.GetRawTextureData().data(), width, 0, height, pixelFormat, &out, &outSize,
                    TJSAMP_420, quality, flags | TJFLAG_NOREALLOC) != 0)
        return {};
    return std::vector<std::uint8_t>(out, out + outSize);
}

std::vector<std::uint8_t> ImageConversion::EncodeToPNG(const Texture& texture) {
    if (texture.format() != TextureFormat::RGBA32)
        return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(texture.width());
    image.height = static_cast<png_uint_32>(texture.height());
    image.format = PNG_FORMAT_RGBA;
    const auto stride = static_cast<png_int_32>(texture.width() * 4);
    const png_int_32 rowStride = texture.rowOrder() == RowOrder::BottomUp ? -stride : stride;
    const void* rows = texture.GetRawTextureData().data();
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, rows, rowStride, nullptr))
        return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rows, rowStride, nullptr))
        return {};
    out.resize(size);
    return out;
}

} // namespace Engine
