/*
 * Stores pixels in main memory and reads, writes and copies them for plain textures and render
 * targets. A layout computed from format and size fixes how many bytes a picture needs. Storage is
 * then either allocated zeroed to that size or adopted from a caller's buffer that matches it
 * exactly. Later pixel access turns a y counted from the bottom into a stored row, so callers
 * never deal with row order themselves. Whole-content changes advance the update counter at once,
 * while single-pixel and bulk pixel writes leave that to the caller. One shared active render
 * target links the two kinds: ReadPixels copies from it into a texture.
 */
#include "platform/engine/images/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

#include "platform/engine/base/Debug.h"

namespace Engine {
namespace {
// Ids start at 1, and the atomic increment gives two textures built at the same moment different
// ones.
std::atomic<std::uint64_t> s_nextTextureId{1};
// This owns a reference, so the active target stays alive until another one, or null, is set.
std::shared_ptr<RenderTexture> s_activeRenderTexture;

TexturePlane Plane(int width, int height, std::size_t bytesPerSample, std::size_t offset) {
    TexturePlane p;
    p.width = width;
    p.height = height;
    p.stride = static_cast<std::size_t>(width) * bytesPerSample;
    p.offset = offset;
    p.size = p.stride * static_cast<std::size_t>(height);
    return p;
}

// Conversion can overshoot a byte, and a bare cast would wrap: 260 would become 4 instead of 255.
std::uint8_t ClampByte(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// Limited-range BT.601, the usual matrix of decoded video frames.
Color32 YuvToRgb(int y, int u, int v) {
    // Fixed point with 8 fractional bits: 298 / 256 is about 255 / 219, and adding 128 before the
    // shift rounds to nearest. With u = v = 128, y = 16 gives 0, and y = 235 gives (219 * 298 +
    // 128) >> 8 = 255.
    const int c = (y - 16) * 298, d = u - 128, e = v - 128;
    return {ClampByte((c + 409 * e + 128) >> 8), ClampByte((c - 100 * d - 208 * e + 128) >> 8),
            ClampByte((c + 516 * d + 128) >> 8), 255};
}
} // namespace

TextureLayout TextureLayout::Of(TextureFormat format, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    TextureLayout layout;
    // Chroma planes cover odd edges too: a 5 x 3 picture has 3 x 2 chroma samples.
    const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    switch (format) {
    case TextureFormat::RGBA32:
        layout.planeCount = 1;
        layout.planes[0] = Plane(width, height, 4, 0);
        break;
    case TextureFormat::RGB24:
        layout.planeCount = 1;
        layout.planes[0] = Plane(width, height, 3, 0);
        break;
    // For 5 x 3, Y takes 15 bytes, U starts at 15 with 6 bytes and V at 21 with 6, so the total is
    // 27.
    case TextureFormat::I420:
        layout.planeCount = 3;
        layout.planes[0] = Plane(width, height, 1, 0);
        layout.planes[1] = Plane(chromaWidth, chromaHeight, 1, layout.planes[0].size);
        layout.planes[2] =
            Plane(chromaWidth, chromaHeight, 1, layout.planes[1].offset + layout.planes[1].size);
        break;
    // The pairs double the stride, not the width: for 5 x 3 the second plane has 2 rows of 6 bytes
    // at offset 15, again 27 in total.
    case TextureFormat::NV12:
        layout.planeCount = 2;
        layout.planes[0] = Plane(width, height, 1, 0);
        layout.planes[1] = Plane(chromaWidth, chromaHeight, 2, layout.planes[0].size);
        break;
    }
    const auto& last = layout.planes[static_cast<std::size_t>(layout.planeCount - 1)];
    layout.totalSize = last.offset + last.size;
    return layout;
}

Texture::Texture(int width, int height) : instanceId(s_nextTextureId++) {
    ResizeStorage(width, height);
}

Texture::Texture(int width, int height, TextureFormat format, RowOrder order, ByteBuffer&& data)
    : instanceId(s_nextTextureId++) {
    if (!AdoptStorage(std::move(data), width, height, format, order))
        throw std::invalid_argument("The pixel data does not fit the texture's size and format.");
}

void Texture::ResizeStorage(int width, int height, int layers) {
    texWidth = std::max(width, 1);
    texHeight = std::max(height, 1);
    pixelFormat = TextureFormat::RGBA32;
    order = RowOrder::BottomUp;
    // The layout describes a single layer even when the buffer holds several, so a 4 x 4 cube has
    // totalSize 64 but 384 bytes of pixels. FaceData depends on this.
    planes = TextureLayout::Of(pixelFormat, texWidth, texHeight);
    pixels = ByteBuffer::Zeroed(planes.totalSize * static_cast<std::size_t>(std::max(layers, 1)));
    Touch();
}

bool Texture::AdoptStorage(ByteBuffer&& data, int width, int height, TextureFormat format, RowOrder rows) {
    // TextureLayout::Of raises small sizes to 1, so without this test a 0 x 0 picture with 4 bytes
    // would pass as 1 x 1 while the texture recorded a size of 0.
    if (width < 1 || height < 1)
        return false;
    auto layout = TextureLayout::Of(format, width, height);
    // The match must be exact, and it comes before any member is assigned, so a refusal leaves
    // both the texture and the caller's buffer as they were.
    if (data.size() != layout.totalSize)
        return false;
    texWidth = width;
    texHeight = height;
    pixelFormat = format;
    order = rows;
    planes = layout;
    pixels = std::move(data);
    Touch();
    return true;
}

std::span<const std::uint8_t> Texture::GetPlaneData(int plane) const {
    if (plane < 0 || plane >= planes.planeCount)
        return {};
    const auto& p = planes.planes[static_cast<std::size_t>(plane)];
    return pixels.bytes().subspan(p.offset, p.size);
}

// Covers plane 0 only and checks no range; callers clamp or clip y first. In a top-down texture of
// height 4, y = 0 is stored row 3.
std::size_t Texture::RowOffset(int y) const {
    const int stored = order == RowOrder::BottomUp ? y : texHeight - 1 - y;
    return static_cast<std::size_t>(stored) * planes.planes[0].stride;
}

std::uint8_t* Texture::RgbaAt(int x, int y) {
    return pixels.data() + RowOffset(y) + static_cast<std::size_t>(x) * 4;
}
const std::uint8_t* Texture::RgbaAt(int x, int y) const {
    return pixels.data() + RowOffset(y) + static_cast<std::size_t>(x) * 4;
}

Color32 Texture::GetPixel(int x, int y) const {
    // Out-of-range reads clamp to the edge, as a clamped sampler would.
    x = std::clamp(x, 0, texWidth - 1);
    y = std::clamp(y, 0, texHeight - 1);
    if (pixelFormat == TextureFormat::RGBA32) {
        const std::uint8_t* p = RgbaAt(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    if (pixelFormat == TextureFormat::RGB24) {
        const std::uint8_t* p = pixels.data() + RowOffset(y) + static_cast<std::size_t>(x) * 3;
        return {p[0], p[1], p[2], 255};
    }
    // The row is flipped before it is halved, because chroma rows pair up from the first stored
    // row. At height 3, top-down, y = 0 is row 2 and chroma row 1; halving y first would pair the
    // wrong rows.
    const int row = order == RowOrder::BottomUp ? y : texHeight - 1 - y;
    const auto& luma = planes.planes[0];
    const auto& chroma = planes.planes[1];
    const std::uint8_t* base = pixels.data();
    const int yy =
        base[luma.offset + static_cast<std::size_t>(row) * luma.stride + static_cast<std::size_t>(x)];
    const std::size_t crow = static_cast<std::size_t>(row / 2), ccol = static_cast<std::size_t>(x / 2);
    if (pixelFormat == TextureFormat::I420) {
        const auto& vPlane = planes.planes[2];
        return YuvToRgb(yy, base[chroma.offset + crow * chroma.stride + ccol],
                        base[vPlane.offset + crow * vPlane.stride + ccol]);
    }
    const std::uint8_t* uv = base + chroma.offset + crow * chroma.stride + ccol * 2;
    return YuvToRgb(yy, uv[0], uv[1]);
}

// Pixel (x, y) lands at index y * width + x, the same order SetPixels32 takes.
std::vector<Color32> Texture::GetPixels32() const {
    std::vector<Color32> out;
    out.reserve(static_cast<std::size_t>(texWidth) * static_cast<std::size_t>(texHeight));
    for (int y = 0; y < texHeight; ++y)
        for (int x = 0; x < texWidth; ++x)
            out.push_back(GetPixel(x, y));
    return out;
}

Texture2D::Texture2D(int width, int height) : Texture(width, height) {}

Texture2D::Texture2D(int width, int height, TextureFormat format, RowOrder order, ByteBuffer&& data)
    : Texture(width, height, format, order, std::move(data)) {}

bool Texture2D::LoadPixelData(ByteBuffer&& data, int width, int height, TextureFormat format,
                              RowOrder order) {
    if (AdoptStorage(std::move(data), width, height, format, order))
        return true;
    // A failed AdoptStorage has not moved from data, so its size can still be reported here.
    Debug::LogError("LoadPixelData: " + std::to_string(data.size()) + " bytes do not make a " +
                    std::to_string(width) + " x " + std::to_string(height) + " picture of that format.");
    return false;
}

void Texture2D::SetPixel(int x, int y, Color color) {
    SetPixel32(x, y, Color32(color));
}

// Does not advance updateCount; a caller that writes many pixels calls Apply() once at the end.
void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (format() != TextureFormat::RGBA32 || x < 0 || y < 0 || x >= width() || y >= height())
        return;
    std::uint8_t* p = RgbaAt(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

bool Texture2D::SetPixels32(std::span<const Color32> colors) {
    if (format() != TextureFormat::RGBA32 ||
        colors.size() != static_cast<std::size_t>(width()) * static_cast<std::size_t>(height()))
        return false;
    for (int y = 0; y < height(); ++y) {
        // Row order matters only for where a row starts. Inside a row the pixels are contiguous,
        // so one lookup per row is enough.
        std::uint8_t* row = RgbaAt(0, y);
        const Color32* from = &colors[static_cast<std::size_t>(y) * static_cast<std::size_t>(width())];
        for (int x = 0; x < width(); ++x) {
            row[x * 4] = from[x].r;
            row[x * 4 + 1] = from[x].g;
            row[x * 4 + 2] = from[x].b;
            row[x * 4 + 3] = from[x].a;
        }
    }
    return true;
}

bool Texture2D::LoadRawTextureData(std::span<const std::uint8_t> bytes) {
    // This check bounds the copy below. The bytes carry no format or row order of their own and
    // are read as the texture's current ones.
    if (bytes.size() != pixels.size()) {
        Debug::LogError("LoadRawTextureData: expected " + std::to_string(pixels.size()) + " bytes, got " +
                        std::to_string(bytes.size()) + ".");
        return false;
    }
    std::memcpy(pixels.data(), bytes.data(), bytes.size());
    Touch();
    return true;
}

void Texture2D::Reinitialize(int width, int height) {
    ResizeStorage(width, height);
}

void Texture2D::ReadPixels(RectInt source, int destX, int destY) {
    auto src = RenderTexture::active();
    if (!src) {
        Debug::LogError("ReadPixels: no active render texture to read from.");
        return;
    }
    const bool rgb = format() == TextureFormat::RGB24;
    if (format() != TextureFormat::RGBA32 && !rgb) {
        Debug::LogError("ReadPixels: only RGBA and RGB textures can be read into.");
        return;
    }
    // Clip the rectangle against both textures once, then copy whole rows.
    int x0 = std::max({source.x, source.x + (0 - destX), 0});
    // The third limit is the source column that would land just past the destination's right edge.
    // Copying 8 columns from x = 0 to destX = -2 in a texture 4 wide gives x0 = 2 and x1 = min(8,
    // 6) = 6 if the source is 8 wide: four columns, landing at 0..3.
    int x1 = std::min({source.x + source.width, src->width(), source.x + (width() - destX)});
    int y0 = std::max({source.y, source.y + (0 - destY), 0});
    int y1 = std::min({source.y + source.height, src->height(), source.y + (height() - destY)});
    // Nothing overlaps, so the update counter stays put. Past this point the count is positive and
    // both row ranges are in bounds.
    if (x0 >= x1 || y0 >= y1)
        return;
    // Render textures are RGBA, bottom row first (a cube target reads its first face).
    const std::uint8_t* from = src->FaceData(0).data();
    const std::size_t srcStride = static_cast<std::size_t>(src->width()) * 4;
    const std::size_t count = static_cast<std::size_t>(x1 - x0);
    for (int sy = y0; sy < y1; ++sy) {
        const std::uint8_t* in =
            from + static_cast<std::size_t>(sy) * srcStride + static_cast<std::size_t>(x0) * 4;
        // Measured from the unclipped source corner, so columns cut off on the left still shift
        // the rest into place.
        const int dx = destX + (x0 - source.x), dy = destY + (sy - source.y);
        if (!rgb) {
            std::memcpy(RgbaAt(dx, dy), in, count * 4);
            continue;
        }
        std::uint8_t* out = pixels.data() + RowOffset(dy) + static_cast<std::size_t>(dx) * 3;
        for (std::size_t i = 0; i < count; ++i, in += 4, out += 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
    Touch();
}

namespace {
std::atomic<int> s_temporaryCount{0};
} // namespace

RenderTexture::RenderTexture(int width, int height, int depth, TextureDimension dimension)
    : Texture(width, height), depthBits(depth), dim(dimension) {
    // The base constructor has already allocated one picture; a cube replaces it with six square
    // faces whose side is width, and height is ignored.
    if (dim == TextureDimension::Cube)
        ResizeStorage(width, width, 6);
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth,
                                                           TextureDimension dimension) {
    auto texture = Create(width, height, depth, dimension);
    texture->temporary = true;
    // This overload only sets the created flag; the static one above built the object and its
    // pixels.
    texture->Create();
    ++s_temporaryCount;
    return texture;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture || !texture->temporary)
        return;
    // Clearing the flag first makes a second release return early, so the count drops once per
    // GetTemporary. Targets from the static Create never carry the flag and are left alone.
    texture->temporary = false;
    texture->Release();
    // A released target holds on to no picture, even while someone still has the pointer.
    texture->ResizeStorage(1, 1);
    --s_temporaryCount;
}

int RenderTexture::TemporaryCount() {
    return s_temporaryCount;
}

std::span<std::uint8_t> RenderTexture::FaceData(int face) {
    const std::size_t size = layout().totalSize;
    const int faces = dim == TextureDimension::Cube ? 6 : 1;
    // Faces lie totalSize bytes apart: in a 4 x 4 cube, face 2 is bytes 128..191.
    if (face < 0 || face >= faces || pixels.size() < size * static_cast<std::size_t>(face + 1))
        return {};
    return pixels.bytes().subspan(size * static_cast<std::size_t>(face), size);
}

std::span<const std::uint8_t> RenderTexture::FaceData(int face) const {
    // The cast lets both overloads share one range check; the other overload writes nothing, and
    // the result is narrowed to const bytes.
    return const_cast<RenderTexture*>(this)->FaceData(face);
}

void RenderTexture::Fill(Color32 c) {
    // Runs over the whole buffer, so on a cube all six faces are filled. Render target storage is
    // RGBA throughout, which keeps the size a multiple of 4.
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = c.r;
        pixels[i + 1] = c.g;
        pixels[i + 2] = c.b;
        pixels[i + 3] = c.a;
    }
    Touch();
}

// On a cube this reaches the first face only, since height() is the side of one face.
// MarkChanged() has to follow for the counter to move.
void RenderTexture::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return;
    std::uint8_t* p = RgbaAt(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

std::shared_ptr<RenderTexture> RenderTexture::active() {
    return s_activeRenderTexture;
}
// Passing null clears the target, after which ReadPixels logs an error and copies nothing.
void RenderTexture::SetActive(std::shared_ptr<RenderTexture> texture) {
    s_activeRenderTexture = std::move(texture);
}

} // namespace Engine
