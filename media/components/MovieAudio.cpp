/*
 * Connects the player's PCM buffer to the audio source as a block reader. Enabling builds a Feed
 * holding the buffer, channel and read index, and the audio thread works on that alone; disabling
 * removes the reader.
 */
#include "media/components/MovieAudio.h"

#include <algorithm>

namespace Nuvok::VirtualTour {

void MovieAudio::FillBlock(Feed& feed, std::span<float> block) {
    // Silence first, so a feed without a buffer, or samples left unwritten, play as silence.
    std::fill(block.begin(), block.end(), 0.0f);
    if (feed.buffer)
        feed.m_lastIndex = feed.buffer->GetPCMData(block, feed.m_lastIndex.load(), feed.channel.load());
}

void MovieAudio::OnEnable() {
    auto* player = vlcPlayer.Get();
    auto* source = Target();
    if (!player || !source)
        return;
    // A new feed each time: a block still in flight from an earlier enable
    // writes into the old one.
    auto next = std::make_shared<Feed>();
    // Reading resumes where the previous feed stopped.
    next->m_lastIndex = feed->m_lastIndex.load();
    next->channel = channel;
    next->buffer = player->sharedAudioBuffer();
    feed = next;
    // Weak, so the subscription does not keep a replaced feed alive.
    std::weak_ptr<Feed> weak = feed;
    resetListener = next->buffer->onResetLastAudioIndex.Subscribe([weak] {
        if (auto f = weak.lock())
            f->m_lastIndex = 0;
    });
    source->SetReader([next](std::span<float> block, int) { FillBlock(*next, block); });
    if (source->isActiveAndEnabled() && !source->isPlaying())
        source->Play();
}

void MovieAudio::OnDisable() {
    resetListener.Disconnect();
    if (auto* source = Target())
        source->SetReader(nullptr);
}

} // namespace Nuvok::VirtualTour
