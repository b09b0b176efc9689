#include "media/gallery/ButtonGalleryLink.h"

#include "platform/engine/scene/Transform.h"
#include "platform/ui/Text.h"

namespace Nuvok::VirtualTour {

void ButtonGalleryLink::setPlayListAndDownload(const std::string& id) {
    playListId = id;
    gallery = std::make_shared<NuvokGallery>();
    auto* parent = transform()->parent();
    auto* text = parent ? parent->GetComponentInChildren<Engine::UI::Text>(true)
                        : GetComponentInChildren<Engine::UI::Text>(true);
    if (text)
        text->SetText(id);
}

} // namespace Nuvok::VirtualTour
