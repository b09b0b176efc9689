#pragma once
// A gallery tile's parts, for whoever lays tiles out: its title text and the
// title's background. It has no behaviour of its own. Main thread.
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/Text.h"

namespace Nuvok::VirtualTour {

class VideoBox : public Engine::ComponentT<VideoBox> {
public:
    std::string_view TypeName() const override { return "VideoBox"; }

    Engine::Ref<Engine::UI::Text> title;
    Engine::Ref<Engine::GameObject> titleBackground;
};

} // namespace Nuvok::VirtualTour
