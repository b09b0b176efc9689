/*
 * Turns a projection format number into the shader's image type, layout and rotation, writing all
 * three on every call so that no setting of an earlier format stays on the material.
 */
#include "media/VideoProjection.h"

namespace Nuvok::VirtualTour {

void ApplyVideoProjection(Engine::Material& material, int videoProjectionFormat) {
    int imageType = 0;
    int layout = 0;
    float rotation = -90.0f;
    switch (videoProjectionFormat) {
    case 2: // stereo top-bottom 360°
        layout = 2;
        break;
    case 3: // stereo left-right 180°
        imageType = 1;
        layout = 1;
        rotation = 180.0f;
        break;
    default:
        break;
    }
    material.SetInt("_ImageType", imageType);
    material.SetInt("_Layout", layout);
    material.SetFloat("_Rotation", rotation);
}

} // namespace Nuvok::VirtualTour
