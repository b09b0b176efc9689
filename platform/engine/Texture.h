#pragma once
// Textures held in main memory: Texture2D (RGBA, 8 bits a channel) and
// RenderTexture (the target a Camera renders into). Nothing is uploaded
// anywhere; code that would read a texture back from the GPU reads these bytes.
//
// Rows are stored bottom row first, as the engine's textures are: pixel (0, 0)
// is the lower-left corner. Encoders that want the top row first flip.
//
// Textures are assets shared by std::shared_ptr. GetInstanceID() names one
// texture object for its whole life and is never reused, so code can tell that
// a texture was replaced by another; updateCount() moves whenever the pixels
// or the size change. Main thread only, like every engine asset.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace Engine {

struct RectInt {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const RectInt&, const RectInt&) = default;
};

enum class FilterMode { Point, Bilinear, Trilinear };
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

    // The bytes of every pixel, RGBA, bottom row first.
    std::span<const std::uint8_t> GetRawTextureData() const { return pixels; }
    Color32 GetPixel(int x, int y) const;
    std::vector<Color32> GetPixels32() const;

protected:
    Texture(int width, int height);
    // Replaces the storage with width x height transparent black pixels.
    void ResizeStorage(int width, int height);
    void Touch() { ++updates; }

    std::vector<std::uint8_t> pixels;

private:
    std::uint64_t instanceId;
    std::uint64_t updates = 0;
    int texWidth = 0;
    int texHeight = 0;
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

    // Writes are visible at once; Apply() only marks the texture as changed,
    // as uploading it would.
    void SetPixel(int x, int y, Color color);
    void SetPixel32(int x, int y, Color32 color);
    // False (and nothing written) when the count is not width x height.
    bool SetPixels32(std::span<const Color32> colors);
    // False and an error log when the byte count is not width x height x 4.
    bool LoadRawTextureData(std::span<const std::uint8_t> bytes);
    void Apply() { Touch(); }
    // Changes the size; the content becomes transparent black.
    void Reinitialize(int width, int height);
    // Copies a rectangle of RenderTexture::active() to (destX, destY); the parts
    // outside either texture are skipped. Without an active render texture it
    // logs an error and copies nothing.
    void ReadPixels(RectInt source, int destX, int destY);
    bool isReadable() const { return true; }
};

// A render target of one colour buffer (RGBA, 8 bits a channel). Whatever
// renders into it (Camera::Render) writes its pixels.
class RenderTexture final : public Texture {
public:
    RenderTexture(int width, int height, int depth = 24);
    static std::shared_ptr<RenderTexture> Create(int width, int height, int depth = 24) {
        return std::make_shared<RenderTexture>(width, height, depth);
    }

    int depth() const { return depthBits; }
    bool Create() { return created = true; }
    void Release() { created = false; }
    bool IsCreated() const { return created; }

    void Fill(Color32 color);
    void SetPixel32(int x, int y, Color32 color);

    // The render texture that ReadPixels reads; none by default.
    static std::shared_ptr<RenderTexture> active();
    static void SetActive(std::shared_ptr<RenderTexture> texture);

private:
    int depthBits;
    bool created = false;
};

} // namespace Engine
