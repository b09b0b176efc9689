#include "platform/ui/Graphic.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace Engine::UI {

void Graphic::Awake() {
    RectTransform::Of(gameObject());
}

RectTransform* Graphic::rectTransform() const {
    return RectTransform::Of(gameObject());
}

const std::shared_ptr<Material>& Graphic::material() {
    if (!graphicMaterial)
        graphicMaterial = Material::Create("UI/Default");
    return graphicMaterial;
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>();
}

float Graphic::EffectiveAlpha() const {
    return graphicColor.a * rendererAlpha * CanvasGroup::CombinedAlpha(gameObject());
}

bool Graphic::Raycast(Vector2 canvasPoint) const {
    if (!rectTransform()->canvasRect().Contains(canvasPoint))
        return false;
    if (!CanvasGroup::AllowsRaycasts(gameObject()))
        return false;
    for (const GameObject* go = gameObject(); go; go = go->parent())
        for (auto* mask : go->GetComponents<RectMask2D>())
            if (mask->isActiveAndEnabled() &&
                !RectTransform::Of(const_cast<GameObject*>(go))->canvasRect().Contains(canvasPoint))
                return false;
    return true;
}

} // namespace Engine::UI
