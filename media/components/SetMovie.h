#pragma once
// Chooses the movie of a player and switches the player's object on. A movie
// named "file:///NAME" is an asset packed with the application: it is copied
// out of the package into the persistent data folder first ("temp" with the
// asset's extension), because the library plays files, not package entries.
// Main thread; the copy is a routine of this component.
#include <string>

#include "app/core/ComponentBase.h"
#include "media/VlcPlayer.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/Routine.h"

namespace Nuvok::VirtualTour {

class SetMovie : public ComponentBase {
public:
    std::string_view TypeName() const override { return "SetMovie"; }

    Engine::Ref<VlcPlayer> player;
    std::string movie = "https://media.nuvok.example/samples/sample.mp4";

    void OnEnable() override;

private:
    Engine::Routine Choose();
};

} // namespace Nuvok::VirtualTour
