#pragma once
// Hierarchy test for pointer and focus checks: is an object part of a panel?
namespace Engine {
class Transform;
}

namespace Nuvok::VirtualTour {

struct TransformChildren {
    // True when checkObj is parent or one of its descendants that is active.
    static bool isTransformChidlren(const Engine::Transform* parent, const Engine::Transform* checkObj);
};

} // namespace Nuvok::VirtualTour
