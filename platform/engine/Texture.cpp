#include "platform/engine/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/engine/Debug.h"

namespace Engine {
namespace {
std::atomic<std::uint64_t> s_nextTextureId{1};
std::shared_ptr<RenderTexture> s_activeRenderTexture;
} // namespace

Texture::Texture(int width, int height) : instanceId(s_nextTextureId++) {
    ResizeStorage(width, height);
}

void Texture::ResizeStorage(int width, int height) {
    texWidth = std::max(width, 1);
    texHeight = std::max(height, 1);
    pixels.assign(static_cast<std::size_t>(texWidth) * static_cast<std::size_t>(texHeight) * 4, 0);
    Touch();
}

Color32 Texture::GetPixel(int x, int y) const {
    // Out-of-range reads clamp to the edge, as a clamped sampler would.
    x = std::clamp(x, 0, texWidth - 1);
    y = std::clamp(y, 0, texHeight - 1);
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * texWidth + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

std::vector<Color32> Texture::GetPixels32() const {
    std::vector<Color32> out(pixels.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = {pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2], pixels[i * 4 + 3]};
    return out;
}

Texture2D::Texture2D(int width, int height) : Texture(width, height) {}

void Texture2D::SetPixel(int x, int y, Color color) {
    SetPixel32(x, y, Color32(color));
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return;
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width() + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

bool Texture2D::SetPixels32(std::span<const Color32> colors) {
    if (colors.size() * 4 != pixels.size())
        return false;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        pixels[i * 4] = colors[i].r;
        pixels[i * 4 + 1] = colors[i].g;
        pixels[i * 4 + 2] = colors[i].b;
        pixels[i * 4 + 3] = colors[i].a;
    }
    return true;
}

bool Texture2D::LoadRawTextureData(std::span<const std::uint8_t> bytes) {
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
    for (int row = 0; row < source.height; ++row) {
        for (int col = 0; col < source.width; ++col) {
            int sx = source.x + col, sy = source.y + row;
            if (sx < 0 || sy < 0 || sx >= src->width() || sy >= src->height())
                continue;
            SetPixel32(destX + col, destY + row, src->GetPixel(sx, sy));
        }
    }
}

RenderTexture::RenderTexture(int width, int height, int depth) : Texture(width, height), depthBits(depth) {}

void RenderTexture::Fill(Color32 c) {
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = c.r;
        pixels[i + 1] = c.g;
        pixels[i + 2] = c.b;
        pixels[i + 3] = c.a;
    }
    Touch();
}

void RenderTexture::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return;
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width() + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

std::shared_ptr<RenderTexture> RenderTexture::active() {
    return s_activeRenderTexture;
}
void RenderTexture::SetActive(std::shared_ptr<RenderTexture> texture) {
    s_activeRenderTexture = std::move(texture);
}

} // namespace Engine
