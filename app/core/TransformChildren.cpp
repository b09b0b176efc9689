#include "app/core/TransformChildren.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"

namespace Nuvok::VirtualTour {

bool TransformChildren::isTransformChidlren(const Engine::Transform* parent,
                                            const Engine::Transform* checkObj) {
    if (!parent || !checkObj)
        return false;
    if (parent == checkObj)
        return true;
    if (!checkObj->gameObject() || !checkObj->gameObject()->activeInHierarchy())
        return false;
    for (const Engine::Transform* t = checkObj->parent(); t; t = t->parent())
        if (t == parent)
            return true;
    return false;
}

} // namespace Nuvok::VirtualTour
