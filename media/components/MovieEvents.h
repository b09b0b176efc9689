#pragma once
// The player's state as engine events that the scene wires to other
// components (labels, toggles, parts switched on and off). MovieEvents passes
// the player's events on as they are; MovieInverseEvents passes their
// opposites. Both replay the current state each time they are enabled, so a
// listener enabled late starts from the truth. Main thread.
#include <chrono>

#include "app/core/ComponentBase.h"
#include "media/VlcPlayer.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Object.h"

namespace Nuvok::VirtualTour {

class MovieEvents : public ComponentBase {
public:
    using TimeSpan = VlcPlayer::TimeSpan;
    std::string_view TypeName() const override { return "MovieEvents"; }

    // Set with the scene, before the component first wakes.
    Engine::Ref<VlcPlayer> vlcPlayer;

    Engine::Event<bool> vout, buffering;
    Engine::Event<float> bufferingPerc;
    Engine::Event<TimeSpan> length, position;
    Engine::Event<bool> endReached, paused, pausable, muted;

    void Awake() override;
    void OnEnable() override;

private:
    std::vector<Engine::Connection> connections;
};

class MovieInverseEvents : public ComponentBase {
public:
    std::string_view TypeName() const override { return "MovieInverseEvents"; }

    Engine::Ref<VlcPlayer> vlcPlayer;

    Engine::Event<bool> notVout, endNotReached, playing, unmuted;

    void Awake() override;
    void OnEnable() override;

private:
    std::vector<Engine::Connection> connections;
};

} // namespace Nuvok::VirtualTour
