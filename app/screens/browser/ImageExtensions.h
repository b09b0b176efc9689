#pragma once
// Pictures by address for image controls: one HTTP download, decoded (PNG or
// JPEG) into a texture that the control shows as a sprite.
//
// LoadFromUrl is a routine: start it on a component whose life should bound
// the download's effect (StartRoutine). It polls the request once a frame, so
// a routine that ends early leaves nothing waiting on it; the control is
// checked again when the answer arrives. Main thread only.
#include <memory>
#include <string>

#include "platform/engine/base/Event.h"
#include "platform/engine/tasks/Routine.h"

namespace Engine::UI {
class Image;
class Sprite;
} // namespace Engine::UI

namespace Nuvok::VirtualTour {

class ImageExtensions {
public:
    // A blank address ends at once. Only a successful download of a picture
    // that decodes, into a control that still exists, changes anything: the
    // control gets a sprite over the whole texture (pivot 0, 0) and
    // onLoadImageURL is raised with the address and that sprite. Failures
    // leave the control as it was and log nothing.
    static Engine::Routine LoadFromUrl(Engine::UI::Image* image, std::string imageUrl);

    static inline Engine::Event<const std::string&, const std::shared_ptr<Engine::UI::Sprite>&>
        onLoadImageURL;
};

} // namespace Nuvok::VirtualTour
