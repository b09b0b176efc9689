/*
 * Replaces the shared material with a private copy on first request, tracked by ownsInstance.
 */
#include "platform/engine/render/Renderer.h"

namespace Engine {

std::shared_ptr<Material> Renderer::material() {
    if (!ownsInstance) {
        shared = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>();
        ownsInstance = true;
    }
    return shared;
}

} // namespace Engine
