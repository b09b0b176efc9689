#pragma once
// A button that links to another gallery (a play list): it keeps the play
// list's id and a gallery of its own for it, and shows the id in the text
// element beside it. Main thread.
#include <memory>
#include <string>

#include "app/core/ComponentBase.h"
#include "media/gallery/NuvokGallery.h"

namespace Nuvok::VirtualTour {

class ButtonGalleryLink : public ComponentBase {
public:
    std::string_view TypeName() const override { return "ButtonGalleryLink"; }

    std::string playListId;
    std::shared_ptr<NuvokGallery> gallery;

    void setPlayListAndDownload(const std::string& id);
};

} // namespace Nuvok::VirtualTour
