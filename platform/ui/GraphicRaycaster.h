#pragma once
// Casts a ray against every canvas and lists the graphics it hits, top-most
// first. A graphic is hit when it is active and enabled with raycastTarget()
// set, its canvas's surface meets the ray within maxDistance, and
// Graphic::Raycast accepts the canvas point.
//
// Order of the results:
//   1. higher sortingOrder of the graphic's sorting canvas first;
//   2. then the nearer canvas surface (smaller distance);
//   3. then the later drawn (higher depth: children over parents, later
//      siblings over earlier ones).
// Threads: main thread only; a component its GameObject owns.
#include <limits>
#include <vector>

#include "platform/engine/render/Camera.h"
#include "platform/ui/EventData.h"

namespace Engine::UI {

class GraphicRaycaster {
public:
    static void RaycastAll(const Ray& ray, std::vector<RaycastResult>& results,
                           float maxDistance = std::numeric_limits<float>::infinity());
};

} // namespace Engine::UI
