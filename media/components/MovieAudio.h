#pragma once
// Plays the player's decoded sound (its PCM buffer, filled when the player
// processes audio) through the audio source of its object, so the engine
// spatialises and mixes it. The engine's audio thread pulls every block from
// the buffer; the library's audio thread restarts the read index when the
// buffer is emptied.
//
// Threads: enable and disable on the main thread; the block filling runs on
// the audio thread over state shared with it (the buffer is held shared, so a
// block in flight never outlives what it reads).
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

#include "media/components/MovieUIComponent.h"
#include "platform/engine/audio/Audio.h"

namespace Nuvok::VirtualTour {

class MovieAudio : public MovieUIComponent<Engine::AudioSource> {
public:
    std::string_view TypeName() const override { return "MovieAudio"; }

    TAudioChannels channel = TAudioChannels::Both;

    // Where the next block starts in the buffer; any thread.
    std::int64_t lastIndex() const { return feed->m_lastIndex.load(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Feed {
        std::atomic<std::int64_t> m_lastIndex{std::numeric_limits<std::int64_t>::min()};
        std::atomic<TAudioChannels> channel{TAudioChannels::Both};
        std::shared_ptr<VlcAudioBuffer> buffer;
    };
    // Audio thread.
    static void FillBlock(Feed& feed, std::span<float> block);

    std::shared_ptr<Feed> feed = std::make_shared<Feed>();
    Engine::Connection resetListener;
};

} // namespace Nuvok::VirtualTour
