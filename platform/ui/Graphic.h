#pragma once
// Base of everything a canvas draws (Image, RawImage, Text). A graphic is what
// rays hit: while it is active and enabled with raycastTarget() set, a ray
// that meets its rect (inside every RectMask2D above it, and with every
// CanvasGroup above it blocking raycasts) hits it. The drawing order, which
// decides the top-most hit, is the order of the canvas tree: parents before
// children, siblings in order.
// Threads: main thread only; a component its GameObject owns.
#include <memory>

#include "platform/engine/math/Math.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/scene/Component.h"

namespace Engine::UI {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    std::string_view TypeName() const override { return "Graphic"; }

    Color color() const { return graphicColor; }
    void SetColor(Color value) { graphicColor = value; }
    bool raycastTarget() const { return isRaycastTarget; }
    void SetRaycastTarget(bool value) { isRaycastTarget = value; }
    // Extra opacity the controls' transitions fade (a toggle's checkmark); 1 by default.
    float canvasRendererAlpha() const { return rendererAlpha; }
    void CrossFadeAlpha(float alpha) { rendererAlpha = Mathf::Clamp01(alpha); }
    // Colour alpha x renderer alpha x the canvas groups' alpha.
    float EffectiveAlpha() const;

    // The material it draws with: the one set, else a default UI material of
    // its own, made on first use (so changing it changes this graphic only).
    const std::shared_ptr<Material>& material();
    void SetMaterial(std::shared_ptr<Material> value) { graphicMaterial = std::move(value); }

    RectTransform* rectTransform() const;
    // The nearest canvas at or above the graphic.
    Canvas* canvas() const;

    // Whether a canvas-space point hits this graphic: inside its rect and every
    // mask above it, with every group above blocking raycasts. Active, enabled
    // and raycastTarget are checked by the raycaster.
    virtual bool Raycast(Vector2 canvasPoint) const;

    void Awake() override;

private:
    Color graphicColor = Color::white;
    bool isRaycastTarget = true;
    float rendererAlpha = 1.0f;
    std::shared_ptr<Material> graphicMaterial;
};

} // namespace Engine::UI
