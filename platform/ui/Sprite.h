#pragma once
// A picture cut from a texture: the texture, the rect of pixels it uses, its
// pivot (fractions of the rect) and how many pixels make one world unit.
// Shared by std::shared_ptr, like the texture it points at.
// Threads: main thread only; shared (std::shared_ptr) by the images that show it.
#include <memory>
#include <string>

#include "platform/engine/images/Texture.h"
#include "platform/engine/math/Math.h"
#include "platform/ui/Geometry.h"

namespace Engine::UI {

class Sprite {
public:
    Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100.0f)
        : tex(std::move(texture)), area(rect), pivotPoint(pivot), ppu(pixelsPerUnit) {}
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f) {
        return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
    }
    // A sprite over the whole texture.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture2D> texture) {
        Rect whole =
            texture ? Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()))
                    : Rect();
        return Create(std::move(texture), whole);
    }

    const std::shared_ptr<Texture2D>& texture() const { return tex; }
    Rect rect() const { return area; }
    Vector2 pivot() const { return pivotPoint; }
    float pixelsPerUnit() const { return ppu; }
    const std::string& name() const { return spriteName; }
    void SetName(std::string value) { spriteName = std::move(value); }

private:
    std::shared_ptr<Texture2D> tex;
    Rect area;
    Vector2 pivotPoint;
    float ppu;
    std::string spriteName;
};

} // namespace Engine::UI
