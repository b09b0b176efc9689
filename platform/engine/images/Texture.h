#pragma once
// Textures held in main memory: Texture2D (RGBA, or the planar video formats
// I420 and NV12) and RenderTexture (the RGBA target a Camera renders into).
// Nothing is uploaded anywhere; code that would read a texture back from the
// GPU reads these bytes.
//
// Pixel coordinates count from the lower-left corner, as the engine's do. The
// bytes are stored in the texture's row order: bottom row first (the engine's
// own order, the default) or top row first (the order of files and decoders),
// so a picture decoded either way is taken as it is, without a flip pass.
//
// A texture's pixels live in one ByteBuffer, planes one after the other. A
// buffer handed to LoadPixelData or the buffer constructor is taken by move:
// the texture's storage is that very block.
//
// Textures are assets shared by std::shared_ptr. GetInstanceID() names one
// texture object for its whole life and is never reused, so code can tell that
// a texture was replaced by another; updateCount() moves whenever the pixels
// or the size change. Main thread only, like every engine asset; decoders fill
// a ByteBuffer on any thread and the main thread hands it to the texture.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/base/ByteBuffer.h"
#include "platform/engine/math/Math.h"

namespace Engine {

struct RectInt {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const RectInt&, const RectInt&) = default;
};

enum class FilterMode { Point, Bilinear, Trilinear };

// RGBA32: 4 bytes a pixel. RGB24: 3 bytes a pixel, no alpha (reads as opaque). I420: a full-size Y plane,
// then U and V planes of half the width and height (rounded up). NV12: the Y plane, then one plane of
// interleaved U and V pairs at half the width and height (rounded up).
enum class TextureFormat { RGBA32, I420, NV12, RGB24 };
enum class RowOrder { BottomUp, TopDown };

// One plane of a picture inside its buffer: rows of stride bytes, tightly packed.
struct TexturePlane {
    int width = 0;  // samples (or sample pairs, for NV12's UV plane) a row
    int height = 0; // rows
    std::size_t stride = 0;
    std::size_t offset = 0; // from the start of the buffer
    std::size_t size = 0;
};

struct TextureLayout {
    int planeCount = 1;
    std::array<TexturePlane, 3> planes{};
    std::size_t totalSize = 0;

    // The layout of a width x height picture (both at least 1).
    static TextureLayout Of(TextureFormat format, int width, int height);
};
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
public:
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return texWidth; }
    int height() const { return texHeight; }
    std::uint64_t GetInstanceID() const { return instanceId; }
    std::uint64_t updateCount() const { return updates; }
    const std::string& name() const { return texName; }
    void SetName(std::string value) { texName = std::move(value); }

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    TextureFormat format() const { return pixelFormat; }
    RowOrder rowOrder() const { return order; }
    const TextureLayout& layout() const { return planes; }

    // Every byte of the picture as stored: planes in order, rows in rowOrder().
    std::span<const std::uint8_t> GetRawTextureData() const { return pixels.bytes(); }
    std::span<const std::uint8_t> GetPlaneData(int plane) const;
    // Out-of-range coordinates clamp to the edge. Planar pictures are converted
    // from limited-range BT.601 YUV.
    Color32 GetPixel(int x, int y) const;
    // Bottom row first, whatever the row order.
    std::vector<Color32> GetPixels32() const;

protected:
    Texture(int width, int height);
    // Throws std::invalid_argument when the buffer is not the layout's size.
    Texture(int width, int height, TextureFormat format, RowOrder order, ByteBuffer&& data);
    // Replaces the storage with width x height transparent black RGBA pixels, bottom row first;
    // layers pictures of that size one after the other (a cube map's six faces).
    void ResizeStorage(int width, int height, int layers = 1);
    // Takes data as the storage; false (nothing changed, data untouched) when its size does not fit.
    bool AdoptStorage(ByteBuffer&& data, int width, int height, TextureFormat format, RowOrder order);
    void Touch() { ++updates; }
    // The first byte of pixel (x, y) of an RGBA texture, y counted from the bottom.
    std::uint8_t* RgbaAt(int x, int y);
    const std::uint8_t* RgbaAt(int x, int y) const;
    std::size_t RowOffset(int y) const;

    ByteBuffer pixels;

private:
    std::uint64_t instanceId;
    std::uint64_t updates = 0;
    int texWidth = 0;
    int texHeight = 0;
    TextureFormat pixelFormat = TextureFormat::RGBA32;
    RowOrder order = RowOrder::BottomUp;
    TextureLayout planes;
    std::string texName;
};

