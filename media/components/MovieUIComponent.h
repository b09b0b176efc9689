#pragma once
// Base of the small components that connect one VlcPlayer to a component of
// their own object (a renderer, an image, a slider, an audio source): the
// scene names the player; the other component is found on first use and kept.
// Main thread; player events reach these components there.
#include "app/core/ComponentBase.h"
#include "media/VlcPlayer.h"
#include "platform/engine/scene/Object.h"

namespace Nuvok::VirtualTour {

template <typename T> class MovieUIComponent : public ComponentBase {
public:
    // The observed player; set with the scene, before the component is enabled.
    Engine::Ref<VlcPlayer> vlcPlayer;

protected:
    // The T component of this object; null when it has none.
    T* Target() const {
        if (!target)
            target = this->template GetComponent<T>();
        return target.Get();
    }

private:
    mutable Engine::Ref<T> target;
};

} // namespace Nuvok::VirtualTour
