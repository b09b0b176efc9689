#include "platform/ui/GraphicRaycaster.h"

#include <algorithm>

#include "platform/engine/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Engine::UI {
namespace {

// Graphics drawn by canvas (not those of canvases below it that sort on their
// own), in drawing order.
void CollectGraphics(GameObject* go, const Canvas* canvas, std::vector<Graphic*>& out) {
    if (!go->activeInHierarchy())
        return;
    if (auto* nested = go->GetComponent<Canvas>(); nested && nested != canvas && nested->overrideSorting())
        return;
    for (auto* g : go->GetComponents<Graphic>())
        out.push_back(g);
    for (auto& child : go->children())
        CollectGraphics(child.get(), canvas, out);
}

} // namespace

void GraphicRaycaster::RaycastAll(const Ray& ray, std::vector<RaycastResult>& results, float maxDistance) {
    results.clear();
    for (Canvas* canvas : Canvas::RaycastCanvases()) {
        auto hit = canvas->IntersectRay(ray);
        if (!hit || hit->distance > maxDistance)
            continue;
        std::vector<Graphic*> graphics;
        CollectGraphics(canvas->gameObject(), canvas, graphics);
        for (std::size_t i = 0; i < graphics.size(); ++i) {
            Graphic* g = graphics[i];
            if (!g->isActiveAndEnabled() || !g->raycastTarget() || !g->Raycast(hit->canvasPoint))
                continue;
            RaycastResult r;
            r.gameObject = g->gameObject();
            r.canvas = canvas;
            r.distance = hit->distance;
            r.sortingOrder = canvas->sortingOrder();
            r.depth = static_cast<int>(i);
            r.worldPosition = hit->worldPoint;
            r.worldNormal = hit->worldNormal;
            r.screenPosition = hit->canvasPoint;
            results.push_back(r);
        }
    }
    std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder)
            return a.sortingOrder > b.sortingOrder;
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.depth > b.depth;
    });
    for (std::size_t i = 0; i < results.size(); ++i)
        results[i].index = static_cast<int>(i);
}

} // namespace Engine::UI
