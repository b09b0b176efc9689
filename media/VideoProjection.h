#pragma once
// How the video material's shader maps a frame onto the sphere, by the
// projection format a movie component is set to.
#include "platform/engine/render/Material.h"

namespace Nuvok::VirtualTour {

// Mono 360° unless the format says otherwise: 2 is stereo top-bottom 360°,
// 3 stereo left-right 180°.
void ApplyVideoProjection(Engine::Material& material, int videoProjectionFormat);

} // namespace Nuvok::VirtualTour
