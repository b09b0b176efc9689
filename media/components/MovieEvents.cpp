/*
 * Forwards the player's events to scene events, unchanged in one class and negated in the other.
 * Awake subscribes once and OnEnable then sends the current state through the same events.
 * Disabling does not unsubscribe, so changes are still forwarded while the component is disabled.
 */
#include "media/components/MovieEvents.h"

namespace Nuvok::VirtualTour {

void MovieEvents::Awake() {
    auto* player = vlcPlayer.Get();
    if (!player)
        return;
    connections.push_back(player->onVideoOut.Subscribe([this](bool v) { vout.Invoke(v); }));
    connections.push_back(player->onBuffering.Subscribe([this](bool v) { buffering.Invoke(v); }));
    connections.push_back(player->onBufferingPerc.Subscribe([this](float v) { bufferingPerc.Invoke(v); }));
    connections.push_back(player->onLength.Subscribe([this](TimeSpan v) { length.Invoke(v); }));
    connections.push_back(
        player->onPlaybackTimeChanged.Subscribe([this](TimeSpan v) { position.Invoke(v); }));
    // The player's event carries no value, so true is sent here; false comes only from the next
    // OnEnable.
    connections.push_back(player->onEndReached.Subscribe([this] { endReached.Invoke(true); }));
    connections.push_back(player->onPaused.Subscribe([this](bool v) { paused.Invoke(v); }));
    connections.push_back(player->onPausable.Subscribe([this](bool v) { pausable.Invoke(v); }));
    connections.push_back(player->onMuted.Subscribe([this](bool v) { muted.Invoke(v); }));
}

void MovieEvents::OnEnable() {
    auto* player = vlcPlayer.Get();
    if (!player)
        return;
    // The player has no getter for a reached end, so every enable starts from false, even if
    // playback ended earlier.
    endReached.Invoke(false);
    vout.Invoke(player->videoOut());
    // An unknown length or time is an empty optional; nothing is sent then, and listeners keep
    // what they last showed.
    if (auto value = player->length())
        length.Invoke(*value);
    if (auto value = player->playbackTime())
        position.Invoke(*value);
    buffering.Invoke(player->buffering());
    bufferingPerc.Invoke(player->bufferingPerc());
    paused.Invoke(player->paused());
    pausable.Invoke(player->pausable());
    muted.Invoke(player->muted());
}

void MovieInverseEvents::Awake() {
    auto* player = vlcPlayer.Get();
    if (!player)
        return;
    connections.push_back(player->onVideoOut.Subscribe([this](bool v) { notVout.Invoke(!v); }));
    connections.push_back(player->onEndReached.Subscribe([this] { endNotReached.Invoke(false); }));
    connections.push_back(player->onPaused.Subscribe([this](bool v) { playing.Invoke(!v); }));
    connections.push_back(player->onMuted.Subscribe([this](bool v) { unmuted.Invoke(!v); }));
}

void MovieInverseEvents::OnEnable() {
    auto* player = vlcPlayer.Get();
    if (!player)
        return;
    endNotReached.Invoke(true);
    notVout.Invoke(!player->videoOut());
    // Means only "not paused": the player's paused flag starts false, so this is true before
    // anything has played.
    playing.Invoke(!player->paused());
    unmuted.Invoke(!player->muted());
}

} // namespace Nuvok::VirtualTour
