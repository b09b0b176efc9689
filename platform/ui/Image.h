#pragma once
// Image shows a sprite tinted by its colour, wholly or (Filled) partly by
// fillAmount; RawImage shows a texture (a video frame, a screenshot) through a
// uv rect. Being graphics, both catch rays (Graphic.h).
// Threads: main thread only; components their GameObject owns (the texture is shared).
#include <memory>

#include "platform/engine/images/Texture.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace Engine::UI {

class Image : public ComponentT<Image, Graphic> {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    std::string_view TypeName() const override { return "Image"; }

    const std::shared_ptr<Sprite>& sprite() const { return imageSprite; }
    void SetSprite(std::shared_ptr<Sprite> value) { imageSprite = std::move(value); }
    Type type() const { return imageType; }
    void SetType(Type value) { imageType = value; }
    float fillAmount() const { return fill; }
    // Clamped to [0, 1].
    void SetFillAmount(float value) { fill = Mathf::Clamp01(value); }
    FillMethod fillMethod() const { return method; }
    void SetFillMethod(FillMethod value) { method = value; }
    int fillOrigin() const { return origin; }
    void SetFillOrigin(int value) { origin = value; }
    bool fillClockwise() const { return clockwise; }
    void SetFillClockwise(bool value) { clockwise = value; }
    bool preserveAspect() const { return keepAspect; }
    void SetPreserveAspect(bool value) { keepAspect = value; }
    // Sizes the rect to the sprite's pixel size.
    void SetNativeSize();

private:
    std::shared_ptr<Sprite> imageSprite;
    Type imageType = Type::Simple;
    float fill = 1.0f;
    FillMethod method = FillMethod::Radial360;
    int origin = 0;
    bool clockwise = true;
    bool keepAspect = false;
};

class RawImage : public ComponentT<RawImage, Graphic> {
public:
    std::string_view TypeName() const override { return "RawImage"; }

    const std::shared_ptr<Texture>& texture() const { return tex; }
    void SetTexture(std::shared_ptr<Texture> value) { tex = std::move(value); }
    Rect uvRect() const { return uv; }
    void SetUvRect(Rect value) { uv = value; }
    void SetNativeSize();

private:
    std::shared_ptr<Texture> tex;
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
};

} // namespace Engine::UI