class RenderTexture;

class Texture2D final : public Texture {
public:
    // A texture of at least 1 x 1 pixels (smaller sizes are raised to 1), all transparent black.
    Texture2D(int width, int height);
    static std::shared_ptr<Texture2D> Create(int width, int height) {
        return std::make_shared<Texture2D>(width, height);
    }
    // A texture whose storage is data itself (no copy). Throws
    // std::invalid_argument when data is not the size the format and size need.
    Texture2D(int width, int height, TextureFormat format, RowOrder order, ByteBuffer&& data);
    static std::shared_ptr<Texture2D> Create(int width, int height, TextureFormat format, RowOrder order,
                                             ByteBuffer&& data) {
        return std::make_shared<Texture2D>(width, height, format, order, std::move(data));
    }

    // Makes data the texture's storage, with that size, format and row order
    // (no copy). False and an error log when its size does not fit; the texture
    // and data are then unchanged.
    bool LoadPixelData(ByteBuffer&& data, int width, int height, TextureFormat format = TextureFormat::RGBA32,
                       RowOrder order = RowOrder::BottomUp);

    // Writes are visible at once; Apply() only marks the texture as changed,
    // as uploading it would. The pixel writers change RGBA textures only.
    void SetPixel(int x, int y, Color color);
    void SetPixel32(int x, int y, Color32 color);
    // False (and nothing written) when the count is not width x height.
    bool SetPixels32(std::span<const Color32> colors);
    // Copies bytes laid out as this texture's storage already is. False and an
    // error log when the byte count differs.
    bool LoadRawTextureData(std::span<const std::uint8_t> bytes);
    // The storage itself, laid out as layout() says, for a writer that fills it in place
    // (a video frame's planes copied from the decoder's buffer at their own strides);
    // Apply() afterwards marks the change.
    std::span<std::uint8_t> GetRawTextureDataForWrite() { return pixels.bytes(); }
    void Apply() { Touch(); }
    // Changes the size; the content becomes transparent black RGBA, bottom row first.
    void Reinitialize(int width, int height);
    // Copies a rectangle of RenderTexture::active() to (destX, destY), a row at
    // a time in this texture's row order; the parts outside either texture are
    // skipped. Into an RGB24 texture the alpha is dropped. Without an active
    // render texture, or into a planar texture, it logs an error and copies nothing.
    void ReadPixels(RectInt source, int destX, int destY);
    bool isReadable() const { return true; }
};

enum class TextureDimension { Tex2D, Cube };

// A render target of one colour buffer (RGBA, 8 bits a channel), or of six
// square faces for a cube map (CubemapFace order, each bottom row first, one
// after the other in the raw data). Whatever renders into it (Camera::Render,
// Camera::RenderToCubemap, Graphics::Blit) writes its pixels. Temporary
// targets come from GetTemporary and go back through ReleaseTemporary, which
// frees their pixels; TemporaryCount() tells how many are still out.
class RenderTexture final : public Texture {
public:
    RenderTexture(int width, int height, int depth = 24,
                  TextureDimension dimension = TextureDimension::Tex2D);
    static std::shared_ptr<RenderTexture> Create(int width, int height, int depth = 24,
                                                 TextureDimension dimension = TextureDimension::Tex2D) {
        return std::make_shared<RenderTexture>(width, height, depth, dimension);
    }
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0,
                                                       TextureDimension dimension = TextureDimension::Tex2D);
    // Null is ignored; a target released twice counts once.
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    static int TemporaryCount();

    int depth() const { return depthBits; }
    TextureDimension dimension() const { return dim; }
    bool Create() { return created = true; }
    void Release() { created = false; }
    bool IsCreated() const { return created; }

    void Fill(Color32 color);
    void SetPixel32(int x, int y, Color32 color);
    // One face of a cube target (face 0..5, CubemapFace order), or the only
    // picture of a 2D target (face 0); empty for any other face.
    std::span<std::uint8_t> FaceData(int face);
    std::span<const std::uint8_t> FaceData(int face) const;
    // Marks the pixels as changed after a renderer wrote them in place.
    void MarkChanged() { Touch(); }

    // The render texture that ReadPixels reads; none by default.
    static std::shared_ptr<RenderTexture> active();
    static void SetActive(std::shared_ptr<RenderTexture> texture);

private:
    int depthBits;
    TextureDimension dim;
    bool created = false;
    bool temporary = false;
};

} // namespace Engine
